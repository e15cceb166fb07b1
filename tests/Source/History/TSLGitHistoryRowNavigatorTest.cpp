/*
 * Checks how rows of a history list are stepped through when some of them are date headers or the
 * working copy. A layout string is turned into table rows, a navigator is built from those rows
 * and a pair of selected row numbers, and its answers are compared with tables of expected values.
 * Row numbers grow downwards from newer to older, so "before" and "up" mean newer, and -1 stands
 * for no row.
 */
#include "TSLGitHistoryRowNavigator.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// "H" a date header, "W" the working copy, "C" a commit.
QList<TSLGitHistoryTableModel::Row> rowsFromLayout(const QString &layout)
{
    // Appends one row per character, so a position in the layout string is also the row number
    // used in the cases.
    QList<TSLGitHistoryTableModel::Row> rows;
    for (const QChar kind : layout) {
        if (kind == QLatin1Char('H')) {
            // A header is a row with a title and a null entry.
            rows.append({QStringLiteral("Today"), nullptr});
            continue;
        }
        const auto type = kind == QLatin1Char('W') ? TSLGitHistoryItem::WorkingCopy : TSLGitHistoryItem::Commit;
        rows.append({QString(),
                     TSLGitHistoryTableEntry::entryWithHistoryItem(TSLGitHistoryItem(
                         type, QUrl::fromLocalFile(QStringLiteral("/repo")), QStringLiteral("f.txt")))});
    }
    return rows;
}

TSLGitHistoryViewSelection selectionAt(qint64 rowA, qint64 rowB)
{
    TSLGitHistoryViewSelection selection;
    selection.rowA = rowA;
    selection.rowB = rowB;
    return selection;
}

// Row 0 is a header, 1 the working copy, 2 and 3 commits, 4 a header, 5 a commit.
const QString Layout = QStringLiteral("HWCCHC");

TEST(TSLGitHistoryRowNavigator, WalksEntriesAndCommitsPastHeadersAndTheWorkingCopy)
{
    const TSLGitHistoryRowNavigator rows(rowsFromLayout(Layout), selectionAt(-1, -1));
    EXPECT_EQ(rows.topRowWithEntry(), 1);
    struct Case
    {
        const char *name;
        int (TSLGitHistoryRowNavigator::*query)(int) const;
        int row;
        int expected;
    };
    const Case cases[] = {
        {"newer entry skips a header", &TSLGitHistoryRowNavigator::rowWithEntryBeforeRow, 5, 3},
        {"nothing newer than the top entry", &TSLGitHistoryRowNavigator::rowWithEntryBeforeRow, 1, -1},
        {"nothing newer than the first header", &TSLGitHistoryRowNavigator::rowWithEntryBeforeRow, 0, -1},
        {"older entry skips a header", &TSLGitHistoryRowNavigator::rowWithEntryAfterRow, 3, 5},
        {"nothing older than the last row", &TSLGitHistoryRowNavigator::rowWithEntryAfterRow, 5, -1},
        {"no row is before the top entry", &TSLGitHistoryRowNavigator::rowWithEntryAfterRow, -1, 1},
        {"older commit skips the working copy", &TSLGitHistoryRowNavigator::rowWithCommitAfterRow, 0, 2},
        {"older commit skips a header", &TSLGitHistoryRowNavigator::rowWithCommitAfterRow, 3, 5},
        {"no commit older than the last", &TSLGitHistoryRowNavigator::rowWithCommitAfterRow, 5, -1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ((rows.*row.query)(row.row), row.expected);
    }
}

TEST(TSLGitHistoryRowNavigator, SidesMoveUnlessAtAnEndOrOntoTheOtherSide)
{
    struct Case
    {
        const char *name;
        QString layout;
        qint64 rowA;
        qint64 rowB;
        // A up, A down, B up, B down, both up, both down.
        std::array<bool, 6> canMove;
    };
    // In the first case A moving down from 1 would land on B at 2, yet both may move down. In the
    // second, A at 3 skips the header at 4 and would land on B at 5. In each case the value for
    // both sides is true exactly when at least one side can move that way alone.
    const Case cases[] = {
        {"A at the top, B just below", Layout, 1, 2, {false, false, false, true, false, true}},
        {"A in the middle, B at the bottom just below", Layout, 3, 5, {true, false, false, false, true, false}},
        {"B at the top, A at the bottom: each may move towards the other",
         Layout,
         5,
         1,
         {true, false, false, true, true, true}},
        {"an empty list", QString(), -1, -1, {false, false, false, false, false, false}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const TSLGitHistoryRowNavigator rows(rowsFromLayout(row.layout), selectionAt(row.rowA, row.rowB));
        const std::array<bool, 6> canMove
            = {rows.canMoveSelectionAUp(),   rows.canMoveSelectionADown(), rows.canMoveSelectionBUp(),
               rows.canMoveSelectionBDown(), rows.canMoveSelectionABUp(),  rows.canMoveSelectionABDown()};
        EXPECT_EQ(canMove, row.canMove);
    }
}

} // namespace
