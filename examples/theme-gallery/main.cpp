/*
 * Paints the theme's icons, colours, checkerboards, avatars and a styled Markdown message twice,
 * side by side, in light and in dark. Each panel forces its appearance by writing one shared user
 * default at the start of its paint and removing it at the end, so every themed value has to be
 * fetched in between. The two paints run one after the other on the GUI thread and so do not see
 * each other's setting. main points the settings at a temporary folder before it creates the
 * application, then puts both panels into one window.
 */
#include "PLUserDefaults.h"
#include "TSImageAdditions.h"
#include "TSLMarkdownStyling.h"
#include "TSLUserImage.h"
#include "TSThemeColors.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>

#include <iterator>

namespace {

struct Swatch
{
    const char *name;
    // A function rather than a colour: the table is built once, while the colour has to be worked
    // out anew under each panel's forced appearance.
    QColor (*color)();
};

// Drawn five to a row in this order, so the ten entries fill two rows.
const Swatch GallerySwatches[] = {
    {"modified", scopeModifiedColor},         {"added", scopeAddedColor},
    {"deleted", scopeDeletedColor},           {"moved", scopeMovedColor},
    {"conflict", scopeConflictColor},         {"untracked", scopeUntrackedColor},
    {"equal", scopeEqualFillColor},           {"modified row", scopeModifiedBackgroundColor},
    {"added row", scopeAddedBackgroundColor}, {"deleted selected", scopeDeletedSelectedBackgroundColor},
};

// The order matters, because paintEvent picks the tint by index: the five header icons, then the
// eleven menu and changeset icons up to index 15, then the rest. An icon added to an earlier group
// means moving those limits. The 30 icons fill three rows of ten; a fourth row would start at y
// 190 and run into the swatches at 200.
QList<QIcon> galleryIcons()
{
    return {headerAIcon(),
            headerBIcon(),
            headerMergeIcon(),
            headerBaseIcon(),
            headerBaseUnifiedIcon(),
            menuAIcon(),
            menuBIcon(),
            changesetModifiedIcon(),
            changesetAddedIcon(),
            changesetDeletedIcon(),
            changesetMovedIcon(),
            changesetUntrackedIcon(),
            changesetModifiedOutlineIcon(),
            changesetAddedOutlineIcon(),
            changesetDeletedOutlineIcon(),
            changesetMovedOutlineIcon(),
            iconForDocumentType(1),
            iconForDocumentType(2),
            iconForDocumentType(3),
            iconForDocumentType(4),
            iconForDocumentType(0),
            arrowForDirection(1, 16, 256),
            arrowForDirection(2, 16, 512),
            arrowForDirection(1, 32, 256),
            baseToAMenuIconWithAlternative(false),
            baseToAMenuIconWithAlternative(true),
            baseToBMenuIconWithAlternative(false),
            baseToBMenuIconWithAlternative(true),
            worktreeMenuIconForMainWorktree(true),
            worktreeMenuIconForMainWorktree(false)};
}

// One appearance: the colours are worked out while it is forced, so the two
// halves show the light and the dark values of the same table.
class AppearancePanel : public QWidget
{
public:
    explicit AppearancePanel(bool dark)
        : m_dark(dark)
    {
        // Fixed because paintEvent uses absolute coordinates. The widest item, the message, ends
        // at 12 + 496 = 508.
        setFixedSize(520, 860);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Has to come before the first theme call below, or the colours would be those of the
        // appearance in force outside this paint.
        PLUserDefaults::standardUserDefaults().setObject(m_dark ? 2 : 1, QStringLiteral("AppearanceOverride"));
        QPainter painter(this);
        painter.fillRect(rect(), m_dark ? QColor(40, 40, 40) : QColor(240, 240, 240));
        const QColor text = m_dark ? Qt::white : Qt::black;
        painter.setPen(text);
        painter.drawText(QPointF(12, 22), m_dark ? QStringLiteral("Dark") : QStringLiteral("Light"));

        const QList<QIcon> icons = galleryIcons();
        for (qsizetype index = 0; index < icons.size(); ++index) {
            // Index 23, for example, lands in column 3 of row 2, at x 162 and y 140.
            const QPointF at(12 + (index % 10) * 50, 40 + (index / 10) * 50);
            const QColor tint = index < 5 ? scopeModifiedColor() : index < 16 ? scopeAddedStrokeColor() : text;
            painter.drawPixmap(at, ts_tintedImageWithColor(icons.at(index).pixmap(32, 32), tint));
        }

        for (int index = 0; index < int(std::size(GallerySwatches)); ++index) {
            // Index 7 gives column 2 of row 1, at x 212 and y 270; its label's baseline is at 270
            // + 40 + 16 = 326, above the checkerboards at 350.
            const QRectF swatch(12 + (index % 5) * 100, 200 + (index / 5) * 70, 90, 40);
            painter.fillRect(swatch, GallerySwatches[index].color());
            painter.drawText(QPointF(swatch.left(), swatch.bottom() + 16),
                             QString::fromLatin1(GallerySwatches[index].name));
        }

        painter.fillRect(QRectF(12, 350, 240, 96),
                         checkerboardPatternColorWithSize(24, Qt::white, secondaryCheckerBoardColor()));
        painter.fillRect(QRectF(264, 350, 240, 96), defaultCheckerboardPatternColor());

        const QStringList names
            = {QStringLiteral("Ada King Lovelace"), QStringLiteral("grace hopper"), QStringLiteral("Linus"), QString()};
        for (int index = 0; index < names.size(); ++index) {
            // An empty name skips stringWithInitials, so the fourth avatar is made from neither a
            // picture nor initials.
            const QString initials
                = names.at(index).isEmpty() ? QString() : TSLUserImage::stringWithInitials(names.at(index));
            const QImage avatar = TSLUserImage::userImageWithSize(QSize(64, 64), QImage(), initials);
            painter.drawImage(QPointF(12 + index * 90, 470), avatar);
        }
        // The fifth avatar gets both a picture and initials. The picture is 66 pixels square, so
        // it does not match the 64 asked for.
        QImage picture(66, 66, QImage::Format_ARGB32);
        picture.fill(QColor(60, 140, 90));
        painter.drawImage(QPointF(12 + 4 * 90, 470),
                          TSLUserImage::userImageWithSize(QSize(64, 64), picture, QStringLiteral("XY")));

        // A commit message as the history shows it, in this half's text colour.
        TSLMarkdownStyle style;
        // Set before the conversion, which takes the style as input.
        style.setBaseTextColor(text);
        const std::optional<VLMutableAttributedString> message = attributedStringWithMarkdownString(
            QStringLiteral("## Fix the parser\n\nIt dropped *every* second line of a `CRLF` file:\n\n"
                           "1. split on both breaks\n2. keep the last line\n   - with a test\n\n"
                           "```\nparse(text, Breaks::All);\n```\n"),
            style);
        // Without a converted message this area stays empty, and the cleanup at the end still
        // runs.
        if (message) {
            QTextDocument document;
            setTextDocumentToAttributedString(document, *message);
            // The panel's 520 less a margin of 12 on both sides; long lines wrap at this width.
            document.setTextWidth(496);
            painter.save();
            // The document layout draws from its own origin, so the painter is moved instead;
            // restore undoes it.
            painter.translate(12, 560);
            // Runs without a colour of their own (headings, inline code) take the text colour, as in a field.
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(QPalette::Text, text);
            document.documentLayout()->draw(&painter, context);
            painter.restore();
        }
        // An early return added above would skip this and leave the appearance forced.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("AppearanceOverride"));
    }

private:
    bool m_dark;
};

} // namespace

int main(int argc, char **argv)
{
    // The appearance is forced while each half paints: never in the user's own settings.
    QTemporaryDir configHome;
    // configHome is declared first and so destroyed last: the folder is removed after the window
    // and the application are gone.
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Theme gallery"));
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adding a panel to the layout makes window its parent, which deletes it.
    layout->addWidget(new AppearancePanel(false));
    layout->addWidget(new AppearancePanel(true));
    window.move(0, 0);
    window.show();
    return application.exec();
}
