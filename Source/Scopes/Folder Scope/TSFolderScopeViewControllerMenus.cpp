/*
 * Builds the folder scope's menu items and window toolbar items, decides which are enabled, and
 * carries out their actions. An item holds its action as a name plus a numeric tag, and the
 * validate methods and the action methods both read these back, so names and tags must agree
 * across the builders, validators and handlers. Merge commands from the menu and from the
 * segmented control end in changeMergeChoice, which stages a choice and then refreshes the rows.
 * Filter, sort and search go to m_dataController, copying to m_copying, and outline commands to
 * the detail view controller, which may be absent.
 */
#include "TSFolderScopeViewController.h"

#include "PLUserDefaults.h"
#include "TSDocumentViewController.h"
#include "TSFolderABViewController.h"
#include "TSFolderFilterRules.h"
#include "TSFolderMergeCommands.h"
#include "TSFolderToolbarCopyControl.h"
#include "TSFolderViewController.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLWindowToolbarItem.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMenuItemRow.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

namespace {

// One filter button of the window toolbar. The tag is the filter bit itself, unlike the View menu
// items, whose tags 200 to 202 are first turned into a bit by
// TSFolderFilterRules::filterBitForMenuTag.
struct FolderFilterItem
{
    const char *identifier;
    qint64 tag;
    const char *label;
    const char *toolTip;
    const char *symbol;
};

// toolbarItemForItemIdentifier searches this table by identifier. The label and tooltip are plain
// literals here and go through tr() only when the item is made.
const FolderFilterItem FolderFilterItems[] = {
    {"TSFolderViewModeChangedItemIdentifier", TSFolderFilterDifferent, "Different", "Toggle Different Items",
     "Toolbar/folder.different"},
    {"TSFolderViewModeUnchangedItemIdentifier", TSFolderFilterEqual, "Equal", "Toggle Equal Items",
     "Toolbar/folder.equal"},
    {"TSFolderViewModeUnmatchedItemIdentifier", TSFolderFilterUnmatched, "Unmatched", "Toggle Unmatched Items",
     "Toolbar/folder.unmatched"},
};

// The property marking the window toolbar's filter items (their tag is their filter bit).
constexpr const char *FolderFilterToolbarItemProperty = "folderFilterToolbarItem";

// Reads the action name kept as a property on the item. validateMenuItem compares it with literal
// names, so renaming an action in a menu row means changing it there as well.
QByteArray folderMenuItemAction(const QAction *item)
{
    return item->property(TSLActionPropertyName).toByteArray();
}

// Makes one new action per row, in row order. The caller gets the pointers and has to place them
// in a menu or otherwise see to their lifetime.
QList<QAction *> folderMenuItems(const QList<TSMenuItemRow> &rows)
{
    QList<QAction *> items;
    for (const TSMenuItemRow &row : rows)
        items << TSNewMenuItem(row);
    return items;
}

// Wraps ready-made items in a submenu and returns the action that opens it. The submenu becomes
// the parent of the items, so deleting the returned action in the end removes the whole group.
QAction *folderSubmenuItem(const char *title, const char *symbol, int tag, const QList<QAction *> &items)
{
    auto *item = new QAction(TSFolderScopeViewController::tr(title));
    item->setIcon(TSLSymbolImage::iconForSymbol(QString::fromLatin1(symbol)));
    TSSetMenuItemTag(item, tag);
    // A menu cannot be a child of an action; it goes with the item.
    auto *submenu = new QMenu();
    // QAction::setMenu does not take ownership, so without this connection the parentless menu
    // would outlive its item. deleteLater puts the deletion off until control is back in the event
    // loop.
    QObject::connect(item, &QObject::destroyed, submenu, &QObject::deleteLater);
    for (QAction *child : items) {
        child->setParent(submenu);
        submenu->addAction(child);
    }
    item->setMenu(submenu);
    return item;
}

} // namespace

