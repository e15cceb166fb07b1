/*
 * Checks the cleaner's steps on lists of diffs: sorting, joining neighbours of one type, turning a
 * mixed run of inserts and deletes into one of each, and filling the unchanged stretches with
 * equalities. Each diff is written as a type, a range in A and a range in B. An insert has an
 * empty A range and a delete an empty B range, and these empty ranges still carry a position,
 * which has to move when diffs are reordered or joined.
 */
#include "VLTextDiffCleaner.h"
#include "TSTestDiffs.h"

#include <gtest/gtest.h>

TEST(VLTextDiffCleaner, ReorderIsStableAndPutsInsertsFirst)
{
    const VLTextDiff equal = diff(E, {4, 0}, {4, 0});
    const VLTextDiff insert = diff(I, {4, 0}, {4, 2});
    const VLTextDiff remove = diff(D, {4, 1}, {6, 0});
    const VLTextDiff early = diff(D, {1, 1}, {1, 0});
    // The diff at A1 comes first by position. The other two both start at A4, where the insert
    // goes ahead of the delete although it came later in the input.
    EXPECT_EQ(VLTextDiffCleaner::reorderDiffs({remove, insert, early}), (VLTextDiffList{early, insert, remove}));
    // An insertion and the equality that follows it at the same place compare the same and keep their order.
    EXPECT_EQ(VLTextDiffCleaner::reorderDiffs({insert, equal, early}), (VLTextDiffList{early, insert, equal}));
}

TEST(VLTextDiffCleaner, MergeJoinsOnlyAdjoiningRunsOfOneType)
{
    VLTextDiff single = diff(D, {3, 2}, {1, 0});
    single.setString("xy");
    single.setChange(true);
    const VLTextDiffList merged = VLTextDiffCleaner::mergeConsecutiveDiffs({single});
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0], diff(D, {3, 2}, {1, 0}));
    // Even a diff with nothing to join to comes back without its text, so text must be set after
    // this step, not before.
    EXPECT_TRUE(merged[0].string().isNull());

    // The first insert ends at B 2+3=5, where the second begins, so they become B{2, 4}. In the
    // next case the second begins at 6, and the one element between them keeps them apart.
    EXPECT_EQ(VLTextDiffCleaner::mergeConsecutiveDiffs({diff(I, {5, 0}, {2, 3}), diff(I, {5, 0}, {5, 1})}),
              (VLTextDiffList{diff(I, {5, 0}, {2, 4})}));
    const VLTextDiffList apart{diff(I, {5, 0}, {2, 3}), diff(I, {5, 0}, {6, 1})};
    EXPECT_EQ(VLTextDiffCleaner::mergeConsecutiveDiffs(apart), apart);
}

struct RewriteCase
{
    const char *name;
    VLTextDiffList input;
    VLTextDiffList expected;
};

void PrintTo(const RewriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class VLTextDiffCleanerRewrite : public testing::TestWithParam<RewriteCase>
{
};

TEST_P(VLTextDiffCleanerRewrite, GivesOneInsertThenOneDelete)
{
    EXPECT_EQ(VLTextDiffCleaner::reorderAndMergeAllContinuousInsertDeleteDiffs(GetParam().input), GetParam().expected);
}

// The insert takes the A position where the run starts, and the delete takes the B position where
// the insertion ends. For DeleteThenInsert the run starts at A3, so the insert moves from A5 to
// A3, and the delete moves from B3 to B 3+3=6. In SeparatedRunsStayApart an equality lies between
// them, so the delete stays in front of the insert.
INSTANTIATE_TEST_SUITE_P(Table, VLTextDiffCleanerRewrite,
                         testing::Values(
                             // Lines 3-4 of A deleted, lines 3-5 of B inserted.
                             RewriteCase{"DeleteThenInsert",
                                         {diff(D, {3, 2}, {3, 0}), diff(I, {5, 0}, {3, 3})},
                                         {diff(I, {3, 0}, {3, 3}), diff(D, {3, 2}, {6, 0})}},
                             RewriteCase{"InsertThenDeleteUnchanged",
                                         {diff(I, {3, 0}, {3, 3}), diff(D, {3, 2}, {6, 0})},
                                         {diff(I, {3, 0}, {3, 3}), diff(D, {3, 2}, {6, 0})}},
                             RewriteCase{"InsertDeleteInsert",
                                         {diff(I, {3, 0}, {3, 1}), diff(D, {3, 2}, {4, 0}), diff(I, {5, 0}, {4, 2})},
                                         {diff(I, {3, 0}, {3, 3}), diff(D, {3, 2}, {6, 0})}},
                             RewriteCase{"DeleteInsertDelete",
                                         {diff(D, {0, 1}, {0, 0}), diff(I, {1, 0}, {0, 2}), diff(D, {1, 3}, {2, 0})},
                                         {diff(I, {0, 0}, {0, 2}), diff(D, {0, 4}, {2, 0})}},
                             RewriteCase{"SeparatedRunsStayApart",
                                         {diff(D, {0, 1}, {0, 0}), diff(E, {1, 1}, {0, 1}), diff(I, {2, 0}, {1, 1})},
                                         {diff(D, {0, 1}, {0, 0}), diff(E, {1, 1}, {0, 1}), diff(I, {2, 0}, {1, 1})}}),
                         [](const testing::TestParamInfo<RewriteCase> &info) { return std::string(info.param.name); });

TEST(VLTextDiffCleaner, EqualitiesFillTheGapsOfA)
{
    // No diffs means that both texts are the same, so one equality covers all of A. An empty A
    // gives no diff at all, not an equality of length zero.
    const VLTextDiffList filled = VLTextDiffCleaner::addAllEqualityLinesToDiffs({}, "abc\n");
    ASSERT_EQ(filled.size(), 1);
    EXPECT_EQ(filled[0].rangeA(), (VLRange{0, 4}));
    EXPECT_EQ(filled[0].rangeB(), (VLRange{0, 4}));
    EXPECT_EQ(filled[0].string(), "abc\n");
    EXPECT_TRUE(VLTextDiffCleaner::addAllEqualityLinesToDiffs({}, "").isEmpty());

    // A = "a\nb\nc\n", B = "a\nX\nY\nc\n": b replaced by X and Y.
    const VLTextDiffList changed{diff(I, {2, 0}, {2, 4}), diff(D, {2, 2}, {6, 0})};
    // B's text is not passed in; positions in B follow from the diffs. The delete ends at A 2+2=4
    // and stands at B6, so the last two characters of A, "c\n", become A{4, 2} and B{6, 2}.
    const VLTextDiffList complete = VLTextDiffCleaner::addAllEqualityLinesToDiffs(changed, "a\nb\nc\n");
    ASSERT_EQ(complete.size(), 4);
    EXPECT_EQ(complete[0].rangeA(), (VLRange{0, 2}));
    EXPECT_EQ(complete[0].rangeB(), (VLRange{0, 2}));
    EXPECT_EQ(complete[1], changed[0]);
    EXPECT_EQ(complete[2], changed[1]);
    EXPECT_EQ(complete[3].rangeA(), (VLRange{4, 2}));
    EXPECT_EQ(complete[3].rangeB(), (VLRange{6, 2}));
    EXPECT_EQ(complete[3].string(), "c\n");
}
