/*
 * Builds the context menu of one outline and decides which rows its commands act on. The menu is
 * made once from a static table; each time it is prepared, the tail after a tagged separator is
 * rebuilt for the current rows and the named items are validated afresh. A triggered item sends
 * its action name to the side's controller.
 */
#include "TSFolderSideContextMenu.h"

#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineView.h"
#include "TSFolderViewController.h"
#include "TSLFileURLMenuEntries.h"
#include "TSLResponderChain.h"
#include "TSMenuItemRow.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>

namespace {

// The context menu's fixed items; a row without a title is a separator.
const TSMenuItemRow FolderSideContextMenuRows[] = {
    {"Copy A to B", "arrowtriangle.right.fill", 0, "menuActionCopyRight", {}},
    {"Clone A to B", "Folder/arrowtriangle.right.fill.and.outline", 0, "menuActionCloneRight", {}},
    {"Copy B to A", "arrowtriangle.left.fill", 0, "menuActionCopyLeft", {}},
    {"Clone B to A", "Folder/arrowtriangle.left.fill.and.outline", 0, "menuActionCloneLeft", {}},
    {"Reset Choice", "xmark.circle", 0, "menuActionChooseNone", {}},
    {nullptr, nullptr, 0, nullptr, {}},
    {"Compare Selected Items", "rectangle.badge.plus", 0, "menuActionNewComparison", {}},
    {"Open Containing Folder", "arrow.up.folder", 0, "menuActionOpenContainingFolder", {}},
    {"Copy File Name", "", 0, "menuActionCopyFileName", {}},
    {nullptr, nullptr, 0, nullptr, {}},
    {"Quick Look", "eye", 0, "quickLookSelection", {}},
    {nullptr, nullptr, 0, nullptr, {}},
    {"Expand All Folders", "", 0, "expandAll", {}},
    {"Collapse All Folders", "", 0, "collapseAll", {}},
    {"Expand Folders with Changes", "", 0, "expandChanges", {}},
    {"Collapse Folders without Changes", "", 0, "collapseUnchanged", {}},
};

} // namespace

TSFolderSideContextMenu::TSFolderSideContextMenu(TSFolderViewController &side)
    : m_side(side)
{
}

QByteArray TSFolderSideContextMenu::actionOf(const QAction *item)
{
    return item->property(TSLActionPropertyName).toByteArray();
}

QList<int> TSFolderSideContextMenu::rowIndexes()
{
    TSFolderOutlineView *outline = m_side.outlineView();
    const QModelIndexList shown = outline->visibleRows();
    QList<int> selected;
    // The indexes returned are positions in visibleRows(), not model row numbers, which start
    // again under each parent; hence the selection is asked with both row and parent.
    for (int row = 0; row < shown.size(); ++row) {
        if (outline->selectionModel()->isRowSelected(shown[row].row(), shown[row].parent()))
            selected << row;
    }
    // With positions 2 and 3 selected, a click on 5 selects 5 and gives {5}, a click on 3 gives
    // {2, 3}, and a negative clicked row leaves the selection as it is.
    const int clicked = outline->clickedRow();
    if (clicked >= 0 && clicked < shown.size() && !selected.contains(clicked)) {
        m_side.selectSingleRow(clicked, shown);
        return {clicked};
    }
    return selected;
}

TSFolderScopeRowData::Rows TSFolderSideContextMenu::rows()
{
    // rowIndexes() can change the selection, so it runs first. The result may hold fewer rows than
    // indexes, since an index without a row item is skipped.
    const QList<int> indexes = rowIndexes();
    const QModelIndexList shown = m_side.outlineView()->visibleRows();
    TSFolderOutlineModel *model = m_side.outlineModel();
    TSFolderScopeRowData::Rows applied;
    for (int index : indexes) {
        if (auto row = model ? model->sharedRowItem(shown[index]) : nullptr)
            applied << std::move(row);
    }
    return applied;
}

QMenu *TSFolderSideContextMenu::menu()
{
    // m_menu is a QPointer: when the outline, its parent, destroys the menu, it turns null and the
    // next call builds a new one.
    if (m_menu)
        return m_menu;
    m_menu = new QMenu(m_side.outlineView());
    for (const TSMenuItemRow &row : FolderSideContextMenuRows) {
        if (!row.title) {
            m_menu->addSeparator();
            continue;
        }
        QAction *item = TSNewMenuItem(row);
        item->setParent(m_menu);
        QObject::connect(item, &QAction::triggered, &m_side,
                         [this, item] { sendAction(actionOf(item), &m_side, item); });
        m_menu->addAction(item);
    }
    TSSetMenuItemTag(m_menu->addSeparator(), FileEntriesMenuItemTag);
    return m_menu;
}

QMenu *TSFolderSideContextMenu::prepared()
{
    QMenu *menu = this->menu();
    // File entries come first: working them out may move the selection to the clicked row, and
    // validation then runs with that selection in place.
    updateFileEntries(menu);
    for (QAction *item : menu->actions()) {
        if (!actionOf(item).isEmpty())
            item->setEnabled(m_side.validateMenuItem(item));
    }
    return menu;
}

void TSFolderSideContextMenu::updateFileEntries(QMenu *menu)
{
    const QList<QAction *> items = menu->actions();
    qsizetype anchor = -1;
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (TSMenuItemTag(items[index]) == FileEntriesMenuItemTag)
            anchor = index;
    }
    // The list is a snapshot, so removals do not shift the indexes. removeAction() only detaches
    // an entry; those the menu owns are deleted too, or each showing would leave more of them
    // behind.
    for (qsizetype index = anchor + 1; index < items.size(); ++index) {
        menu->removeAction(items[index]);
        if (items[index]->parent() == menu)
            items[index]->deleteLater();
    }
    const TSFolderScopeRowData::Rows applied = rows();
    if (applied.size() != 1)
        return;
    const QUrl url = TSFolderViewController::itemURLForRow(*applied.first(), m_side.position());
    if (url.isLocalFile())
        menu->addActions(defaultMenuEntries(url, menu));
}

QString TSFolderSideContextMenu::arrowSymbol(int direction, TSFolderMergeChoice possibility)
{
    const QString side = direction == 2 ? QStringLiteral("left") : QStringLiteral("right");
    // For direction 1 the mask is 0xF11 and the wanted value 0x111: possibility 0x113 gives 0x111
    // and the filled arrow, while 0x313 gives 0x311 and the name without ".fill".
    const TSFolderMergeChoice mask = 0xF10 | TSFolderMergeChoice(direction);
    const bool onlyPlainFiles = (possibility & mask) == (0x110 | TSFolderMergeChoice(direction));
    return QStringLiteral("arrowtriangle.%1%2").arg(side, onlyPlainFiles ? QStringLiteral(".fill") : QString());
}
