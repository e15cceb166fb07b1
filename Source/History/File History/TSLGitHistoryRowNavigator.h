#pragma once

#include "TSLGitHistoryTableEntry.h"
#include "TSLGitHistoryTableModel.h"

#include <QList>

// The rows that stepping through a file history walks: the rows with an
// entry or a commit above or below a row, and whether the rows shown in A,
// in B or in both can move up (newer) or down (older). Made by the panel for
// one question over its rows as they are; any thread.
class TSLGitHistoryRowNavigator
{
public:
    TSLGitHistoryRowNavigator(const QList<TSLGitHistoryTableModel::Row> &rows,
                              const TSLGitHistoryViewSelection &selection);

    int topRowWithEntry() const;
    // -1 when there is none.
    int rowWithEntryBeforeRow(int row) const;
    int rowWithEntryAfterRow(int row) const;
    int rowWithCommitAfterRow(int row) const;
    bool canMoveSelectionABUp() const;
    bool canMoveSelectionABDown() const;
    bool canMoveSelectionAUp() const;
    bool canMoveSelectionADown() const;
    bool canMoveSelectionBUp() const;
    bool canMoveSelectionBDown() const;

private:
    int rowCount() const { return int(m_rows.size()); }
    bool hasEntry(int row) const;

    QList<TSLGitHistoryTableModel::Row> m_rows;
    int m_rowA;
    int m_rowB;
};
