/*
 * Draws the picture, text, border line and history button of an empty pane, and picks a grey for
 * text and picture that stands out from the background. Setters store their value first and touch
 * widgets only if these exist or after loading the view; viewDidLoad() then applies what was
 * stored earlier. A mode and the content mode together select a row and column of the Modes table,
 * which supplies text and picture. Changes to the background settings or to the view's palette run
 * through updateForBackgroundDefaultsChange(), which works out the background colour and its grey,
 * and then updateTextAndImageColors(), which applies them.
 */
#include "TSPlaceholderViewController.h"

#include "PLUserDefaults.h"
#include "PLValueTransformer.h"
#include "TSDocumentViewController.h"
#include "TSLPreferenceKeys.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSRegisterNamedValueTransformers.h"
#include "TSThemeColors.h"
#include "VLColorAdditions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>

namespace {

// One row per mode, with separate wording and picture for panes that compare files and panes that
// compare folders. The texts are the English source strings that configureForPlaceholderMode()
// passes to translate().
struct ModeContent
{
    const char *fileText;
    const char *folderText;
    const char *fileImage;
    const char *folderImage;
};

// Modes 1 to 7, in order.
constexpr ModeContent Modes[] = {
    {"Unsupported Item", "Unsupported Item", "Placeholder/Unsupported", "Placeholder/Unsupported"},
    {"Drag File(s) Here", "Drag Folder(s) Here", "Placeholder/TwoFilesRequired", "Placeholder/TwoFoldersRequired"},
    {"At least two files needed", "At least two folders needed", "Placeholder/TwoFilesRequired",
     "Placeholder/TwoFilesRequired"},
    {"Item Missing", "Item Missing", "Placeholder/Missing", "Placeholder/Missing"},
    {"No Selection", "No Selection", "Placeholder/NoSelection", "Placeholder/NoSelection"},
    {"No Changes", "No Changes", "Placeholder/NoSelection", "Placeholder/NoSelection"},
    {"Clean Working Copy", "Clean Working Copy", "Placeholder/NoSelection", "Placeholder/NoSelection"},
};

// These are the four settings that updateForBackgroundDefaultsChange() reads. A further setting
// used there has to be added here too, or changing it would not repaint the placeholder.
bool isBackgroundKey(const QString &key)
{
    return key == ImageScopeBackgroundRenderingKey || key == ImageScopeBackgroundGrayValueKey
        || key == ImageScopeBackgroundLightValueKey || key == ImageScopeBackgroundDarkValueKey;
}

// Changes one role in a copy of the view's palette, so its other colours stay. The colour shows
// only on widgets that fill their own background, hence the setAutoFillBackground(true) on each
// widget passed in.
void setBackground(QWidget *view, const QColor &color)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

QWidget *newLine()
{
    auto *line = new QWidget;
    line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    return line;
}

} // namespace

TSPlaceholderViewController::TSPlaceholderViewController() = default;

TSPlaceholderViewController::~TSPlaceholderViewController() = default;

// The constructor is protected, so outside code creates placeholders here. The new object has no
// parent; the caller has to see to its lifetime.
TSPlaceholderViewController *TSPlaceholderViewController::newViewController()
{
    return new TSPlaceholderViewController();
}

QString TSPlaceholderViewController::scopeIdentifier() const
{
    // metaObject() is virtual, so a subclass with its own Q_OBJECT reports its own name.
    return QString::fromLatin1(metaObject()->className());
}

TSDocumentViewController *TSPlaceholderViewController::documentViewController() const
{
    // The pointer is kept as a guarded QObject, so this gives null once the document view
    // controller has been destroyed.
    return qobject_cast<TSDocumentViewController *>(m_documentViewController.data());
}

void TSPlaceholderViewController::setDocumentViewController(TSDocumentViewController *documentViewController)
{
    m_documentViewController = documentViewController;
}

void TSPlaceholderViewController::loadView()
{
    auto *root = new QWidget;
    auto *stack = new QStackedLayout(root);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leadingLine = newLine();
    m_trailingLine = newLine();
    auto *column = new QVBoxLayout;
    // This stretch and the one at the end of the column share the spare height, which keeps
    // picture, text and button centred vertically.
    column->addStretch();
    m_imageView = new QLabel;
    m_imageView->setAlignment(Qt::AlignCenter);
    m_textField = new QLabel;
    m_textField->setAlignment(Qt::AlignCenter);
    m_textField->setForegroundRole(QPalette::PlaceholderText);
    m_addFromHistoryButton = new QPushButton(AddFromHistoryTitle);
    connect(m_addFromHistoryButton, &QPushButton::clicked, this, &TSPlaceholderViewController::addFromHistory);
    column->addWidget(m_imageView, 0, Qt::AlignHCenter);
    column->addWidget(m_textField, 0, Qt::AlignHCenter);
    column->addWidget(m_addFromHistoryButton, 0, Qt::AlignHCenter);
    column->addStretch();
    row->addWidget(m_leadingLine);
    row->addLayout(column, 1);
    row->addWidget(m_trailingLine);

    m_backgroundView = new QWidget;
    m_backgroundView->setAutoFillBackground(true);
    m_colorView = new QWidget;
    m_colorView->setAutoFillBackground(true);
    setBackground(m_colorView, Qt::transparent);
    // Bottom to top: the background, the colour over it, the content.
    stack->addWidget(m_backgroundView);
    stack->addWidget(m_colorView);
    stack->addWidget(content);
    // StackAll leaves all pages visible and raises the current one, so the content must be made
    // current to be in front, where its button can be clicked.
    stack->setCurrentWidget(content);
    // A starting tint for pictures drawn before updateTextAndImageColors() chooses one; on a plain
    // background this tint stays.
    m_imageTint = root->palette().color(QPalette::PlaceholderText);
    setView(root);
}