// Returns freshly made items for the View, Navigate or Merge menu, and an empty list for another
// identifier. Each call builds new actions, so the caller must not expect the same pointers twice.
QList<QAction *> TSFolderScopeViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    using enum TSKeyModifier;
    QList<QAction *> items;
    if (identifier == TSMainMenuViewMenuIdentifier) {
        // The three filter rows share one action name and differ only by tag: 200, 201 and 202
        // tell filterAction and validateMenuItem which filter is meant.
        items = folderMenuItems({
            {"Quick Look", "eye", 410, "quickLookSelection", TSKeyEquivalent(Qt::Key_Y, {Command})},
            {"Filter File Name", "magnifyingglass", 420, "filterFileNameAction",
             TSKeyEquivalent(Qt::Key_F, {Shift, Command})},
            {"Reset File Name Filter", "xmark.circle", 430, "resetFileNameFilterAction",
             TSKeyEquivalent(Qt::Key_X, {Shift, Command})},
            {"Show Different Items", "Menu/View/Folder/different", 200, "filterAction",
             TSKeyEquivalent(Qt::Key_1, {Command})},
            {"Show Equal Items", "Menu/View/Folder/equal", 201, "filterAction", TSKeyEquivalent(Qt::Key_2, {Command})},
            {"Show Unmatched Items", "Menu/View/Folder/unmatched", 202, "filterAction",
             TSKeyEquivalent(Qt::Key_3, {Command})},
        });
        // The tags of these rows are the sort types themselves, not positions: Size carries 1 and
        // stands last, and Date Modified carries 2. sortAction passes the tag on unchanged and
        // validateMenuItem ticks the row whose tag equals the current type, so rows may be
        // reordered but not renumbered.
        items << folderSubmenuItem("Sort by", "arrow.up.arrow.down", 610,
                                   folderMenuItems({{"Name", "", 0, "sortAction", {}},
                                                    {"Name (Folders on Top)", "", 3, "sortAction", {}},
                                                    {"Date Modified", "", 2, "sortAction", {}},
                                                    {"Size", "", 1, "sortAction", {}}}));
        QList<QAction *> outline = folderMenuItems(
            {{"Collapse All Folders", "", 0, "collapseAll", {}}, {"Expand All Folders", "", 0, "expandAll", {}}});
        auto *separator = new QAction();
        separator->setSeparator(true);
        outline << separator
                << folderMenuItems({{"Collapse Folders without Changes", "", 0, "collapseUnchanged", {}},
                                    {"Expand Folders with Changes", "", 0, "expandChanges", {}}});
        items << folderSubmenuItem("Outline", "chevron.down.circle", 620, outline);
    } else if (identifier == TSMainMenuNavigateMenuIdentifier) {
        items = folderMenuItems({
            {"Open Selection", "rectangle.badge.plus", 0, "openDocumentForSelection", QKeySequence(Qt::Key_Return)},
            {"Open Containing Folder", "arrow.up.folder", 0, "menuActionOpenContainingFolder",
             TSKeyEquivalent(Qt::Key_Return, {Option})},
        });
    } else if (identifier == TSMainMenuMergeMenuIdentifier) {
        // Titles and icons here are starting values. validateMenuItem replaces the icon of the two
        // copy rows according to the selection, and the title and shortcut of the Start Copying
        // row according to the commit state.
        items = folderMenuItems({
            {CopyAToBTitle, "arrowtriangle.right.fill", 0, "chooseAMenuItemAction",
             TSKeyEquivalent(Qt::Key_Right, {Command})},
            {"Clone A to B", "Folder/arrowtriangle.right.fill.and.outline", 0, "chooseCloneAMenuItemAction",
             TSKeyEquivalent(Qt::Key_Right, {Option, Command})},
            {ResetChoiceTitle, "xmark.circle", 0, "chooseNoneMenuItemAction",
             TSKeyEquivalent(Qt::Key_Backspace, {Control, Command})},
            {CopyBToATitle, "arrowtriangle.left.fill", 0, "chooseBMenuItemAction",
             TSKeyEquivalent(Qt::Key_Left, {Command})},
            {"Clone B to A", "Folder/arrowtriangle.left.fill.and.outline", 0, "chooseCloneBMenuItemAction",
             TSKeyEquivalent(Qt::Key_Left, {Option, Command})},
        });
        auto *separator = new QAction();
        separator->setSeparator(true);
        items << separator
              << folderMenuItems({
                     {"Reset All Choices", "xmark.circle.fill", 0, "resetAllMenuItemAction",
                      TSKeyEquivalent(Qt::Key_Backspace, {Option, Command})},
                     {"Start Copying…", "document.on.document.fill", 0, "startStopCopyingMenuItemAction",
                      TSKeyEquivalent(Qt::Key_Return, {Command})},
                 });
    }
    return items;
}

