// The shared controls in the light and the dark appearance side by side:
// the filter field with its toggles, the four gradient button schemes,
// gradient views (axial, radial with noise, conic turned), the colour
// chooser, the counter, a sidebar header, a row fading out, a blurred film
// over a pattern, the file silhouette, a table with vi keys and a styled
// commit message.
#include "RQGradientButton.h"
#include "TSColorChooserPopUpButton.h"
#include "TSFilterField.h"
#include "TSLBlurBackgroundView.h"
#include "TSLCounterView.h"
#include "TSLFadeMaskView.h"
#include "TSLFileClippedView.h"
#include "TSLGradientView.h"
#include "TSLSidebarHeaderView.h"
#include "TSLStyledMarkdownField.h"
#include "TSLSymbolImage.h"
#include "TSLVimKeyTableView.h"

#include "PLUserDefaults.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <numbers>

namespace {

// The light variant replaces only the window colour and takes the rest from the application's
// palette, so it follows the desktop. The dark variant sets its own text, base and button colours.
QPalette galleryPalette(bool dark)
{
    QPalette palette = QApplication::palette();
    if (!dark) {
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        return palette;
    }
    palette.setColor(QPalette::Window, QColor(40, 40, 40));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::Button, QColor(60, 60, 60));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    // Must come after the general WindowText line: setColor() without a group writes all groups,
    // and would overwrite this dimmer disabled colour.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
    return palette;
}

// Each scheme is a function that configures a button's cell, so another scheme only needs another
// row in the table. The returned row has no parent; it gets one when the caller adds it to a
// layout.
QWidget *gradientButtons()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char *, void (*)(RQGradientButtonCell &)> schemes[] = {
        {"Light", RQGradientButtonCell::setupLightGrayGradientButtonCell},
        {"Grey", RQGradientButtonCell::setupGrayGradientButtonCell},
        {"Blue", RQGradientButtonCell::setupBlueGradientButtonCell},
        {"Green", RQGradientButtonCell::setupGreenGradientButtonCell},
    };
    for (const auto &[title, setup] : schemes) {
        auto *button = new RQGradientButton(QString::fromLatin1(title));
        setup(button->cell());
        button->setFixedSize(100, 30);
        layout->addWidget(button);
    }
    return row;
}

QWidget *gradientViews()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The axial view sets nothing but its colours and so shows the type and direction a new
    // gradient view starts with.
    auto *axial = new TSLGradientView;
    axial->setColors({QColor(52, 120, 246), QColor(165, 96, 212)});
    auto *radial = new TSLGradientView;
    radial->setType(TSLGradientView::GradientType::Radial);
    radial->setStartPoint(QPointF(0.5, 0.5));
    radial->setEndPoint(QPointF(1, 1));
    // This view is given one base colour with a list of alpha values, 1 to 0.35 to 0, where the
    // other two are given lists of colours.
    radial->setColorMode(TSLGradientView::BaseColorMode);
    radial->setBaseColor(QColor(235, 77, 61));
    radial->setAlphaValues({1, 0.35, 0});
    radial->setNoisePercentage(12);
    auto *conic = new TSLGradientView;
    conic->setType(TSLGradientView::GradientType::Conic);
    conic->setStartPoint(QPointF(0.5, 0.5));
    conic->setEndPoint(QPointF(1, 0.5));
    // The first and last colours are the same, so the sweep closes without a visible seam where
    // its ends meet.
    conic->setColors({QColor(250, 205, 64), QColor(101, 196, 102), QColor(52, 120, 246), QColor(250, 205, 64)});
    // A quarter of pi is 45 degrees in radians.
    conic->setRotation(std::numbers::pi / 4);
    for (TSLGradientView *view : {axial, radial, conic}) {
        view->setFixedSize(130, 70);
        layout->addWidget(view);
    }
    return row;
}

QWidget *fadingRow()
{
    auto *fade = new TSLFadeMaskView;
    fade->setFixedSize(300, 24);
    auto *chips
        = new QLabel(QStringLiteral("main · release/4.2 · feature/filter-field · feature/counter · v4.1.0"), fade);
    // The label sits in no layout, so it has to be sized to its text by hand. A text wider than
    // the 300 pixel parent is cut off at the parent's right edge.
    chips->adjustSize();
    chips->move(0, 3);
    return fade;
}

QWidget *blurOverPattern()
{
    auto *holder = new QWidget;
    holder->setFixedSize(140, 60);
    auto *pattern = new TSLGradientView(holder);
    pattern->setColors({QColor(250, 205, 64), QColor(165, 96, 212)});
    pattern->setGeometry(0, 0, 140, 60);
    // Created after the pattern, and so stacked above it, since later siblings lie on top. At 80
    // by 40 inside 140 by 60 it leaves 30 pixels of bare pattern at each side and 10 above and
    // below, for comparison with the blurred part.
    auto *blur = new TSLBlurBackgroundView(holder);
    blur->setGeometry(30, 10, 80, 40);
    return holder;
}

