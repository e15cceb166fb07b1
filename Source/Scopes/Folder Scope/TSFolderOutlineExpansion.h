#pragma once

#include "TSFolderExpansionState.h"
#include "TSFolderScopeRowData.h"

#include <QObject>
#include <QTimer>

#include <memory>

class TSFolderViewController;

// Which folders a side's outline shows open: snapshots and restores them,
// opens the changed ones (at once, or a slice at a time so that the window
// answers while a large comparison opens), closes the unchanged ones, and
// opens or closes everything. Opening and closing reach the other side's
// outline of the same rows. Owned by the folder view controller whose
// outline it opens; main thread only.
class TSFolderOutlineExpansion : public QObject
{
    Q_OBJECT

public:
    explicit TSFolderOutlineExpansion(TSFolderViewController &side);

    std::shared_ptr<TSFolderExpansionState> generateExpansionStateSnapshot();
    void restoreExpansionState(const std::shared_ptr<TSFolderExpansionState> &state);
    bool isOutlineViewExpandedForRowItem(const TSFolderScopeRowData *row);
    void expandChangedItems();
    // The same a slice of rows at a time, each within ExpansionSliceMilliseconds
    // (or ExpansionSliceRows rows opened) and the next after the events
    // waiting. Any other expansion or collapse asked for drops the slices
    // still to come, and so does a reload: the rows they would open may be
    // gone or shown under a search.
    void expandChangedItemsInSlices();
    void stopExpandingInSlices();
    // Every folder open, as a search shows its results.
    void expandAllItemsForSearch();
    // True while the program opens folders by itself (a slice, or a search's
    // results): not the user's choice to remember.
    bool isExpandingByItself() const { return m_expandingByItself; }
    static constexpr int ExpansionSliceMilliseconds = 30;
    static constexpr qsizetype ExpansionSliceRows = 2000;
    void collapseUnchangedItems();
    void expandAllItems();
    void collapseAllItems();

private:
    void expandOrCollapseFolderRows(bool expand, bool (*applies)(const TSFolderScopeRowData &));
    void setRowExpanded(const TSFolderScopeRowData *row, bool expanded);
    void expandNextSlice();

    TSFolderViewController &m_side;
    // The rows level by level, and the next to look at, while changed folders open in slices.
    TSFolderScopeRowData::Rows m_rowsToExpand;
    qsizetype m_nextRowToExpand = 0;
    QTimer m_sliceTimer;
    bool m_expandingByItself = false;
};