// Decides whether a segment of the bottom toolbar is enabled. Objects that are not segments, and
// segments of other controls, are reported as enabled. For the copy arrows it also changes the
// picture, so a call is more than a query.
bool TSFolderScopeViewController::validateUserInterfaceItem(QObject *item)
{
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(item);
    if (!segment || !m_bottomToolbarController)
        return true;
    TSToolbarSegmentedControl *control = segment->controlView();
    if (control == m_bottomToolbarController->commitStagedChoicesControl())
        return TSFolderScopeCopying::commitControlEnabled(m_copying->commitState());
    if (control != m_bottomToolbarController->mergeSegmentedControl())
        return true;
    // Merge choices are locked while a copy runs. The commit control is answered before this
    // check, so its state can still follow the commit state during the copy.
    if (isCopying())
        return false;
    // Without a detail view the selection is empty rather than an error, and the merge rules are
    // then asked about no rows.
    const TSFolderScopeRowData::Rows selection
        = m_detailViewController ? m_detailViewController->selectedRowItems() : TSFolderScopeRowData::Rows();
    const TSFolderMergeChoice possibility = m_dataController->combinedPermissiveMergePossibilityForRowItems(selection);
    const int index = control->indexForSegment(segment);
    // Indexes 1 and 3 are the two copy arrows. Index 1 asks for the symbol of side 1 and index 3
    // for that of side 2, in the form that fits what the selected rows permit.
    if (index == 1 || index == 3)
        segment->setButtonImage(
            TSLSymbolImage::iconForSymbol(TSFolderMergeCommands::copyArrowSymbol(index == 1 ? 1 : 2, possibility)));
    // queryKeyboardModifiers asks the window system for the keys held right now. keyboardModifiers
    // would give the state as of the last event received, which can lag when only Alt has been
    // pressed or released.
    const bool altHeld = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
    return TSFolderMergeCommands::mergeSegmentEnabled(index, altHeld, possibility,
                                                      m_dataController->combinedMergeChoiceForRowItems(selection),
                                                      m_dataController->hasContents());
}

// Sets the enabled merge segments in one go from what the selection permits. It does nothing
// during a copy, when validateUserInterfaceItem keeps those segments disabled.
void TSFolderScopeViewController::updateToolbarState()
{
    if (isCopying() || !m_bottomToolbarController)
        return;
    const TSFolderScopeRowData::Rows selection
        = m_detailViewController ? m_detailViewController->selectedRowItems() : TSFolderScopeRowData::Rows();
    // The result is optional: with no value, the control keeps the segments it had enabled before.
    if (const auto indexes = TSFolderMergeCommands::enabledMergeSegmentIndexes(
            m_dataController->combinedPermissiveMergePossibilityForRowItems(selection)))
        m_bottomToolbarController->mergeSegmentedControl()->setEnabledIndexes(*indexes);
}

// Entry point for clicks on the merge control. Two tags open a menu at the clicked segment, and
// the others are handed on as a merge command together with the segment's alternate state.
void TSFolderScopeViewController::changeMergeChoiceSegmentedControlAction(QObject *sender)
{
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
    if (!segment || !m_bottomToolbarController)
        return;
    switch (segment->tag()) {
    case TSFolderToolbarViewController::LeftMenuTag:
        m_bottomToolbarController->showLeftMenu(segment);
        break;
    case TSFolderToolbarViewController::RightMenuTag:
        m_bottomToolbarController->showRightMenu(segment);
        break;
    default:
        changeMergeChoiceSegmentAction(segment->tag(), segment->shouldDoAlternateAction());
        break;
    }
}

