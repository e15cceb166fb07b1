/*
 * Handles expansion commands, row selection and stepping from change to change in a folder side's
 * outline. Stepping works on the flat list of visible rows: it finds the first selected row,
 * searches away from it for a row whose type counts as a change, and selects that row alone. When
 * the search runs out, the wrap-around preference decides whether it goes on from the other end.
 * Positions in that flat list are valid only for the list they were taken from, so each step
 * fetches it once and passes it along.
 */
#include "TSFolderViewController.h"

#include "TSFolderOutlineExpansion.h"

#include "PLUserDefaults.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeDataSource.h"
#include "TSLOutlineViewSyncScrollingController.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QScopedValueRollback>

#include <algorithm>

void TSFolderViewController::expandChanges(QObject *)
{
    // An expansion still running in slices is stopped first, as in the other three commands, so
    // that it doesn't work against the new state.
    m_expansion->stopExpandingInSlices();
    m_expansion->expandChangedItems();
}

void TSFolderViewController::collapseUnchanged(QObject *)
{
    m_expansion->stopExpandingInSlices();
    m_expansion->collapseUnchangedItems();
}

void TSFolderViewController::expandAll(QObject *)
{
    m_expansion->stopExpandingInSlices();
    m_expansion->expandAllItems();
}

void TSFolderViewController::collapseAll(QObject *)
{
    m_expansion->stopExpandingInSlices();
    m_expansion->collapseAllItems();
}

TSFolderScopeRowData::Rows TSFolderViewController::selectedRowItems()
{
    if (!m_outlineModel)
        return {};
    TSFolderScopeRowData::Rows rows;
    // Rows come in shown order, and an index without a row item is skipped.
    for (const QModelIndex &index : outlineView()->selectedRowsInShownOrder()) {
        if (auto row = m_outlineModel->sharedRowItem(index))
            rows.append(std::move(row));
    }
    return rows;
}

void TSFolderViewController::setSelectedRowItems(const TSFolderScopeRowData::Rows &rows)
{
    TSFolderOutlineView *outline = outlineView();
    if (!outline->selectionModel())
        return;
    // Rows that have no shown index are dropped. The rest are applied in one call, which replaces
    // the old selection; an empty list clears it.
    QItemSelection selection;
    for (const auto &row : rows) {
        const QModelIndex index = shownIndex(m_outlineModel, *outline, row.get());
        if (index.isValid())
            selection.select(index, index);
    }
    outline->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TSFolderViewController::checkType(qint64 type)
{
    return type == TSFileSystemItemDiffTypeDifferent || type == TSFileSystemItemDiffTypeInsert
        || type == TSFileSystemItemDiffTypeDelete;
}

bool TSFolderViewController::checkIndex(const QModelIndex &index) const
{
    const TSFolderScopeRowData *row = m_outlineModel ? m_outlineModel->rowItem(index) : nullptr;
    if (!row)
        return false;
    // Side A's type decides whenever A is present; side B is consulted only for rows without A.
    if (row->displayRepA())
        return checkType(row->displayRepA()->type());
    if (row->displayRepB())
        return checkType(row->displayRepB()->type());
    return false;
}

TSFolderScopeRowData *TSFolderViewController::rowItemAtRow(int row, const QModelIndexList &rows) const
{
    if (!m_outlineModel || row < 0 || row >= rows.size())
        return nullptr;
    return m_outlineModel->rowItem(rows[row]);
}

bool TSFolderViewController::hasPreviousChange()
{
    // One changed row anywhere among the visible ones is enough. The selection plays no part, so
    // hasNextChange can share the answer.
    const QModelIndexList rows = outlineView()->visibleRows();
    return std::any_of(rows.begin(), rows.end(), [this](const QModelIndex &index) { return checkIndex(index); });
}

bool TSFolderViewController::hasNextChange()
{
    return hasPreviousChange();
}

// The row must be a valid position in rows, as it isn't checked here. Setting the current index
// with NoUpdate moves the keyboard focus without altering the selection just made.
void TSFolderViewController::selectSingleRow(int row, const QModelIndexList &rows)
{
    TSFolderOutlineView *outline = outlineView();
    outline->selectionModel()->select(rows[row], QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    outline->selectionModel()->setCurrentIndex(rows[row], QItemSelectionModel::NoUpdate);
    outline->scrollTo(rows[row]);
}

// The first selected row among the shown rows; -1 when nothing is selected.
static int firstSelectedRow(const TSFolderOutlineView &outline, const QModelIndexList &rows)
{
    const QItemSelectionModel *selection = outline.selectionModel();
    for (int row = 0; row < rows.size(); ++row) {
        // isRowSelected wants the row number under its parent, not the position in the flat list:
        // the sixth shown row may be row 0 of its folder.
        if (selection && selection->isRowSelected(rows[row].row(), rows[row].parent()))
            return row;
    }
    return -1;
}

// Both ends are included and their order sets the direction: from 4 to 2 tests rows 4, 3 and 2. An
// empty range can't be expressed, so callers must rule it out.
int TSFolderViewController::changedRowBetween(const QModelIndexList &rows, int from, int to) const
{
    const int step = from <= to ? 1 : -1;
    for (int row = from; row != to + step; row += step) {
        if (row >= 0 && row < rows.size() && checkIndex(rows[row]))
            return row;
    }
    return -1;
}

// Returns true only when the search wrapped to a changed row above the selection. With 10 rows and
// row 4 selected first, it tries 5 to 9, then 0 to 3.
bool TSFolderViewController::selectNextChange()
{
    const bool wrap = PLUserDefaults::standardUserDefaults().boolForKey(WrapAroundKey);
    const QModelIndexList rows = outlineView()->visibleRows();
    const int count = int(rows.size());
    if (count == 0)
        return false;
    const int first = firstSelectedRow(*outlineView(), rows);
    // Without a selection first is -1 and the search starts at row 0. The guard matters on the
    // last row: from 10 to 9 would run backwards and find row 9 itself.
    int found = first + 1 < count ? changedRowBetween(rows, first + 1, count - 1) : -1;
    bool wrapped = false;
    if (found < 0 && first >= 0 && wrap) {
        found = first > 0 ? changedRowBetween(rows, 0, first - 1) : -1;
        wrapped = found >= 0;
        // Nothing else changed: the selection shrinks to its first row.
        if (!wrapped)
            found = first;
    }
    if (found >= 0)
        selectSingleRow(found, rows);
    return wrapped;
}

bool TSFolderViewController::selectPreviousChange()
{
    const bool wrap = PLUserDefaults::standardUserDefaults().boolForKey(WrapAroundKey);
    const QModelIndexList rows = outlineView()->visibleRows();
    const int count = int(rows.size());
    if (count == 0)
        return false;
    const int first = firstSelectedRow(*outlineView(), rows);
    // Without a selection the search starts at the bottom row. With row 4 of 10 selected first, it
    // tries 3 to 0, then, if wrapping, 9 to 5.
    const int start = first >= 0 ? first : count;
    const int found = start > 0 ? changedRowBetween(rows, start - 1, 0) : -1;
    if (found >= 0) {
        selectSingleRow(found, rows);
        return false;
    }
    if (first < 0 || !wrap)
        return false;
    const int last = first + 1 < count ? changedRowBetween(rows, count - 1, first + 1) : -1;
    // When no other change is found, the selection shrinks to its first row and the result is
    // false.
    selectSingleRow(last >= 0 ? last : first, rows);
    return last >= 0;
}