// Replays what the setters stored while there were no widgets: colours, border, button visibility,
// text and picture.
void TSPlaceholderViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    // Drops fall through the picture to the pane behind it.
    m_imageView->setAcceptDrops(false);
    installUserDefaultsKVO();
    updateForBackgroundDefaultsChange();
    updateEdges();
    m_addFromHistoryButton->setVisible(m_showsAddFromHistoryButton);
    m_textField->setText(m_textString);
    showImage();
}

void TSPlaceholderViewController::installUserDefaultsKVO()
{
    view()->installEventFilter(this);
    // With this object as context, Qt ends the connection when the placeholder is destroyed,
    // although the defaults object lives on.
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (isBackgroundKey(key))
            updateForBackgroundDefaultsChange();
    });
}

// Reacts to palette changes of the root view only. The recolouring that follows sets palettes on
// child widgets, never on the root, so it does not trigger itself.
bool TSPlaceholderViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::PaletteChange)
        updateForAppearanceChange();
    return TSViewController::eventFilter(watched, event);
}

// The mode starts at 0, which has no row in the table. A real mode loads the view as a side
// effect, through setTextString() and setImageName().
void TSPlaceholderViewController::setPlaceholderViewControllerMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    configureForPlaceholderMode(mode);
    updateTextAndImageColors();
}

// Applies the current mode again, because its wording may differ for files and folders. This
// replaces a text set by hand, and while the mode is still 0 it leaves the text empty.
void TSPlaceholderViewController::setContentMode(int contentMode)
{
    if (contentMode == m_contentMode)
        return;
    m_contentMode = contentMode;
    configureForPlaceholderMode(m_mode);
    updateTextAndImageColors();
}

void TSPlaceholderViewController::setBackgroundType(int backgroundType)
{
    if (backgroundType == m_backgroundType)
        return;
    m_backgroundType = backgroundType;
    // The background colour is kept up to date for both types, so a switch needs only the
    // recolouring.
    updateTextAndImageColors();
}

void TSPlaceholderViewController::configureForPlaceholderMode(int mode)
{
    // A mode outside 1 to 7 empties the text but leaves the picture as it was. The test also
    // guards the table index below.
    if (mode < UnsupportedItem || mode > CleanWorkingCopy) {
        setTextString(QString());
        return;
    }
    // Modes count from 1 and the table from 0: ItemMissing is 4 and reads Modes[3]. The enum and
    // the table must keep the same order.
    const ModeContent &content = Modes[mode - UnsupportedItem];
    const bool files = m_contentMode == Files;
    setTextString(
        QCoreApplication::translate("TSPlaceholderViewController", files ? content.fileText : content.folderText));
    setImageName(QString::fromLatin1(files ? content.fileImage : content.folderImage));
}

void TSPlaceholderViewController::setTextString(const QString &text)
{
    // An unchanged text is skipped only once the view is loaded; before that the call goes on, so
    // that it still loads the view. The text is stored first because viewDidLoad() reads it.
    if (text == m_textString && isViewLoaded())
        return;
    m_textString = text;
    view();
    m_textField->setText(text);
}

void TSPlaceholderViewController::setImageName(const QString &imageName)
{
    // The name is stored even when no picture is found for it, so imageName() can differ from the
    // picture on show.
    m_imageName = imageName;
    view();
    if (imageName.isEmpty())
        return;
    const QIcon image = TSLSymbolImage::iconForSymbol(imageName);
    if (image.isNull())
        return;
    m_image = image;
    showImage();
}

void TSPlaceholderViewController::showImage()
{
    // There is no label before loadView() and no picture before the first name that resolves;
    // either way there is nothing to draw yet.
    if (!m_imageView || m_image.isNull())
        return;
    m_imageView->setPixmap(TSLSymbolImage::tintedPixmap(m_image, ImagePointSize, m_imageTint));
}

void TSPlaceholderViewController::setHasBorder(bool hasBorder)
{
    if (hasBorder == m_hasBorder)
        return;
    m_hasBorder = hasBorder;
    updateEdges();
}

void TSPlaceholderViewController::setBorderEdge(int edge)
{
    if (edge == m_borderEdge)
        return;
    m_borderEdge = edge;
    updateEdges();
}

void TSPlaceholderViewController::setBorderColor(const QColor &color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    updateEdges();
}

