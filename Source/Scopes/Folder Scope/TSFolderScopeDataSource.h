#pragma once

#include "TSFolderMergeChoice.h"
#include "TSFolderScopeRowData.h"

#include <memory>

class TSFolderScopeDataControllerDelegate;

// How the folder outlines read a comparison: the filtered top-level rows in
// the order both sides show them (each row's children are its contents),
// counts per side, merge choices and their staging, whether the differences are there, the flattened rows for
// expansion and stepping, and the sort. The folder scope data controller is
// the one implementation; tests supply others. Main thread only.
class TSFolderScopeDataSource
{
public:
    virtual ~TSFolderScopeDataSource() = default;

    virtual qsizetype rootRowCount() const = 0;
    // Null beyond the end.
    virtual std::shared_ptr<TSFolderScopeRowData> rowDataForRootRow(qsizetype row) const = 0;
    // Unfiltered top-level rows with an item on side A (B).
    virtual quint64 rowCountA() const = 0;
    virtual quint64 rowCountB() const = 0;
    // The current state has data for both sides.
    virtual bool needsDiffs() const = 0;
    // The current state's difference data has folder differences.
    virtual bool hasDiffs() const = 0;
    // Every row, hidden ones too, level by level.
    virtual TSFolderScopeRowData::Rows flatUnfilteredContents() = 0;
    // Some top-level row is a folder on either side.
    virtual bool hasFolders() const = 0;
    // 0 name, 1 size, 2 date.
    virtual qint64 sortType() const = 0;
    virtual bool sortAscending() const = 0;
    // Sorts by the type on the side (0 A, 1 B); the current type again reverses the direction.
    virtual void setSortType(qint64 sortType, qint64 sortSelection) = 0;
    // What may be staged for a row, what is staged (or derived) for it, and staging.
    virtual TSFolderMergeChoice mergePossibilityForRowItem(const TSFolderScopeRowData *row) const = 0;
    virtual TSFolderMergeChoice mergeChoiceForRowItem(const TSFolderScopeRowData *row) const = 0;
    virtual void stageMergeChoice(TSFolderMergeChoice choice, const TSFolderScopeRowData::Rows &rows) = 0;
    // The rows' possibilities (and staged choices) joined bit by bit.
    virtual TSFolderMergeChoice
    combinedPermissiveMergePossibilityForRowItems(const TSFolderScopeRowData::Rows &rows) const
    {
        TSFolderMergeChoice combined = 0;
        for (const auto &row : rows)
            combined |= mergePossibilityForRowItem(row.get());
        return combined;
    }
    virtual TSFolderMergeChoice combinedMergeChoiceForRowItems(const TSFolderScopeRowData::Rows &rows) const
    {
        TSFolderMergeChoice combined = 0;
        for (const auto &row : rows)
            combined |= mergeChoiceForRowItem(row.get());
        return combined;
    }
    // The folder scope view controller; null when none is set.
    virtual TSFolderScopeDataControllerDelegate *delegate() const = 0;
};