// Brings a menu item up to date and returns whether it is enabled. The filter, sort and copying
// branches also write the check mark, title or shortcut. Commands that don't depend on the merge
// state return early, and names not matched before the end are decided by
// TSFolderMergeCommands::mergeActionEnabled, so a new command needs its branch above that point
// unless those rules know it.
bool TSFolderScopeViewController::validateMenuItem(QAction *item)
{
    const QByteArray action = folderMenuItemAction(item);
    const TSFolderFilterType filter = m_dataController->filterType();
    if (action == "filterAction") {
        // A menu tag such as 201 is not a filter bit and must be converted before it is tested
        // against the filter or counted.
        const qint64 bit = TSFolderFilterRules::filterBitForMenuTag(TSMenuItemTag(item));
        item->setCheckable(true);
        item->setChecked(filter & bit);
        // The count ignores the current filter. Counting only visible rows would disable the item
        // as soon as its kind was hidden, and it could not be switched on again.
        return countOfUnfilteredDataMatchingFilterType(bit) != 0;
    }
    if (action == "filterFileNameAction")
        return m_searchField != nullptr;
    if (action == "resetFileNameFilterAction")
        return !m_dataController->searchFilterString().isEmpty();
    if (action == "sortAction") {
        item->setCheckable(true);
        item->setChecked(TSMenuItemTag(item) == m_dataController->sortType());
        return true;
    }
    if (action == "startStopCopyingMenuItemAction") {
        const TSFolderScopeCopying::MenuItemState state
            = TSFolderScopeCopying::startStopCopyingItem(m_copying->commitState());
        item->setText(state.title);
        item->setShortcut(state.keyEquivalent);
        return state.enabled;
    }
    if (action == "copyFolderScopeFiles")
        return TSFolderScopeCopying::commitControlEnabled(m_copying->commitState());
    if (action == "navigateSelectPreviousAction" || action == "navigateSelectNextAction")
        return m_detailViewController && m_detailViewController->validateUserInterfaceItem(item);
    // These actions belong to the base class, so its validation answers for them.
    if (action == "toggleReaderViewAction" || action == "navigateToggleWrapAroundAction"
        || action == "navigateToggleCrossFileNavigationAction")
        return TSScopeViewController::validateMenuItem(item);
    // From here on the answer depends on the selected rows, which are collected only now so that
    // the branches above avoid the work.
    const TSFolderScopeRowData::Rows selection
        = m_detailViewController ? m_detailViewController->selectedRowItems() : TSFolderScopeRowData::Rows();
    const TSFolderMergeChoice possibility = m_dataController->combinedPermissiveMergePossibilityForRowItems(selection);
    if (action == "chooseAMenuItemAction" || action == "chooseBMenuItemAction")
        item->setIcon(TSLSymbolImage::iconForSymbol(
            TSFolderMergeCommands::copyArrowSymbol(action == "chooseAMenuItemAction" ? 1 : 2, possibility)));
    return TSFolderMergeCommands::mergeActionEnabled(action, possibility,
                                                     m_dataController->combinedMergeChoiceForRowItems(selection),
                                                     m_dataController->hasContents());
}

// Hands the staged choices to m_copying. The same call is made whether or not a copy is running,
// and telling a start from a stop is left to m_copying.
void TSFolderScopeViewController::copyFolderScopeFiles(QObject *)
{
    m_copying->confirmAndCommitFolderDiff({});
}

void TSFolderScopeViewController::startStopCopyingMenuItemAction(QObject *sender)
{
    copyFolderScopeFiles(sender);
}

// Acts only during a copy. Without the check, cancelling while idle would take the same path as
// Start Copying.
void TSFolderScopeViewController::cancel(QObject *sender)
{
    if (isCopying())
        startStopCopyingMenuItemAction(sender);
}

// Serves both the toolbar buttons and the View menu items, which follow different rules for the
// next filter. The property set in toolbarItemForItemIdentifier tells them apart; it is unset on
// menu items, so toBool() gives false for them.
void TSFolderScopeViewController::filterAction(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item)
        return;
    const TSFolderFilterType filter = m_dataController->filterType();
    const qint64 tag = TSMenuItemTag(item);
    setFilterType(item->property(FolderFilterToolbarItemProperty).toBool()
                      ? TSFolderFilterRules::filterTypeAfterToolbarItem(filter, tag)
                      : TSFolderFilterRules::filterTypeAfterMenuItem(filter, tag),
                  true);
}

// The tag is the sort type, so choosing Size sends 1. The second argument is fixed at 0, the value
// a header click on the side at position 0 also sends.
void TSFolderScopeViewController::sortAction(QObject *sender)
{
    if (auto *item = qobject_cast<QAction *>(sender))
        m_dataController->setSortType(TSMenuItemTag(item), 0);
}

