/*
 * Makes the toolbar items that several windows share from one table, with a row per identifier.
 * toolbarItemForIdentifier() finds the row, builds either an icon or a widget of its own for the
 * item, then copies the texts, action name, target and flags onto it. A new standard item
 * therefore needs a row here and an identifier in TSLToolbar, and code only if it wants a new kind
 * of view. The table is shared and constant, while each call returns a new item.
 */
#include "TSLFileURLMenuEntries.h"
#include "TSLFilesInfoToolbarItem.h"
#include "TSLSymbolImage.h"
#include "TSLToolbar.h"
#include "TSLWindowToolbarItem.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QToolButton>

namespace {

// None shows the symbol as the item's icon; the other two give the item a widget through setView()
// and set no icon on it.
enum class StandardItemView { None, FilesInfoButton, LogoImage };

struct StandardToolbarItem
{
    // Refers to the static string in TSLToolbar rather than copying it, so a row must never be
    // built from a temporary string.
    const QString &identifier;
    const char *symbolName;
    // 0 draws the symbol at the toolbar's regular size.
    int pointSize;
    // May be null, which becomes an empty string. It serves as the item's status tip and as the
    // accessible name of the files info button.
    const char *accessibilityDescription;
    // Label and tool tip pass through standardItemText(), so either may be null or contain %1 for
    // the terminal's name.
    const char *label;
    const char *toolTip;
    // The bare method name, without signature or parentheses, as handed to setActionName().
    const char *action;
    bool bordered;
    bool navigational;
    StandardItemView view;
};

// The logo is drawn a little larger than the other symbols.
constexpr int StandardItemsLogoPointSize = 19;
// The logo's fixed width, and how strongly it shows.
constexpr int StandardItemsLogoWidth = 28;
// Multiplies out to an alpha of about 230 of 255.
constexpr double StandardItemsLogoAlpha = 0.9;

const QList<StandardToolbarItem> &standardToolbarItems()
{
    const int small = TSLToolbar::defaultSmallIconConfiguration().pointSize;
    const int medium = TSLToolbar::defaultMediumIconConfiguration().pointSize;
    const int large = TSLToolbar::defaultLargeIconConfiguration().pointSize;
    // Built on the first call and kept until the program ends, which lets callers hold pointers to
    // its rows.
    static const QList<StandardToolbarItem> items = {
        {TSLToolbar::TSToolbarFileShelfItemIdentifier, "rectangle.topthird.inset.filled", small, "File Shelf",
         "File Shelf", "Toggle File Shelf", "toggleFiles", true, false, StandardItemView::None},
        {TSLToolbar::TSToolbarFileHistoryItemIdentifier, "Toolbar/file.history", 0, nullptr, "History",
         "Toggle File History", "toggleFileHistory", true, false, StandardItemView::None},
        {TSLToolbar::TSToolbarPixelInspectorItemIdentifier, "eyedropper.halffull", small, "Pixel Comparison",
         "Pixel Comparison", "Toggle Pixel Comparison", "togglePixelInspector", true, false, StandardItemView::None},
        {TSLToolbar::TSToolbarAddFileItemIdentifier, "Toolbar/General/document.fill.badge.plus", 0, nullptr, "Add File",
         "Add File", "addNewFile", true, false, StandardItemView::None},
        {TSLToolbar::TSToolbarAddFolderItemIdentifier, "Toolbar/General/folder.fill.badge.plus", 0, nullptr,
         "Add Folder", "Add Folder", "addNewFile", true, false, StandardItemView::None},
        {TSLToolbar::TSToolbarPasteItemIdentifier, "Toolbar/General/clipboard.fill.badge.plus", 0, nullptr,
         "Add from Clipboard", "Add from Clipboard", "paste", true, false, StandardItemView::None},
        {TSLToolbar::TSToolbarPasteAsFileItemIdentifier, "Toolbar/General/clipboard.fill.badge.plus", 0, nullptr,
         "Add from Clipboard", "Add from Clipboard", "pasteAsFile", true, false, StandardItemView::None},
        {TSLToolbar::TSToolbarFilesInfoIdentifier, "info.circle", medium, "Info", "Files Info",
         "Information about Current Files", "toggleFileProperties", true, false, StandardItemView::FilesInfoButton},
        {TSLToolbar::TSToolbarLogoItemIdentifier, "Application/logo.tessellarium", StandardItemsLogoPointSize, nullptr,
         nullptr, "Tessellarium", "logoToolbarItemAction", false, true, StandardItemView::LogoImage},
        {TSLToolbar::TSToolbarBackItemIdentifier, "chevron.backward", 0, "back", nullptr, "Show All Repositories",
         "backButtonAction", true, true, StandardItemView::None},
        {TSLToolbar::TSToolbarHomeItemIdentifier, "house.circle", large, "home", nullptr, "Back to Home",
         "navigateHome", true, false, StandardItemView::None},
        {TSLToolbar::TSToolbarRevealInFinderIdentifier, "Toolbar/General/Finder", 0, nullptr, "Reveal in File Manager",
         "Reveal in File Manager", "revealInFinder", true, false, StandardItemView::None},
        {TSLToolbar::TSToolbarOpenInTerminalIdentifier, "Toolbar/General/Terminal", 0, nullptr, "Open in %1",
         "Open in %1", "openInTerminal", true, false, StandardItemView::None},
        {TSLToolbar::TSToolbarNewFromClipboardItemIdentifier, "Toolbar/General/AddClipboard", 0, nullptr,
         "Add from Clipboard", "Add from Clipboard", "newDocumentFromClipboard", true, false, StandardItemView::None},
    };
    return items;
}

QString standardItemText(const char *text)
{
    // A null text gives a null string, so a row without a label leaves the item's label and text
    // empty.
    if (!text)
        return {};
    const QString string = QString::fromUtf8(text);
    // If the preferred terminal is called "Terminal", "Open in %1" becomes "Open in Terminal". The
    // name is asked for whenever an item is made, not when the table is built. The test for the
    // marker matters because arg() warns about a string that has none.
    return string.contains(QLatin1String("%1")) ? string.arg(preferredTerminalName()) : string;
}

// The symbol itself, not a picture tinted once: it takes the text colour of
// the appearance at each paint.
QIcon standardItemIcon(const StandardToolbarItem &row)
{
    return TSLSymbolImage::iconForSymbol(QString::fromLatin1(row.symbolName));
}

QWidget *standardItemFilesInfoButton(const QIcon &icon, const QString &accessibleName)
{
    // No default action is set on this button, so it takes nothing from the item by itself: icon
    // and accessible name are given here, and the caller connects the click.
    auto *button = new QToolButton;
    button->setIcon(icon);
    button->setIconSize(QSize(TSLToolbar::RegularIconSize, TSLToolbar::RegularIconSize));
    button->setAutoRaise(true);
    // A click must not take the keyboard focus away from the window's content.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(accessibleName);
    return button;
}

// The logo in the label colour of the appearance it is shown in, tinted again
// whenever the palette changes. A picture, not a control: it keeps its colour
// while its item cannot be used (no window answers the logo's action).
class StandardItemLogoView : public QLabel
{
public:
    // Copies the name and size it needs for later tinting, so the view does not hold on to the
    // row.
    explicit StandardItemLogoView(const StandardToolbarItem &row)
        : m_symbolName(QString::fromLatin1(row.symbolName))
        , m_pointSize(row.pointSize)
    {
        setAlignment(Qt::AlignCenter);
        setFixedWidth(StandardItemsLogoWidth);
        // Set on the widget itself, as this text appears when the pointer rests on the label.
        setToolTip(QString::fromUtf8(row.toolTip));
        tintImage();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // The pixmap has its colour baked in, so a new palette shows only after tinting again.
        if (event->type() == QEvent::PaletteChange)
            tintImage();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Replaces QLabel's painting, which would grey the pixmap while the label is disabled. The
        // style draws the pixmap here as it is, centred.
        style()->drawItemPixmap(&painter, contentsRect(), Qt::AlignCenter, pixmap());
    }

private:
    void tintImage()
    {
        // Naming the Active group gives the same colour whether or not the window is active or the
        // label enabled.
        QColor tint = palette().color(QPalette::Active, QPalette::WindowText);
        tint.setAlphaF(StandardItemsLogoAlpha);
        setPixmap(TSLSymbolImage::pixmapForSymbol(m_symbolName, m_pointSize, tint));
    }

