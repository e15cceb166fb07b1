/*
 * Runs the shortest-edit-script search on short strings and compares each script, rendered as
 * text, with one worked out by hand. Table rows go through the token form of the search, and
 * separate tests cover the character form, which reports positions in the whole strings. The last
 * tests hand the generator an owner that counts how often it is asked about cancellation and
 * reports a cancel from a chosen poll on. A cancelled search has to give an empty list, not the
 * part of the script found so far.
 */
#include "VLSESGenerator.h"

#include "SESTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using ses_test::kNeverCancels;
using ses_test::PollCountingTask;
using ses_test::render;
using ses_test::Tokens;
using ses_test::tokensOf;

namespace {

struct ScriptCase
{
    const char *name;
    const char *a;
    VLRange rangeA; // not found: the whole of a
    const char *b;
    VLRange rangeB;
    bool generateEqualityDiffs;
    // One entry per diff, in order: = for equal, + for insert, - for delete, then location,length
    // on each side. "+ A1,0 B1,1" inserts the one element at B1 in front of A1, so the A side is
    // empty but still has a place.
    const char *expected;
};

void PrintTo(const ScriptCase &c, std::ostream *os)
{
    *os << c.name;
}

class VLSESGeneratorScriptTest : public testing::TestWithParam<ScriptCase>
{
};

VLRange wholeOrGiven(VLRange range, const Tokens &tokens)
{
    // An empty string gives {0, 0} here, a real range of length zero, so the rows with empty input
    // still reach the search with valid ranges.
    return range.isNotFound() ? VLRange{0, static_cast<VLInteger>(tokens.size())} : range;
}

// Expectations traced by hand through the middle-snake search: where several
// shortest scripts exist, the lowest diagonal wins and within one step the
// forward search is tried before the reverse.
TEST_P(VLSESGeneratorScriptTest, GivesTheExpectedScript)
{
    const ScriptCase &c = GetParam();
    const Tokens a = tokensOf(c.a);
    const Tokens b = tokensOf(c.b);
    const VLRange rangeA = wholeOrGiven(c.rangeA, a);
    const VLRange rangeB = wholeOrGiven(c.rangeB, b);
    const VLSESGenerator generator(nullptr);
    const VLTextDiffList diffs = generator.sesArrayA(a, rangeA, b, rangeB, c.generateEqualityDiffs);
    EXPECT_EQ(render(diffs), c.expected);
    // Independent of the expected text: the script must also account for both ranges, including
    // when equalities are left out and the matched parts show up just as gaps.
    EXPECT_TRUE(ses_test::scriptRebuildsBothRanges(diffs, a, rangeA, b, rangeB));
}

constexpr VLRange kWhole = VLNotFoundRange;

// In the row for inner matches, "qabcq" against "qxbzq", the shared b at A2 and B2 gets no entry
// of its own even though equalities are requested; it shows as the gap between the delete ending
// at A2 and the insert at A3. The outer q's are reported because they are the common prefix and
// suffix. Row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, VLSESGeneratorScriptTest,
    testing::Values(
        ScriptCase{"IdenticalWithEqualities", "abc", kWhole, "abc", kWhole, true, "= A0,3 B0,3"},
        ScriptCase{"IdenticalWithoutEqualities", "abc", kWhole, "abc", kWhole, false, ""},
        ScriptCase{"BothEmptyGiveOneEmptyEqual", "", kWhole, "", kWhole, true, "= A0,0 B0,0"},
        ScriptCase{"BothEmptyWithoutEqualities", "", kWhole, "", kWhole, false, ""},
        ScriptCase{"InsertBetweenEqualities", "pq", kWhole, "pxq", kWhole, true,
                   "= A0,1 B0,1 | + A1,0 B1,1 | = A1,1 B2,1"},
        ScriptCase{"InsertAlone", "pq", kWhole, "pxq", kWhole, false, "+ A1,0 B1,1"},
        ScriptCase{"OnlyB", "", kWhole, "abc", kWhole, true, "+ A0,0 B0,3"},
        ScriptCase{"OnlyA", "ab", kWhole, "", kWhole, true, "- A0,2 B0,0"},
        ScriptCase{"OneReplacedElementInsertsFirst", "a", kWhole, "x", kWhole, false, "+ A0,0 B0,1 | - A0,1 B1,0"},
        // Reverse search, step 1: diagonal -1 overlaps first.
        ScriptCase{"SwapKeepsTheFirstElement", "ab", kWhole, "ba", kWhole, false, "+ A0,0 B0,1 | - A1,1 B2,0"},
        // Forward search, step 2: the snake is empty and the two deletes stay apart.
        ScriptCase{"AdjacentEditsAreNotMerged", "ab", kWhole, "c", kWhole, false,
                   "+ A0,0 B0,1 | - A0,1 B1,0 | - A1,1 B1,0"},
        ScriptCase{"InnerMatchesAreNotReportedAsEquals", "qabcq", kWhole, "qxbzq", kWhole, true,
                   "= A0,1 B0,1 | + A1,0 B1,1 | - A1,1 B2,0 | + A3,0 B3,1 | - A3,1 B4,0 | = A4,1 B4,1"},
        ScriptCase{"RangesAtDifferentLocations",
                   "xxpqyy",
                   {2, 2},
                   "pzq",
                   kWhole,
                   true,
                   "= A2,1 B0,1 | + A3,0 B1,1 | = A3,1 B2,1"},
        ScriptCase{"EqualRangesAtDifferentLocations", "xxpqyy", {2, 2}, "zpq", {1, 2}, true, "= A2,2 B1,2"},
        ScriptCase{"ElementsOutsideTheRangesTakeNoPart", "pabq", {1, 2}, "qabp", {1, 2}, false, ""}),
    [](const testing::TestParamInfo<ScriptCase> &info) { return info.param.name; });