void TSFolderScopeViewController::filterFileNameAction(QObject *)
{
    if (m_searchField)
        m_searchField->setFocus(Qt::ShortcutFocusReason);
}

// Clearing a field that holds text already applies the empty filter through textChanged. The
// direct call covers the cases where there is no field or it is empty already, since no signal
// comes then.
void TSFolderScopeViewController::resetFileNameFilterAction(QObject *)
{
    if (m_searchField)
        m_searchField->clear();
    applySearchFilterString(QString());
}

// Toggles the preview panel of one side. Side B is used only when its view is loaded and it is the
// preview side; in the other cases side A is used.
void TSFolderScopeViewController::quickLookSelection(QObject *)
{
    if (!m_detailViewController)
        return;
    TSFolderViewController *sideB = m_detailViewController->viewControllerB();
    const bool previewB = sideB && sideB->isViewLoaded() && sideB->preview().isPreviewSide();
    (previewB ? sideB : m_detailViewController->viewControllerA())->preview().togglePanel();
}

// The common end of the merge commands. The choice is staged before the rows are reloaded, so they
// show the new value, and the merge control is validated last because its segments depend on the
// staged choice. A choice of 0 clears.
void TSFolderScopeViewController::changeMergeChoice(TSFolderMergeChoice choice, const TSFolderScopeRowData::Rows &rows)
{
    m_dataController->stageMergeChoice(choice, rows);
    reloadDataForRowItems(rows);
    if (m_bottomToolbarController)
        m_bottomToolbarController->mergeSegmentedControl()->validateImmediately();
}

static TSFolderScopeRowData::Rows folderScopeSelection(TSFolderABViewController *detail)
{
    return detail ? detail->selectedRowItems() : TSFolderScopeRowData::Rows();
}

// The choice values pair up by side: 17 is 16 + 1 and 33 is 32 + 1 for A, while 18 is 16 + 2 and
// 34 is 32 + 2 for B. The handlers below differ only in this number and in the rows they pass.
void TSFolderScopeViewController::chooseAMenuItemAction(QObject *)
{
    changeMergeChoice(17, folderScopeSelection(m_detailViewController));
}

void TSFolderScopeViewController::chooseBMenuItemAction(QObject *)
{
    changeMergeChoice(18, folderScopeSelection(m_detailViewController));
}

void TSFolderScopeViewController::chooseCloneAMenuItemAction(QObject *)
{
    changeMergeChoice(33, folderScopeSelection(m_detailViewController));
}

void TSFolderScopeViewController::chooseCloneBMenuItemAction(QObject *)
{
    changeMergeChoice(34, folderScopeSelection(m_detailViewController));
}

void TSFolderScopeViewController::chooseNoneMenuItemAction(QObject *)
{
    changeMergeChoice(0, folderScopeSelection(m_detailViewController));
}

// Works on the data controller's whole contents instead of the selection. If there are no contents
// yet, an empty row list is passed.
void TSFolderScopeViewController::resetAllMenuItemAction(QObject *)
{
    changeMergeChoice(0, m_dataController->contents().value_or(TSFolderScopeRowData::Rows()));
}

// Maps segment tags to merge commands; tags not listed do nothing. The alternate state picks
// another choice for 1001 and 1003, and for 1006 it widens the reset from the selected rows to all
// contents.
void TSFolderScopeViewController::changeMergeChoiceSegmentAction(int tag, bool alternate)
{
    switch (tag) {
    case 1001:
    case 1003:
        changeMergeChoice(TSFolderMergeCommands::choiceForMergeSegment(tag, alternate),
                          folderScopeSelection(m_detailViewController));
        break;
    case 1006:
        // A null sender is fine here because both handlers ignore their argument.
        if (alternate)
            resetAllMenuItemAction(nullptr);
        else
            chooseNoneMenuItemAction(nullptr);
        break;
    default:
        break;
    }
}

void TSFolderScopeViewController::navigateSelectPreviousAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->navigateSelectPreviousAction(sender);
}

void TSFolderScopeViewController::navigateSelectNextAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->navigateSelectNextAction(sender);
}

// This and the three outline commands below are sent to side A's controller alone.
void TSFolderScopeViewController::expandAll(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->viewControllerA()->expandAll(sender);
}

void TSFolderScopeViewController::collapseAll(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->viewControllerA()->collapseAll(sender);
}