    QString m_symbolName;
    int m_pointSize;
};

} // namespace

TSLWindowToolbarItem *TSLToolbar::toolbarItemForIdentifier(const QString &identifier, QObject *target)
{
    const StandardToolbarItem *row = nullptr;
    for (const StandardToolbarItem &candidate : standardToolbarItems()) {
        // Compares the text of the identifiers. The loop runs to the end, so a later row would win
        // over an earlier one with the same identifier; the identifiers in the table all differ.
        if (candidate.identifier == identifier)
            row = &candidate;
    }
    if (!row)
        return new TSLWindowToolbarItem(identifier);

    const QIcon icon = standardItemIcon(*row);
    const QString accessibilityDescription = QString::fromUtf8(row->accessibilityDescription);
    TSLWindowToolbarItem *item = nullptr;
    if (row->view == StandardItemView::FilesInfoButton) {
        item = new TSLFilesInfoToolbarItem(identifier);
        auto *button = standardItemFilesInfoButton(icon, accessibilityDescription);
        // Sends the click through the item, so the button runs the same action as triggering the
        // item itself.
        QObject::connect(static_cast<QToolButton *>(button), &QToolButton::clicked, item, &QAction::trigger);
        item->setView(button);
    } else {
        item = new TSLWindowToolbarItem(identifier);
        if (row->view == StandardItemView::LogoImage)
            item->setView(new StandardItemLogoView(*row));
        else
            item->setIcon(icon);
    }
    item->setLabel(standardItemText(row->label));
    // Text and label are kept equal; %1 is already filled in at this point.
    item->setText(item->label());
    item->setToolTip(standardItemText(row->toolTip));
    item->setStatusTip(accessibilityDescription);
    item->setActionName(row->action);
    item->setTarget(target);
    item->setBordered(row->bordered);
    item->setNavigational(row->navigational);
    // The item is created without a parent here, so the caller has to give it an owner.
    return item;
}
