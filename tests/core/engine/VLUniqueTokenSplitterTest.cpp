/*
 * Checks the splitter that cuts two token arrays into smaller stretches for a later comparison. It
 * strips the common prefix and suffix, takes tokens that occur once on each side as anchors, and
 * returns the ranges left between them as pairs. A table of cases drives the main test, with
 * occurrence counts built from the complete arrays even where only part of them is split. Further
 * tests cover the prefix and suffix step alone, cancellation at each poll, and the text
 * descriptions.
 */
#include "VLUniqueTokenSplitter.h"
#include "SESTestSupport.h"
#include "TSTestDiffs.h"
#include "VLTokenHashInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using ses_test::PollCountingTask;
using Tokens = std::vector<VLTokenNumber>;

// Occurrence counts over the whole arrays, as the tokenizer makes them; the
// blank marker has no entry of its own.
static std::vector<VLTokenOccurrence> occurrencesOf(const Tokens &a, const Tokens &b)
{
    // Ends up as the highest token plus one, so that every non-blank token is a valid index into
    // the counts. It stays 0 when both sides are empty or blank.
    VLTokenNumber size = 0;
    for (const Tokens *side : {&a, &b}) {
        for (VLTokenNumber token : *side) {
            if (token != BL)
                size = std::max(size, token + 1);
        }
    }
    std::vector<VLTokenOccurrence> occurrences(size);
    for (VLTokenNumber token : a) {
        if (token != BL)
            ++occurrences[token].countA;
    }
    for (VLTokenNumber token : b) {
        if (token != BL)
            ++occurrences[token].countB;
    }
    return occurrences;
}

// One row of the table. The ranges select the part of each array to split, and the expected pairs
// are given in positions of the whole array, not relative to those ranges.
struct SplitCase
{
    const char *name;
    Tokens a;
    VLRange rangeA;
    Tokens b;
    VLRange rangeB;
    VLInteger prefix;
    VLInteger suffix;
    VLSplitRangePairList pairs;
};

// GoogleTest finds this overload by the parameter's type and prints the case name in place of a
// dump of its bytes.
void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

// The flag false marks a stretch that still differs; the description writes it as "!!", and a true
// one as "==".
static VLSplitRangePair pair(VLRange a, VLRange b)
{
    return VLSplitRangePair::splitRangePairWithRangeA(a, b, false);
}

class VLUniqueTokenSplitterSplit : public testing::TestWithParam<SplitCase>
{
};

TEST_P(VLUniqueTokenSplitterSplit, FindsAnchorsAndStretches)
{
    const SplitCase &c = GetParam();
    const std::vector<VLTokenOccurrence> occurrences = occurrencesOf(c.a, c.b);
    // No task is passed, so nothing can cancel the split and a result has to be there.
    const auto result = VLUniqueTokenSplitter(nullptr).splitArrayA(c.a, c.rangeA, c.b, c.rangeB, occurrences);
    // Must be an assertion that stops the test, because the lines below dereference the result.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->commonPrefixLength(), c.prefix);
    EXPECT_EQ(result->commonSuffixLength(), c.suffix);
    EXPECT_EQ(result->splitRanges(), c.pairs) << qPrintable(result->debugDescription());
}

// Tokens: 1-9 lines that occur once per side (unique when on both sides),
// 10+ repeated or one-sided lines.
enum : VLTokenNumber { u1 = 1, u2, u3, x1 = 10, x2, x3, w1 = 20, w2, w3, rep = 30, rep2 };

static const auto whole = [](const Tokens &tokens) { return VLRange{0, static_cast<VLInteger>(tokens.size())}; };

static SplitCase splitCase(const char *name, Tokens a, Tokens b, VLInteger prefix, VLInteger suffix,
                           VLSplitRangePairList pairs)
{
    // Both ranges are taken before the arrays are moved into the case; afterwards the vectors
    // could no longer be relied on for their sizes.
    const VLRange rangeA = whole(a);
    const VLRange rangeB = whole(b);
    return {name, std::move(a), rangeA, std::move(b), rangeB, prefix, suffix, std::move(pairs)};
}

