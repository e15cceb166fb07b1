#include "TSFolderOutlineExpansion.h"

#include "TSFolderOutlineModel.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeDataSource.h"
#include "TSFolderViewController.h"
#include "TSLOutlineViewSyncScrollingController.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>

TSFolderOutlineExpansion::TSFolderOutlineExpansion(TSFolderViewController &side)
    : QObject(&side)
    , m_side(side)
{
    m_sliceTimer.setSingleShot(true);
    connect(&m_sliceTimer, &QTimer::timeout, this, &TSFolderOutlineExpansion::expandNextSlice);
}

// Only folders the outline has read can be expanded: the rest of a large
// tree is passed over without reading it or making its keys.
std::shared_ptr<TSFolderExpansionState> TSFolderOutlineExpansion::generateExpansionStateSnapshot()
{
    auto state = std::make_shared<TSFolderExpansionState>();
    if (!m_side.dataSource() || !m_side.outlineModel())
        return state;
    const TSFolderOutlineView *outline = m_side.outlineView();
    for (const auto &row : m_side.dataSource()->flatUnfilteredContents()) {
        if (!row->isRepresentingDirectory())
            continue;
        const QModelIndex index = m_side.outlineModel()->indexForReadRowItem(row.get());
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

void TSFolderOutlineExpansion::setRowExpanded(const TSFolderScopeRowData *row, bool expanded)
{
    TSFolderOutlineView *outline = m_side.outlineView();
    if (expanded) {
        // Only a shown row opens: the other side mirrors what this one shows.
        const QModelIndex index = shownIndex(m_side.outlineModel(), *outline, row);
        if (index.isValid())
            outline->expand(index);
        return;
    }
    // A hidden row closes too, in every outline, so that it is closed when its parent opens again.
    const QModelIndex index = m_side.outlineModel() ? m_side.outlineModel()->indexForReadRowItem(row) : QModelIndex();
    if (!index.isValid())
        return;
    for (QTreeView *each : outlinesOfSameRows(outline, m_side.syncController()))
        each->collapse(index);
}

void TSFolderOutlineExpansion::restoreExpansionState(const std::shared_ptr<TSFolderExpansionState> &state)
{
    stopExpandingInSlices();
    if (!state || !m_side.dataSource())
        return;
    state->setRestoring(true);
    // Level by level: a parent opens before its children are looked for. Files never expand.
    for (const auto &row : m_side.dataSource()->flatUnfilteredContents()) {
        if (row->isRepresentingDirectory())
            setRowExpanded(row.get(), state->isExpandedForRowItem(row.get()));
    }
    state->setRestoring(false);
}

bool TSFolderOutlineExpansion::isOutlineViewExpandedForRowItem(const TSFolderScopeRowData *row)
{
    if (!row || !m_side.outlineModel())
        return false;
    const QModelIndex index = m_side.outlineModel()->indexForReadRowItem(row);
    return index.isValid() && m_side.outlineView()->isExpanded(index);
}

void TSFolderOutlineExpansion::expandOrCollapseFolderRows(bool expand, bool (*applies)(const TSFolderScopeRowData &))
{
    if (!m_side.dataSource())
        return;
    for (const auto &row : m_side.dataSource()->flatUnfilteredContents()) {
        if (row->isRepresentingDirectory() && applies(*row))
            setRowExpanded(row.get(), expand);
    }
}

static bool isChangedFolder(const TSFolderScopeRowData &row)
{
    return row.isRepresentingDirectory() && row.type() == TSFileSystemItemDiffTypeDifferent;
}

void TSFolderOutlineExpansion::expandChangedItems()
{
    expandOrCollapseFolderRows(true, [](const TSFolderScopeRowData &row) { return isChangedFolder(row); });
}

void TSFolderOutlineExpansion::expandChangedItemsInSlices()
{
    stopExpandingInSlices();
    if (!m_side.dataSource())
        return;
    m_rowsToExpand = m_side.dataSource()->flatUnfilteredContents();
    m_nextRowToExpand = 0;
    expandNextSlice();
}

// Level by level, as expandChangedItems(): a folder whose parent did not
// open (or that the user closed meanwhile) stays closed. Right after a
// reload the outlines lay out what opens only when they next paint, so a
// slice also ends once it has opened ExpansionSliceRows rows: that layout
// then stays within a slice's time too.
void TSFolderOutlineExpansion::expandNextSlice()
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
            m_sliceTimer.start(0);
            return;
        }
    }
    stopExpandingInSlices();
}

void TSFolderOutlineExpansion::stopExpandingInSlices()
{
    m_sliceTimer.stop();
    m_rowsToExpand.clear();
    m_nextRowToExpand = 0;
}

void TSFolderOutlineExpansion::collapseUnchangedItems()
{
    // A folder on one side only counts as unchanged here: there is nothing inside to compare.
    expandOrCollapseFolderRows(false, [](const TSFolderScopeRowData &row) {
        const TSFileSystemItemDiffType type = row.type();
        return type == TSFileSystemItemDiffTypeEqual || type == TSFileSystemItemDiffTypeInsert
            || type == TSFileSystemItemDiffTypeDelete;
    });
}

void TSFolderOutlineExpansion::expandAllItems()
{
    stopExpandingInSlices();
    for (QTreeView *outline : outlinesOfSameRows(m_side.outlineView(), m_side.syncController()))
        outline->expandAll();
}

void TSFolderOutlineExpansion::expandAllItemsForSearch()
{
    const QScopedValueRollback byItself(m_expandingByItself, true);
    expandAllItems();
}

void TSFolderOutlineExpansion::collapseAllItems()
{
    for (QTreeView *outline : outlinesOfSameRows(m_side.outlineView(), m_side.syncController()))
        outline->collapseAll();
}
