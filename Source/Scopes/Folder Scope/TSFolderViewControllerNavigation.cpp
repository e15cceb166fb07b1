#include "TSFolderViewController.h"

#include "PLUserDefaults.h"
#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeDataSource.h"
#include "TSLOutlineViewSyncScrollingController.h"

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QScopedValueRollback>

#include <algorithm>

// Only folders the outline has read can be expanded: the rest of a large
// tree is passed over without reading it or making its keys.
std::shared_ptr<TSFolderExpansionState> TSFolderViewController::generateExpansionStateSnapshot()
{
    auto state = std::make_shared<TSFolderExpansionState>();
    if (!m_dataSource || !m_outlineModel)
        return state;
    const TSFolderOutlineView *outline = outlineView();
    for (const auto &row : m_dataSource->flatUnfilteredContents()) {
        if (!row->isRepresentingDirectory())
            continue;
        const QModelIndex index = m_outlineModel->indexForReadRowItem(row.get());
        if (index.isValid() && outline->isExpanded(index))
            state->setExpanded(true, row.get());
    }
    return state;
}

// The row's index when the outline shows it (its parents expanded); invalid otherwise.
static QModelIndex shownIndex(const TSFolderOutlineModel *model, const TSFolderOutlineView &outline,
                              const TSFolderScopeRowData *row)
{
    const QModelIndex index = model ? model->indexForRowItem(row) : QModelIndex();
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
        if (!outline.isExpanded(parent))
            return {};
    }
    return index;
}

// Every outline of the same rows: changes to rows they do not show, or to the whole tree, are not mirrored.
static QList<QTreeView *> outlinesOfSameRows(TSFolderOutlineView *outline, TSLOutlineViewSyncScrollingController *sync)
{
    QList<QTreeView *> outlines{outline};
    if (!sync)
        return outlines;
    for (QTreeView *other : sync->syncedOutlineViews()) {
        if (other != outline && other->model() == outline->model())
            outlines << other;
    }
    return outlines;
}

void TSFolderViewController::setRowExpanded(const TSFolderScopeRowData *row, bool expanded)
{
    TSFolderOutlineView *outline = outlineView();
    if (expanded) {
        // Only a shown row opens: the other side mirrors what this one shows.
        const QModelIndex index = shownIndex(m_outlineModel, *outline, row);
        if (index.isValid())
            outline->expand(index);
        return;
    }
    // A hidden row closes too, in every outline, so that it is closed when its parent opens again.
    const QModelIndex index = m_outlineModel ? m_outlineModel->indexForReadRowItem(row) : QModelIndex();
    if (!index.isValid())
        return;
    for (QTreeView *each : outlinesOfSameRows(outline, m_syncController))
        each->collapse(index);
}

void TSFolderViewController::restoreExpansionState(const std::shared_ptr<TSFolderExpansionState> &state)
{
    stopExpandingInSlices();
    if (!state || !m_dataSource)
        return;
    state->setRestoring(true);
    // Level by level: a parent opens before its children are looked for. Files never expand.
    for (const auto &row : m_dataSource->flatUnfilteredContents()) {
        if (row->isRepresentingDirectory())
            setRowExpanded(row.get(), state->isExpandedForRowItem(row.get()));
    }
    state->setRestoring(false);
}

bool TSFolderViewController::isOutlineViewExpandedForRowItem(const TSFolderScopeRowData *row)
{
    if (!row || !m_outlineModel)
        return false;
    const QModelIndex index = m_outlineModel->indexForReadRowItem(row);
    return index.isValid() && outlineView()->isExpanded(index);
}

void TSFolderViewController::expandOrCollapseFolderRows(bool expand, bool (*applies)(const TSFolderScopeRowData &))
{
    if (!m_dataSource)
        return;
    for (const auto &row : m_dataSource->flatUnfilteredContents()) {
        if (row->isRepresentingDirectory() && applies(*row))
            setRowExpanded(row.get(), expand);
    }
}

static bool isChangedFolder(const TSFolderScopeRowData &row)
{
    return row.isRepresentingDirectory() && row.type() == TSFileSystemItemDiffTypeDifferent;
}

void TSFolderViewController::expandChangedItems()
{
    expandOrCollapseFolderRows(true, [](const TSFolderScopeRowData &row) { return isChangedFolder(row); });
}

void TSFolderViewController::expandChangedItemsInSlices()
{
    stopExpandingInSlices();
    if (!m_dataSource)
        return;
    m_rowsToExpand = m_dataSource->flatUnfilteredContents();
    m_nextRowToExpand = 0;
    if (!m_expansionSliceTimer.isSingleShot()) {
        m_expansionSliceTimer.setSingleShot(true);
        connect(&m_expansionSliceTimer, &QTimer::timeout, this, &TSFolderViewController::expandNextSlice);
    }
    expandNextSlice();
}

