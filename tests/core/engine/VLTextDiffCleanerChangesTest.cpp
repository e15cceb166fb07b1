/*
 * Checks two steps of the diff cleaner: joining neighbouring change markers into one, and giving
 * each diff the lines it covers in both texts. The joining cases also look at object identity,
 * since a pair that needs no joining must come back as the very object that went in. Line ranges
 * are checked first against values worked out by hand, then against a separate line-number
 * function for every range of several awkward texts.
 */
#include "TSTestDiffs.h"
#include "VLStringLineRanges.h"
#include "VLTextDiffCleaner.h"

#include <gtest/gtest.h>

using Pair = TSTextLayoutMarkerPair::Pointer;

static Pair change(VLRange a, VLRange b)
{
    return TSTextLayoutMarkerPair::markerPairWithRangeA(a, b, TSTextLayoutMarkerTypeChange);
}

static Pair equality(VLRange a, VLRange b)
{
    return TSTextLayoutMarkerPair::markerPairWithRangeA(a, b, TSTextLayoutMarkerTypeEquality);
}

// A pair that comes out unchanged is the same object; a merged one is new and
// described by its type and ranges.
struct ExpectedPair
{
    // Index into the input list, or -1 for a pair that must be newly made; the fields below are
    // read just in the second case.
    int sameAsInput = -1;
    TSTextLayoutMarkerType type = TSTextLayoutMarkerTypeChange;
    VLRange a;
    VLRange b;
};

struct MergeChangesCase
{
    const char *name;
    TSTextLayoutMarkerPairList input;
    std::vector<ExpectedPair> expected;
};

void PrintTo(const MergeChangesCase &c, std::ostream *os)
{
    *os << c.name;
}

class VLTextDiffCleanerMergeChanges : public testing::TestWithParam<MergeChangesCase>
{
};

TEST_P(VLTextDiffCleanerMergeChanges, MergesOnlyRunsOfChangesOnBothSides)
{
    const MergeChangesCase &c = GetParam();
    const TSTextLayoutMarkerPairList merged = VLTextDiffCleaner::mergeConsecutiveChanges(c.input);
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(merged.size(), static_cast<qsizetype>(c.expected.size()));
    for (qsizetype i = 0; i < merged.size(); ++i) {
        SCOPED_TRACE(i);
        const ExpectedPair &expected = c.expected[i];
        if (expected.sameAsInput >= 0) {
            EXPECT_EQ(merged[i], c.input[expected.sameAsInput]);
            continue;
        }
        // A joined pair must be a new object, so that the markers passed in are not stretched in
        // place.
        EXPECT_FALSE(c.input.contains(merged[i]));
        EXPECT_EQ(merged[i]->rawMarkerA().type(), expected.type);
        EXPECT_EQ(merged[i]->rawMarkerB().type(), expected.type);
        EXPECT_EQ(merged[i]->rawMarkerA().range(), expected.a);
        EXPECT_EQ(merged[i]->rawMarkerB().range(), expected.b);
    }
}

static ExpectedPair same(int index)
{
    // The type and ranges are fillers: the test moves on to the next pair before it would read
    // them.
    return {index, TSTextLayoutMarkerTypeChange, {}, {}};
}
static ExpectedPair mergedChange(VLRange a, VLRange b)
{
    return {-1, TSTextLayoutMarkerTypeChange, a, b};
}