QWidget *vimTable()
{
    auto *model = new QStandardItemModel;
    for (const char *text : {"Fix the parser", "Add the counter", "Fade the chip row", "Style commit messages"})
        model->appendRow(new QStandardItem(QString::fromLatin1(text)));
    auto *table = new TSLVimKeyTableView;
    table->setModel(model);
    table->setFixedSize(300, 110);
    // Selecting has to wait until the model is set: setModel() gives the view a new selection
    // model, which would drop an earlier selection.
    table->selectRowAlone(1);
    return table;
}

// Builds one column with every control. Both appearances run through the same code, so they differ
// only in the palette, the heading and the few values chosen by the flag below.
QWidget *galleryHalf(bool dark)
{
    auto *half = new QWidget;
    half->setPalette(galleryPalette(dark));
    // A plain child widget does not paint its own background, so without this the palette's window
    // colour would not show and the dark half would lie on the window's own colour. The children
    // inherit the palette set above.
    half->setAutoFillBackground(true);
    half->setFixedSize(600, 900);
    auto *layout = new QVBoxLayout(half);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(new QLabel(dark ? QStringLiteral("Dark") : QStringLiteral("Light")));

    auto *header = new TSLSidebarHeaderView;
    header->setIconName(QStringLiteral("folder.fill"));
    header->setTitle(QStringLiteral("Changes"));
    layout->addWidget(header);

    auto *filter = new TSFilterField;
    filter->setPlaceholderText(QStringLiteral("Filter"));
    // The tags are single bits, so that they can be combined in one mask.
    const std::pair<int, QColor> toggles[]
        = {{2, QColor(52, 120, 246)}, {4, QColor(101, 196, 102)}, {8, QColor(235, 77, 61)}};
    for (const auto &[tag, tint] : toggles)
        filter->addFilterButtonWithMask(tag, TSLSymbolImage::iconForSymbol(QStringLiteral("doc.fill")), tint,
                                        QString());
    // 14 is 2 + 4 + 8, which shows all three toggles; a further toggle with tag 16 would need 30
    // here.
    filter->setShownButtonsMask(14);
    // On in the dark half only, so the gallery shows the field both ways.
    filter->setFilteringExtensions(dark);
    filter->setText(QStringLiteral("parser"));
    filter->setFixedWidth(360);
    layout->addWidget(filter);

    layout->addWidget(gradientButtons());
    layout->addWidget(gradientViews());

    auto *controls = new QWidget;
    auto *controlsLayout = new QHBoxLayout(controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    auto *chooser = new TSColorChooserPopUpButton;
    chooser->setPresetColorList(TSColorList::colorListNamed(QStringLiteral("Highlights")));
    chooser->setCurrentColor(QColor(52, 120, 246));
    controlsLayout->addWidget(chooser);
    controlsLayout->addWidget(new QLabel(QStringLiteral("Conflicts:")));
    auto *counter = new TSLCounterView;
    // One digit in the light half and two in the dark, to show the counter at both lengths.
    counter->setCount(dark ? 12 : 3);
    controlsLayout->addWidget(counter);
    auto *silhouette = new TSLFileClippedView;
    silhouette->setFixedSize(48, 60);
    controlsLayout->addWidget(silhouette);
    controlsLayout->addWidget(blurOverPattern());
    // Takes up the spare width, which keeps the controls together at the left.
    controlsLayout->addStretch();
    layout->addWidget(controls);

    layout->addWidget(fadingRow());
    layout->addWidget(vimTable());

    auto *message = new TSLStyledMarkdownField;
    // Blank lines separate the Markdown blocks. The doubled backslashes put the visible characters
    // \r\n into the code span instead of real line breaks.
    message->setStringValue(QStringLiteral("**Fix the parser** that dropped lines\n\n"
                                           "The reader lost *every* second line of a `CRLF` file:\n\n"
                                           "1. split on both breaks\n2. keep the last line\n\n"
                                           "- tests for `\\r\\n`\n- a benchmark\n\n"
                                           "```\nparse(text, Breaks::All);\n```\n"));
    message->setMinimumHeight(300);
    // The only entry with a stretch factor, so it receives the height the rows above leave over
    // from the fixed 900 pixels.
    layout->addWidget(message, 1);
    return half;
}

} // namespace

int main(int argc, char **argv)
{
    // Declared before the application and the window, so the folder is removed only after both are
    // destroyed.
    QTemporaryDir configHome;
    // Set before the application object exists, so that settings looked up from its construction
    // on go to the temporary folder and not to the user's configuration.
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Controls gallery"));
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(galleryHalf(false));
    layout->addWidget(galleryHalf(true));
    window.move(0, 0);
    window.show();
    // The gradient buttons draw their key-window look only in the active
    // window; it can be activated once it is on the screen, which may take a
    // while on a busy display.
    QTimer activation;
    // Tries again every 250 milliseconds until the window is active. Stopping then matters: a
    // timer left running would pull the focus back whenever the user switched to another window.
    QObject::connect(&activation, &QTimer::timeout, &window, [&] {
        if (window.isActiveWindow())
            activation.stop();
        else
            window.activateWindow();
    });
    activation.start(250);
    return application.exec();
}
