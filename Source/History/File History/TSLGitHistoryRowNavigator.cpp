/*
 * Scans a list of rows for those that hold an entry, passing over titles, and derives from the
 * scans whether A, B or the pair may step. A side may not step past the end of the list or onto
 * the other side's row. The object only answers questions; moving the sides is left to the caller.
 */
#include "TSLGitHistoryRowNavigator.h"

#include <algorithm>

TSLGitHistoryRowNavigator::TSLGitHistoryRowNavigator(const QList<TSLGitHistoryTableModel::Row> &rows,
                                                     const TSLGitHistoryViewSelection &selection)
    : m_rows(rows)
    , m_rowA(int(selection.rowA))
    , m_rowB(int(selection.rowB))
{
}

bool TSLGitHistoryRowNavigator::hasEntry(int row) const
{
    return row >= 0 && row < rowCount() && m_rows.at(row).entry;
}

int TSLGitHistoryRowNavigator::topRowWithEntry() const
{
    return rowWithEntryAfterRow(-1);
}

int TSLGitHistoryRowNavigator::rowWithEntryBeforeRow(int row) const
{
    // The clamp lets a row past the end start at the last one: with 5 rows, row 9 starts at 4.
    // Rows 0 and -1 give -1.
    for (int candidate = std::min(row, rowCount()) - 1; candidate >= 0; --candidate)
        if (hasEntry(candidate))
            return candidate;
    return -1;
}

int TSLGitHistoryRowNavigator::rowWithEntryAfterRow(int row) const
{
    // Row -1 starts at row 0, which is how topRowWithEntry() finds the first entry.
    for (int candidate = std::max(row + 1, 0); candidate < rowCount(); ++candidate)
        if (hasEntry(candidate))
            return candidate;
    return -1;
}

int TSLGitHistoryRowNavigator::rowWithCommitAfterRow(int row) const
{
    for (int candidate = std::max(row + 1, 0); candidate < rowCount(); ++candidate)
        if (hasEntry(candidate) && m_rows.at(candidate).entry->historyItem().type() == TSLGitHistoryItem::Commit)
            return candidate;
    return -1;
}

bool TSLGitHistoryRowNavigator::canMoveSelectionAUp() const
{
    // With B in row 2 and A in row 3, A cannot go up, as it would land on B.
    return m_rowA != topRowWithEntry() && rowWithEntryBeforeRow(m_rowA) != m_rowB;
}

bool TSLGitHistoryRowNavigator::canMoveSelectionADown() const
{
    return m_rowA != rowCount() - 1 && rowWithEntryAfterRow(m_rowA) != m_rowB;
}

bool TSLGitHistoryRowNavigator::canMoveSelectionBUp() const
{
    return m_rowB != topRowWithEntry() && rowWithEntryBeforeRow(m_rowB) != m_rowA;
}

bool TSLGitHistoryRowNavigator::canMoveSelectionBDown() const
{
    return m_rowB != rowCount() - 1 && rowWithEntryAfterRow(m_rowB) != m_rowA;
}

bool TSLGitHistoryRowNavigator::canMoveSelectionABUp() const
{
    // The pair is stopped only when one side is at the top and the other would land there. With
    // entries in rows 1 to 4, A in 1 and B in 2 cannot move up, but A in 1 and B in 4 can.
    const int top = topRowWithEntry();
    return !(m_rowA == top && rowWithEntryBeforeRow(m_rowB) == top)
        && !(m_rowB == top && rowWithEntryBeforeRow(m_rowA) == top);
}

bool TSLGitHistoryRowNavigator::canMoveSelectionABDown() const
{
    const int last = rowCount() - 1;
    return !(m_rowA == last && rowWithEntryAfterRow(m_rowB) == last)
        && !(m_rowB == last && rowWithEntryAfterRow(m_rowA) == last);
}