// Joining adds up lengths on each side. The three adjoining changes cover 2+1+5=8 in A and 1+4+2=7
// in B, giving {0, 8} and {0, 7}. In the one-sided row all four pairs adjoin as well, yet each
// comes back as it was, because the second has nothing in A and the fourth nothing in B.
INSTANTIATE_TEST_SUITE_P(
    Table, VLTextDiffCleanerMergeChanges,
    testing::Values(MergeChangesCase{"Empty", {}, {}},
                    MergeChangesCase{"ChangeBetweenEqualities",
                                     {equality({0, 2}, {0, 2}), change({2, 3}, {2, 1}), equality({5, 1}, {3, 1})},
                                     {same(0), same(1), same(2)}},
                    MergeChangesCase{"ThreeAdjoiningChanges",
                                     {change({0, 2}, {0, 1}), change({2, 1}, {1, 4}), change({3, 5}, {5, 2})},
                                     {mergedChange({0, 8}, {0, 7})}},
                    MergeChangesCase{"RunsBetweenOtherPairs",
                                     {change({0, 1}, {0, 1}), change({1, 1}, {1, 1}), equality({2, 1}, {2, 1}),
                                      change({3, 1}, {3, 2}), change({4, 1}, {5, 1})},
                                     {mergedChange({0, 2}, {0, 2}), same(2), mergedChange({3, 2}, {3, 3})}},
                    // A change empty on one side (an insertion or deletion) ends a run and stays apart.
                    MergeChangesCase{"OneSidedChangesStayApart",
                                     {change({0, 1}, {0, 1}), change({1, 0}, {1, 2}), change({1, 1}, {3, 1}),
                                      change({2, 3}, {4, 0})},
                                     {same(0), same(1), same(2), same(3)}}),
    [](const testing::TestParamInfo<MergeChangesCase> &info) { return std::string(info.param.name); });

TEST(VLTextDiffCleanerLineNumbers, ChangesHaveNoLinesOnTheirEmptySide)
{
    const QString a = "one\ntwo\nthree\nfour\n";
    const QString b = "one\nnew\nthree\n";
    // one = | two -> new | three = | four deleted at the end of B
    VLTextDiffList diffs{diff(VLTextDiffTypeEqual, {0, 4}, {0, 4}), diff(VLTextDiffTypeInsert, {4, 0}, {4, 4}),
                         diff(VLTextDiffTypeDelete, {4, 4}, {8, 0}), diff(VLTextDiffTypeEqual, {8, 6}, {8, 6}),
                         diff(VLTextDiffTypeDelete, {14, 5}, {14, 0})};
    VLTextDiffCleaner::applyLineNumberRanges(diffs, a, b);
    const VLRange expected[][2] = {
        {{0, 1}, {0, 1}}, {{1, 0}, {1, 1}}, {{1, 1}, {2, 0}}, {{2, 1}, {2, 1}}, {{3, 1}, {3, 0}},
    };
    for (qsizetype i = 0; i < diffs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(diffs[i].lineNumberRangeA(), expected[i][0]);
        EXPECT_EQ(diffs[i].lineNumberRangeB(), expected[i][1]);
    }
}

TEST(VLTextDiffCleanerLineNumbers, EmptyTextGivesEmptyLineRange)
{
    VLTextDiffList diffs{diff(VLTextDiffTypeInsert, {0, 0}, {0, 2})};
    VLTextDiffCleaner::applyLineNumberRanges(diffs, "", "x\n");
    EXPECT_EQ(diffs[0].lineNumberRangeA(), (VLRange{0, 0}));
    EXPECT_EQ(diffs[0].lineNumberRangeB(), (VLRange{0, 1}));
}

// The one-pass line table agrees with the foundation's line numbers for every
// range of texts with every kind of line break, in any order of the list.
TEST(VLTextDiffCleanerLineNumbers, AgreeWithLineNumberRangeInRangeForEveryRange)
{
    const QString texts[] = {"a", "a\n", "\n\n", "ab\r\ncd\rx\u2028\u2029y\u0085", "\r\n\r\nz", "no break at all"};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        VLTextDiffList diffs;
        // The end runs downwards while the location runs upwards, so the list is in order on
        // neither side. B gets the length as its location, so the two sides differ but both stay
        // inside the text: end 3 and location 1 give A {1, 2} and B {2, 1}. Some of these ranges
        // begin or end between \r and \n.
        for (VLInteger end = text.size(); end >= 0; --end) {
            for (VLInteger location = 0; location <= end; ++location)
                diffs.append(diff(VLTextDiffTypeEqual, {location, end - location}, {end - location, location}));
        }
        VLTextDiffCleaner::applyLineNumberRanges(diffs, text, text);
        for (const VLTextDiff &d : diffs) {
            SCOPED_TRACE(d.description().toStdString());
            // The function called here takes one range at a time and serves as the reference for
            // the values filled in for the whole list.
            EXPECT_EQ(d.lineNumberRangeA(), lineNumberRangeInRange(text, d.rangeA()));
            EXPECT_EQ(d.lineNumberRangeB(), lineNumberRangeInRange(text, d.rangeB()));
        }
    }
}