TEST(VLSESGenerator, PrefixEqualKeepsEachSideInItsOwnRange)
{
    const Tokens a = tokensOf("..pq");
    const Tokens b = tokensOf("pxq");
    const VLTextDiffList diffs = VLSESGenerator(nullptr).sesArrayA(a, {2, 2}, b, {0, 3}, true);
    // An assertion, not an expectation, because first() and the index below need elements to read.
    ASSERT_FALSE(diffs.isEmpty());
    EXPECT_EQ(diffs.first().range(), (VLRange{2, 1}));
    EXPECT_EQ(diffs.first().secondaryRange(), (VLRange{0, 1}));
    EXPECT_EQ(diffs[1].range(), (VLRange{1, 1})) << "an Insert's range lies in B";
    // For an insert, range() and secondaryRange() change sides: the x is B1,1, and its empty place
    // in A is 3, which is the range start 2 plus the matched p.
    EXPECT_EQ(diffs[1].secondaryRange(), (VLRange{3, 0}));
}

TEST(VLSESGenerator, CharacterFormGivesPositionsInTheWholeStrings)
{
    // "hello" against "help!": the prefix "hel" is skipped, then "lo" against "p!".
    const VLTextDiffList diffs
        = VLSESGenerator(nullptr).sesStringA(QStringLiteral("xxhello"), {2, 5}, QStringLiteral("help!"), {0, 5});
    // The prefix ends at A 2+3=5 and B 0+3=3. What is left shares nothing, so two elements are
    // inserted and two deleted, the delete standing at B5, after the insertion.
    EXPECT_EQ(render(diffs), "+ A5,0 B3,2 | - A5,2 B5,0");
}

TEST(VLSESGenerator, CharacterFormOfOverlappingPrefixAndSuffix)
{
    // The common prefix of "aa" and "aaa" is the whole of "aa"; the suffix
    // must not be counted again over it.
    const VLTextDiffList diffs
        = VLSESGenerator(nullptr).sesStringA(QStringLiteral("aa"), {0, 2}, QStringLiteral("aaa"), {0, 3});
    // A prefix of 2 uses up all of A, leaving the empty range at A2 against B2,1. Counting a
    // suffix as well would give lengths below zero.
    EXPECT_EQ(render(diffs), "+ A2,0 B2,1");
}

TEST(VLSESGenerator, OwnerCancelledBeforeTheCallGivesNothing)
{
    PollCountingTask owner(1);
    const VLSESGenerator generator(&owner);
    EXPECT_TRUE(generator.isCancelled());
    const Tokens a = tokensOf("pabq");
    const Tokens b = tokensOf("pxyq");
    // Both texts start with p and end with q, so with equalities on there would be a prefix and a
    // suffix to report; neither may appear after a cancel.
    for (const bool equalities : {false, true}) {
        SCOPED_TRACE(equalities);
        EXPECT_TRUE(generator.sesArrayA(a, {0, 4}, b, {0, 4}, equalities).isEmpty());
    }
    EXPECT_TRUE(generator.sesStringA(QStringLiteral("pabq"), {0, 4}, QStringLiteral("pxyq"), {0, 4}).isEmpty());
}

TEST(VLSESGenerator, NullOwnerNeverCancels)
{
    const VLSESGenerator generator(nullptr);
    EXPECT_FALSE(generator.isCancelled());
    EXPECT_EQ(generator.cancelableOwner(), nullptr);
}

// Two random sequences over four tokens: a deep recursion with many polls.
struct ScatteredPair
{
    Tokens a, b;
    explicit ScatteredPair(std::size_t length)
        : a(length)
        , b(length)
    {
        // The fixed seed makes each run in one build use the same tokens. The distribution's
        // output may differ between standard libraries, so the test below measures the number of
        // polls and does not hard-code it.
        std::mt19937_64 random(7);
        std::uniform_int_distribution<VLTokenNumber> token(0, 3);
        for (std::size_t i = 0; i < length; ++i) {
            a[i] = token(random);
            b[i] = token(random);
        }
    }
};

TEST(VLSESGenerator, CancellationDuringTheSearchStopsItAndGivesNothing)
{
    const ScatteredPair pair(3000);
    const VLRange whole{0, 3000};
    PollCountingTask uncancelled(kNeverCancels);
    // A full run first, to learn how many polls the search makes and to show that this input does
    // give a script when nothing cancels it.
    const VLTextDiffList complete = VLSESGenerator(&uncancelled).sesArrayA(pair.a, whole, pair.b, whole, true);
    ASSERT_FALSE(complete.isEmpty());
    const int allPolls = uncancelled.polls();

    // The points spread from just after the first poll to just before the last one. At allPolls -
    // 1 nearly the whole script has been found, and it must still be thrown away.
    for (const int cancelAtPoll : {2, 3, 50, allPolls / 2, allPolls - 1}) {
        SCOPED_TRACE(cancelAtPoll);
        PollCountingTask owner(cancelAtPoll);
        EXPECT_TRUE(VLSESGenerator(&owner).sesArrayA(pair.a, whole, pair.b, whole, true).isEmpty());
        // After the cancel, each pending level of the recursion looks once more.
        EXPECT_LE(owner.polls() - cancelAtPoll, 64);
    }
}

} // namespace