// In the inserted block, the anchors sit at 1 and 2 in A and at 1 and 4 in B, so the stretch
// between them is {2, 0} against {2, 2}: one empty side is kept, but a pair empty on both sides is
// dropped. In the last case, rep is the prefix and u2 the suffix, and the anchor u1 at 3 in A and
// 2 in B separates x1 from x2, giving A starts 2 and 4 although the range begins at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, VLUniqueTokenSplitterSplit,
    testing::Values(
        splitCase("IdenticalRangesAreAllPrefix", {u1, rep, rep, u2}, {u1, rep, rep, u2}, 4, 0, {}),
        splitCase("BothEmpty", {}, {}, 0, 0, {}), splitCase("OneSideEmpty", {}, {x1, x2}, 0, 0, {pair({0, 0}, {0, 2})}),
        splitCase("TwoAnchorsGiveThreeStretches", {x1, u1, x2, u2, x3}, {w1, u1, w2, u2, w3}, 0, 0,
                  {pair({0, 1}, {0, 1}), pair({2, 1}, {2, 1}), pair({4, 1}, {4, 1})}),
        splitCase("ReorderedUniqueLinesStayInOneStretch", {x1, u1, u2, u3}, {w1, u1, u3, u2}, 0, 0,
                  {pair({0, 1}, {0, 1}), pair({2, 2}, {2, 2})}),
        splitCase("NoUniqueLines", {rep, rep, rep2, rep2}, {rep2, rep, rep2, rep}, 0, 0, {pair({0, 4}, {0, 4})}),
        splitCase("InsertedBlockBetweenAnchors", {x1, u1, u2, x2}, {w1, u1, x3, w3, u2, w2}, 0, 0,
                  {pair({0, 1}, {0, 1}), pair({2, 0}, {2, 2}), pair({3, 1}, {5, 1})}),
        splitCase("AdjacentAnchorsGiveNoEmptyPair", {x1, u1, u2, x2}, {w1, u1, u2, w2}, 0, 0,
                  {pair({0, 1}, {0, 1}), pair({3, 1}, {3, 1})}),
        splitCase("BlankLinesAreNeverAnchors", {x1, BL, x2}, {w1, BL, w2}, 0, 0, {pair({0, 3}, {0, 3})}),
        splitCase("ReversedUniqueLinesGiveNoAnchor", {u1, x1, u2}, {u2, w1, u1}, 0, 0, {pair({0, 3}, {0, 3})}),
        SplitCase{"PrefixSuffixAndRangesInsideTheArrays",
                  {rep2, rep, x1, u1, x2, u2},
                  {1, 5},
                  {rep, w1, u1, w2, u2, rep2},
                  {0, 5},
                  1,
                  1,
                  {pair({2, 1}, {1, 1}), pair({4, 1}, {3, 1})}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

TEST(VLUniqueTokenSplitter, CommonPrefixAndSuffixDoNotOverlap)
{
    const Tokens a{rep, rep, rep};
    const Tokens b{rep, rep};
    // A value that no result can have, so a length that is left unset shows up, even where 0 is
    // expected.
    VLInteger prefix = 99;
    VLInteger suffix = 99;
    VLUniqueTokenSplitter::vl_calculateCommonPrefixAndSuffixForArrayA(a, {0, 3}, b, {0, 2}, prefix, suffix);
    // The prefix uses up both tokens of B. The last tokens match as well, but the suffix may not
    // count a token the prefix has already taken, so it is 0.
    EXPECT_EQ(prefix, 2);
    EXPECT_EQ(suffix, 0);
    VLUniqueTokenSplitter::vl_calculateCommonPrefixAndSuffixForArrayA(a, {0, 3}, Tokens{rep2, rep, rep}, {0, 3}, prefix,
                                                                      suffix);
    // The first tokens differ, so the prefix is 0 and the two equal tokens at the end belong to
    // the suffix.
    EXPECT_EQ(prefix, 0);
    EXPECT_EQ(suffix, 2);
}

// Whichever check the cancellation reaches first, the split gives up with
// nothing rather than a partial list of stretches.
TEST(VLUniqueTokenSplitter, CancellationAtAnyCheckGivesNothing)
{
    const Tokens a{x1, u1, x2, u2, x3, u3};
    const Tokens b{w1, u1, w2, u2, w3, u3};
    const std::vector<VLTokenOccurrence> occurrences = occurrencesOf(a, b);
    // This run is never cancelled and only counts how often the splitter polls; that number sets
    // the end of the loop below.
    PollCountingTask counting(ses_test::kNeverCancels);
    const auto complete = VLUniqueTokenSplitter(&counting).splitArrayA(a, whole(a), b, whole(b), occurrences);
    ASSERT_TRUE(complete.has_value());
    // u1 and u2 are anchors and u3 is the common suffix, which leaves the three x and w tokens as
    // separate stretches.
    ASSERT_EQ(complete->splitRanges().size(), 3);
    for (int poll = 1; poll <= counting.polls(); ++poll) {
        SCOPED_TRACE(poll);
        // A new task for each run, set to cancel one poll later than the last, until each poll of
        // the complete run has been tried.
        PollCountingTask task(poll);
        EXPECT_FALSE(VLUniqueTokenSplitter(&task).splitArrayA(a, whole(a), b, whole(b), occurrences).has_value());
    }
}

TEST(VLUniqueTokenSplitter, Descriptions)
{
    EXPECT_EQ(pair({0, 1}, {12, 3}).shortDescription(), "!!    {0,  1}   {12,  3}");
    // A not-found range is written by name in place of its large number.
    EXPECT_EQ(VLSplitRangePair({2, 0}, VLNotFoundRange, true).shortDescription(), "==    {2,  0} {NSNotFound,0}");
    const VLUniqueTokenSplitterResult result(1, {pair({1, 1}, {1, 2}), pair({3, 1}, {4, 1})}, 2);
    const QString text = result.debugDescription();
    // Only the start is compared, since the object's address follows and changes from run to run.
    EXPECT_TRUE(text.startsWith("<VLUniqueTokenSplitterResult: 0x")) << qPrintable(text);
    EXPECT_TRUE(
        text.endsWith(" 2 splits, pre: 1 / suf: 2\n 0: !!    {1,  1}    {1,  2}\n 1: !!    {3,  1}    {4,  1}>"))
        << qPrintable(text);
}