void TSFolderScopeViewController::expandChanges(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->viewControllerA()->expandChanges(sender);
}

void TSFolderScopeViewController::collapseUnchanged(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->viewControllerA()->collapseUnchanged(sender);
}

// The order of this list is the order of the items: search first, then the three filters, with a
// space after each group.
QStringList TSFolderScopeViewController::toolbarLeadingItemIdentifiers(QToolBar *) const
{
    const QString &space = TSDocumentViewController::ToolbarSpaceItemIdentifier;
    return {SearchItemIdentifier,    space, ChangedItemIdentifier, UnchangedItemIdentifier,
            UnmatchedItemIdentifier, space};
}

// Creates the toolbar item for an identifier, or returns null for one it does not know. The
// toolbar is passed to the item on construction, and clicks come back to this controller by action
// name.
QAction *TSFolderScopeViewController::toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier)
{
    if (identifier == SearchItemIdentifier) {
        auto *item = new TSLWindowToolbarItem(identifier, toolbar);
        item->setTarget(this);
        item->setActionName("filterFileNameAction");
        auto *field = new QLineEdit;
        field->setFixedWidth(200);
        field->setPlaceholderText(tr("Filter Item Name"));
        field->setClearButtonEnabled(true);
        // The current filter is put back before textChanged is connected, so filling the field
        // does not apply the same filter again.
        field->setText(m_dataController->searchFilterString());
        connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
            m_isSearching = !text.isEmpty();
            applySearchFilterString(m_isSearching ? text : QString());
        });
        connect(field, &QLineEdit::returnPressed, this, &TSFolderScopeViewController::endSearchInput);
        // Escape empties the field and gives the outline the focus.
        auto *escape = new QAction(field);
        escape->setShortcut(QKeySequence(Qt::Key_Escape));
        // With the widget context, Escape is taken only while the field itself has the focus,
        // which leaves the key free for other uses in the window.
        escape->setShortcutContext(Qt::WidgetShortcut);
        connect(escape, &QAction::triggered, this, [this, field] {
            field->clear();
            endSearchInput();
        });
        field->addAction(escape);
        item->setView(field);
        // Kept so that the menu actions can focus and clear the field. validateMenuItem enables
        // Filter File Name only while this is set.
        m_searchField = field;
        return item;
    }
    for (const FolderFilterItem &filter : FolderFilterItems) {
        if (identifier != QLatin1String(filter.identifier))
            continue;
        auto *item = new TSLWindowToolbarItem(identifier, toolbar);
        item->setText(tr(filter.label));
        item->setTarget(this);
        item->setActionName("filterAction");
        TSSetMenuItemTag(item, filter.tag);
        item->setProperty(FolderFilterToolbarItemProperty, true);
        item->setToolTip(tr(filter.toolTip));
        item->setIcon(TSLSymbolImage::iconForSymbol(QString::fromLatin1(filter.symbol)));
        item->setCheckable(true);
        // Must come last: validateToolbarItem reads the property, tag and text set above, and it
        // sets the check mark, which needs a checkable item. It also replaces the table's tooltip,
        // except during a copy, when it returns before reaching that step.
        item->setEnabled(validateToolbarItem(item));
        return item;
    }
    return nullptr;
}

// Toolbar counterpart of validateMenuItem. While a copy runs it returns early and leaves check
// mark and tooltip as they were. The search item lacks the filter property and is otherwise
// enabled.
bool TSFolderScopeViewController::validateToolbarItem(QAction *item)
{
    if (isCopying())
        return false;
    if (!item->property(FolderFilterToolbarItemProperty).toBool())
        return true;
    const qint64 tag = TSMenuItemTag(item);
    const quint64 count = countOfUnfilteredDataMatchingFilterType(tag);
    // A filter with no matching items is shown unchecked even if its bit is set. The bit itself
    // stays in the filter, so the button is checked again once items turn up.
    item->setChecked(count != 0 && (m_dataController->filterType() & tag));
    // With the text Equal and 12 matching items the tooltip becomes "Equal (12)".
    const QString toolTip = QStringLiteral("%1 (%2)").arg(item->text()).arg(count);
    if (item->toolTip() != toolTip)
        item->setToolTip(toolTip);
    return count != 0;
}
