/*
 * Checks how line diffs are peeled off the start or the end of two token lists: lines common to
 * both sides are taken, and so are runs of lines that the other side does not have. Each row
 * builds a hash from two token lists, peels it, and compares the diffs, the two remaining ranges
 * and the occurrence counts. The peel changes the hash and the ranges in place, so the expected
 * counts are worked out beforehand and each run starts from a fresh hash.
 */
#include "TSTestDiffs.h"
#include "VLTextDiffUtils.h"
#include "VLTokenHashInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Tokens = std::vector<VLTokenNumber>;

// The entry that counts blank lines in the hashes below.
static constexpr VLTokenNumber kBlankEntry = 0;

// A line hash as the tokenizer makes it: token numbers 1 and up, blank lines
// as the blank marker counted at entry 0.
static VLTokenHashResult hashOf(const Tokens &a, const Tokens &b)
{
    VLTokenHashResult hash;
    hash.infoA.tokenNumbers = a;
    hash.infoB.tokenNumbers = b;
    // The size follows the highest token number, not the number of different tokens, because a
    // token is used directly as an index. Starting at one entry keeps the blank entry present even
    // for two empty sides.
    VLTokenNumber size = kBlankEntry + 1;
    for (const Tokens *side : {&a, &b}) {
        for (VLTokenNumber token : *side) {
            if (token != BL)
                size = std::max(size, token + 1);
        }
    }
    hash.occurrences.resize(size);
    // This counts the unused entries too: {BL, a1} against {b1, BL} gives 8, since b1 is 7, though
    // only three entries have a count.
    hash.distinctCount = size;
    hash.blankNumber = kBlankEntry;
    // Blank lines of both sides are added up in the one entry 0, while any other token has its own
    // entry. A token whose count is zero on one side occurs only on the other.
    for (VLTokenNumber token : a)
        ++hash.occurrences[token == BL ? kBlankEntry : token].countA;
    for (VLTokenNumber token : b)
        ++hash.occurrences[token == BL ? kBlankEntry : token].countB;
    return hash;
}

// Line names.
enum : VLTokenNumber { p = 1, q, r, x, a1, a2, b1, c };

enum class End { Leading, Trailing };

// A remaining range keeps its position even when nothing is left: peeling three lines from the
// start leaves {3, 0}, while peeling all from the end leaves {0, 0}.
struct PeelCase
{
    const char *name;
    End end;
    Tokens a;
    Tokens b;
    // The diffs expected when equalities are asked for. The test derives the other list from this
    // one, so a row is written only once.
    VLTextDiffList withEqualities;
    VLRange remainingA;
    VLRange remainingB;
};

void PrintTo(const PeelCase &c, std::ostream *os)
{
    *os << c.name;
}

// The hash and both ranges are passed on by reference, so the caller sees the lowered counts and
// the shortened ranges after the call.
static VLTextDiffList peel(End end, VLTokenHashResult &hash, VLRange &rangeA, VLRange &rangeB, bool equalities)
{
    return end == End::Leading ? VLTextDiffUtils::leadingLineDiffsForHashResult(hash, rangeA, rangeB, equalities)
                               : VLTextDiffUtils::trailingLineDiffsForHashResult(hash, rangeA, rangeB, equalities);
}

// The counts that remain when the peeled ranges are taken out of the hash.
static std::vector<VLTokenOccurrence> countsOutside(const PeelCase &c, const VLTokenHashResult &original)
{
    std::vector<VLTokenOccurrence> counts = original.occurrences;
    // The member pointer selects countA or countB, so one lambda serves both sides. It has to map
    // blank lines to entry 0 just as hashOf does, or the two sets of counts would not match.
    const auto lower = [&counts](VLTokenNumber token, std::int32_t VLTokenOccurrence::*side) {
        --(counts[token == BL ? kBlankEntry : token].*side);
    };
    for (VLInteger i = 0; i < static_cast<VLInteger>(c.a.size()); ++i) {
        // A line outside the remaining range was peeled, whether as common or as one-sided, and
        // lowers the count of its own side by one.
        if (!c.remainingA.contains(i))
            lower(c.a[i], &VLTokenOccurrence::countA);
    }
    for (VLInteger i = 0; i < static_cast<VLInteger>(c.b.size()); ++i) {
        if (!c.remainingB.contains(i))
            lower(c.b[i], &VLTokenOccurrence::countB);
    }
    return counts;
}

class VLTextDiffUtilsPeeling : public testing::TestWithParam<PeelCase>
{
};

TEST_P(VLTextDiffUtilsPeeling, PeelsInTextOrderAndLowersTheCounts)
{
    const PeelCase &c = GetParam();
    // Leaving out the equalities may change only the returned list. The ranges and the counts must
    // come out the same in both runs.
    for (const bool equalities : {true, false}) {
        SCOPED_TRACE(equalities ? "with equalities" : "without equalities");
        VLTokenHashResult hash = hashOf(c.a, c.b);
        // Taken before the peel, which lowers the counts in this same hash.
        const std::vector<VLTokenOccurrence> expectedCounts = countsOutside(c, hash);
        VLRange rangeA{0, static_cast<VLInteger>(c.a.size())};
        VLRange rangeB{0, static_cast<VLInteger>(c.b.size())};
        VLTextDiffList expected = c.withEqualities;
        if (!equalities)
            expected.removeIf([](const VLTextDiff &diff) { return diff.type() == VLTextDiffTypeEqual; });
        // This call has to come first, as the three checks below read what it changed.
        EXPECT_EQ(peel(c.end, hash, rangeA, rangeB, equalities), expected);
        EXPECT_EQ(rangeA, c.remainingA);
        EXPECT_EQ(rangeB, c.remainingB);
        EXPECT_EQ(hash.occurrences, expectedCounts);
    }
}