// Level by level, as expandChangedItems(): a folder whose parent did not
// open (or that the user closed meanwhile) stays closed. Right after a
// reload the outlines lay out what opens only when they next paint, so a
// slice also ends once it has opened ExpansionSliceRows rows: that layout
// then stays within a slice's time too.
void TSFolderViewController::expandNextSlice()
{
    QElapsedTimer slice;
    slice.start();
    qsizetype openedRows = 0;
    while (m_nextRowToExpand < m_rowsToExpand.size()) {
        const TSFolderScopeRowData &row = *m_rowsToExpand.at(m_nextRowToExpand++);
        if (isChangedFolder(row)) {
            const QScopedValueRollback byItself(m_expandingByItself, true);
            setRowExpanded(&row, true);
            openedRows += row.contents().value_or(TSFolderScopeRowData::Rows()).size();
        }
        if (openedRows >= ExpansionSliceRows
            || (m_nextRowToExpand % 64 == 0 && slice.elapsed() >= ExpansionSliceMilliseconds)) {
            m_expansionSliceTimer.start(0);
            return;
        }
    }
    stopExpandingInSlices();
}

void TSFolderViewController::stopExpandingInSlices()
{
    m_expansionSliceTimer.stop();
    m_rowsToExpand.clear();
    m_nextRowToExpand = 0;
}

void TSFolderViewController::collapseUnchangedItems()
{
    // A folder on one side only counts as unchanged here: there is nothing inside to compare.
    expandOrCollapseFolderRows(false, [](const TSFolderScopeRowData &row) {
        const TSFileSystemItemDiffType type = row.type();
        return type == TSFileSystemItemDiffTypeEqual || type == TSFileSystemItemDiffTypeInsert ||
               type == TSFileSystemItemDiffTypeDelete;
    });
}

void TSFolderViewController::expandAllItems()
{
    stopExpandingInSlices();
    for (QTreeView *outline : outlinesOfSameRows(outlineView(), m_syncController))
        outline->expandAll();
}

void TSFolderViewController::expandAllItemsForSearch()
{
    const QScopedValueRollback byItself(m_expandingByItself, true);
    expandAllItems();
}

void TSFolderViewController::collapseAllItems()
{
    for (QTreeView *outline : outlinesOfSameRows(outlineView(), m_syncController))
        outline->collapseAll();
}

void TSFolderViewController::expandChanges(QObject *)
{
    stopExpandingInSlices();
    expandChangedItems();
}

void TSFolderViewController::collapseUnchanged(QObject *)
{
    stopExpandingInSlices();
    collapseUnchangedItems();
}

void TSFolderViewController::expandAll(QObject *)
{
    stopExpandingInSlices();
    expandAllItems();
}

void TSFolderViewController::collapseAll(QObject *)
{
    stopExpandingInSlices();
    collapseAllItems();
}

TSFolderScopeRowData::Rows TSFolderViewController::selectedRowItems()
{
    if (!m_outlineModel)
        return {};
    TSFolderScopeRowData::Rows rows;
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
    return type == TSFileSystemItemDiffTypeDifferent || type == TSFileSystemItemDiffTypeInsert ||
           type == TSFileSystemItemDiffTypeDelete;
}

bool TSFolderViewController::checkIndex(const QModelIndex &index) const
{
    const TSFolderScopeRowData *row = m_outlineModel ? m_outlineModel->rowItem(index) : nullptr;
    if (!row)
        return false;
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
    const QModelIndexList rows = outlineView()->visibleRows();
    return std::any_of(rows.begin(), rows.end(), [this](const QModelIndex &index) { return checkIndex(index); });
}

bool TSFolderViewController::hasNextChange()
{
    return hasPreviousChange();
}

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
        if (selection && selection->isRowSelected(rows[row].row(), rows[row].parent()))
            return row;
    }
    return -1;
}

int TSFolderViewController::changedRowBetween(const QModelIndexList &rows, int from, int to) const
{
    const int step = from <= to ? 1 : -1;
    for (int row = from; row != to + step; row += step) {
        if (row >= 0 && row < rows.size() && checkIndex(rows[row]))
            return row;
    }
    return -1;
}

bool TSFolderViewController::selectNextChange()
{
    const bool wrap = PLUserDefaults::standardUserDefaults().boolForKey(WrapAroundKey);
    const QModelIndexList rows = outlineView()->visibleRows();
    const int count = int(rows.size());
    if (count == 0)
        return false;
    const int first = firstSelectedRow(*outlineView(), rows);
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
    const int start = first >= 0 ? first : count;
    const int found = start > 0 ? changedRowBetween(rows, start - 1, 0) : -1;
    if (found >= 0) {
        selectSingleRow(found, rows);
        return false;
    }
    if (first < 0 || !wrap)
        return false;
    const int last = first + 1 < count ? changedRowBetween(rows, count - 1, first + 1) : -1;
    selectSingleRow(last >= 0 ? last : first, rows);
    return last >= 0;
}