void TSPlaceholderViewController::setShowsAddFromHistoryButton(bool shows)
{
    if (shows == m_showsAddFromHistoryButton)
        return;
    m_showsAddFromHistoryButton = shows;
    // Before the view is loaded only the flag is kept, and viewDidLoad() applies it to the new
    // button.
    if (m_addFromHistoryButton)
        m_addFromHistoryButton->setVisible(shows);
}

void TSPlaceholderViewController::addFromHistory()
{
    sendAction(m_historyButtonAction, m_historyButtonTarget, this, m_addFromHistoryButton);
}

void TSPlaceholderViewController::updateEdges()
{
    // The lines are made together in loadView(), so testing one covers both. Border settings made
    // earlier are applied by viewDidLoad().
    if (!m_leadingLine)
        return;
    for (QWidget *line : {m_leadingLine, m_trailingLine})
        setBackground(line, m_borderColor);
    m_leadingLine->setVisible(m_hasBorder && m_borderEdge == 0);
    // A trailing border has never been asked for; the line is coloured but stays hidden.
    m_trailingLine->setVisible(false);
}

void TSPlaceholderViewController::updateForAppearanceChange()
{
    updateForBackgroundDefaultsChange();
}

void TSPlaceholderViewController::updateForBackgroundDefaultsChange()
{
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const qint64 rendering = defaults.integerForKey(ImageScopeBackgroundRenderingKey);
    if (rendering == 1) {
        const double gray = defaults.doubleForKey(ImageScopeBackgroundGrayValueKey);
        m_backgroundColor = grayColor(gray);
        // The grey is taken straight from the setting, not read back from the colour, so that a
        // value of exactly 0.5 stays on its side of the test in textGrayValue().
        m_backgroundGray = gray;
        updateTextAndImageColors();
        return;
    }
    // Setting 0 uses a stored colour that depends on whether the view's palette is dark, which is
    // why a palette change leads here as well. If no transformer is found the colour is invalid,
    // and updateTextAndImageColors() then paints it as transparent. Values other than 0 and 1 give
    // a fixed grey.
    if (rendering == 0) {
        const QString key
            = isDarkPalette(view()->palette()) ? ImageScopeBackgroundDarkValueKey : ImageScopeBackgroundLightValueKey;
        const auto transformer = PLValueTransformer::valueTransformerForName(TSUnarchiveNSColorTransformerName);
        m_backgroundColor
            = transformer ? transformer->transformedValue(defaults.objectForKey(key)).value<QColor>() : QColor();
    } else {
        m_backgroundColor = QColor(Qt::gray);
    }
    m_backgroundGray = grayValue(m_backgroundColor);
    updateTextAndImageColors();
}

double TSPlaceholderViewController::textGrayValue() const
{
    if (m_backgroundType == PlainBackground)
        return PlainBackgroundTextGray;
    const double gray = m_backgroundGray;
    // The text moves to the opposite end of the scale from the background. Backgrounds from 0 to
    // 0.5 give text from 0.6 to 0.9, and those above 0.5 up to 1 give text from just over 0.1 to
    // 0.4. The jump at 0.5 keeps mid-greys readable: 0.5 gives 0.9, while 0.51 gives about 0.106.
    return gray <= 0.5 ? 2 * gray * TextGrayFactor + 0.6 : (gray - 0.5) * 2 * TextGrayFactor + 0.1;
}

void TSPlaceholderViewController::updateTextAndImageColors()
{
    if (!isViewLoaded())
        return;
    if (m_backgroundType != ImageComparisonBackground) {
        setBackground(m_colorView, Qt::transparent);
        m_addFromHistoryButton->setPalette(QPalette());
        return;
    }
    const double gray = textGrayValue();
    const QColor textColor = grayColor(gray);
    QPalette text = m_textField->palette();
    text.setColor(QPalette::PlaceholderText, textColor);
    // Both roles are set, because the label draws with PlaceholderText, the foreground role it was
    // given in loadView(), and not with the usual WindowText.
    text.setColor(QPalette::WindowText, textColor);
    m_textField->setPalette(text);
    // The tint is part of the finished pixmap, so the picture must be drawn again after it
    // changes.
    m_imageTint = textColor;
    showImage();
    QPalette button = m_addFromHistoryButton->palette();
    button.setColor(QPalette::Button, textColor);
    m_addFromHistoryButton->setPalette(button);
    setBackground(m_colorView, m_backgroundColor.isValid() ? m_backgroundColor : QColor(Qt::transparent));
}

// Like the accessors below, this calls view() first, because the widget pointers are null until
// loadView() has run. Asking for a widget therefore loads the whole view.
QLabel *TSPlaceholderViewController::imageView()
{
    view();
    return m_imageView;
}

QLabel *TSPlaceholderViewController::textField()
{
    view();
    return m_textField;
}

QWidget *TSPlaceholderViewController::colorView()
{
    view();
    return m_colorView;
}

QWidget *TSPlaceholderViewController::leadingLine()
{
    view();
    return m_leadingLine;
}

QWidget *TSPlaceholderViewController::trailingLine()
{
    view();
    return m_trailingLine;
}

QPushButton *TSPlaceholderViewController::addFromHistoryButton()
{
    view();
    return m_addFromHistoryButton;
}