// In LeadingTwoPasses, p is common, x occurs only in B and becomes an insertion at B 1, and then q
// and r match at A 1 and B 2, which empties both ranges. In
// LeadingLinesElsewhereOnTheOtherSideStop the first lines differ but each occurs on the other
// side, so nothing is taken. A blank line ends a one-sided run even if the other side has none, as
// in LeadingBlankStopsAOnlyRun. Trailing rows list their diffs from the top too, although the
// lines are taken from the bottom.
INSTANTIATE_TEST_SUITE_P(
    Table, VLTextDiffUtilsPeeling,
    testing::Values(
        // A second pass takes the lines common after the one-sided run.
        PeelCase{"LeadingTwoPasses",
                 End::Leading,
                 {p, q, r},
                 {p, x, q, r},
                 {diff(E, {0, 1}, {0, 1}), diff(I, {1, 0}, {1, 1}), diff(E, {1, 2}, {2, 2})},
                 {3, 0},
                 {4, 0}},
        PeelCase{"LeadingInsertBeforeDeleteInOnePass",
                 End::Leading,
                 {p, a1, q},
                 {p, b1, q},
                 {diff(E, {0, 1}, {0, 1}), diff(I, {1, 0}, {1, 1}), diff(D, {1, 1}, {2, 0}), diff(E, {2, 1}, {2, 1})},
                 {3, 0},
                 {3, 0}},
        // The blank line stops both one-sided runs but is taken as common.
        PeelCase{"LeadingBlankLines",
                 End::Leading,
                 {BL, a1},
                 {b1, BL},
                 {diff(I, {0, 0}, {0, 1}), diff(E, {0, 1}, {1, 1}), diff(D, {1, 1}, {2, 0})},
                 {2, 0},
                 {2, 0}},
        PeelCase{
            "LeadingBlankStopsAOnlyRun", End::Leading, {a1, BL, a2, c}, {c}, {diff(D, {0, 1}, {0, 0})}, {1, 3}, {0, 1}},
        PeelCase{"LeadingLinesElsewhereOnTheOtherSideStop", End::Leading, {x, c}, {c, x}, {}, {0, 2}, {0, 2}},
        PeelCase{"LeadingEmptyRanges", End::Leading, {}, {}, {}, {0, 0}, {0, 0}},
        PeelCase{"TrailingTwoPasses",
                 End::Trailing,
                 {r, q, p},
                 {r, q, x, p},
                 {diff(E, {0, 2}, {0, 2}), diff(I, {2, 0}, {2, 1}), diff(E, {2, 1}, {3, 1})},
                 {0, 0},
                 {0, 0}},
        PeelCase{"TrailingInsertBeforeDeleteAtOnePlace",
                 End::Trailing,
                 {q, a1, p},
                 {q, b1, p},
                 {diff(E, {0, 1}, {0, 1}), diff(I, {1, 0}, {1, 1}), diff(D, {1, 1}, {2, 0}), diff(E, {2, 1}, {2, 1})},
                 {0, 0},
                 {0, 0}},
        // The A count lowered is that of the line taken at the end.
        PeelCase{"TrailingLowersTheCountOfTheTakenLine",
                 End::Trailing,
                 {c, a1, a2},
                 {c},
                 {diff(E, {0, 1}, {0, 1}), diff(D, {1, 2}, {1, 0})},
                 {0, 0},
                 {0, 0}},
        PeelCase{"TrailingBlankStopsBOnlyRun",
                 End::Trailing,
                 {c},
                 {c, b1, BL, x},
                 {diff(I, {1, 0}, {3, 1})},
                 {0, 1},
                 {0, 3}},
        PeelCase{"TrailingLinesElsewhereOnTheOtherSideStop", End::Trailing, {x, c}, {c, x}, {}, {0, 2}, {0, 2}}),
    [](const testing::TestParamInfo<PeelCase> &info) { return std::string(info.param.name); });

TEST(VLTextDiffUtilsPeeling, WorksInsideTheGivenRanges)
{
    // Token 0 of each side and the last of A lie outside the peeled stretch.
    VLTokenHashResult hash = hashOf({c, p, a1, q, x}, {x, p, b1, q});
    // Each range covers the tokens at 1 to 3. The diffs use positions in the full lists, so the
    // first equality is at 1 and not at 0.
    VLRange rangeA{1, 3};
    VLRange rangeB{1, 3};
    EXPECT_EQ(VLTextDiffUtils::leadingLineDiffsForHashResult(hash, rangeA, rangeB, true),
              (VLTextDiffList{diff(E, {1, 1}, {1, 1}), diff(I, {2, 0}, {2, 1}), diff(D, {2, 1}, {3, 0}),
                              diff(E, {3, 1}, {3, 1})}));
    // The location moves up to the end of the given range, 1 + 3 = 4, and not to the end of A,
    // which has a fifth token.
    EXPECT_EQ(rangeA, (VLRange{4, 0}));
    EXPECT_EQ(rangeB, (VLRange{4, 0}));
}
