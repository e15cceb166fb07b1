// A capped middle snake's split is reached by a path of the capped search
// itself; the part of the ranges on that side takes that path instead of a
// search of its own, which must be a valid and shortest script of the part.
#include "VLCappedSplitPath.h"
#include "VLMiddleSnake.h"
#include "VLScriptSearch.h"

#include "SESTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using ses_test::Tokens;

// count tokens drawn from [from, from + kinds).
Tokens drawn(std::mt19937 &random, int count, VLTokenNumber from, VLTokenNumber kinds)
{
    Tokens tokens(count);
    for (VLTokenNumber &token : tokens)
        token = from + std::uniform_int_distribution<VLTokenNumber>(0, kinds - 1)(random);
    return tokens;
}

// A copy with one token in every `every` replaced by one the source lacks.
Tokens edited(Tokens tokens, int every)
{
    for (std::size_t i = every / 2; i < tokens.size(); i += every)
        tokens[i] = 9999;
    return tokens;
}

Tokens joined(Tokens head, const Tokens &tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

VLTextDiffList diffsOfRuns(const std::vector<VLEditRun> &runs)
{
    VLTextDiffList diffs;
    for (const VLEditRun &run : runs) {
        if (run.b.length > 0)
            diffs.append(VLTextDiff::diffWithRangeA({run.a.location, 0}, run.b, VLTextDiffTypeInsert));
        if (run.a.length > 0)
            diffs.append(VLTextDiff::diffWithRangeA(run.a, {run.b.end(), 0}, VLTextDiffTypeDelete));
    }
    return diffs;
}

struct TracedSplitCase
{
    const char *name;
    Tokens a;
    Tokens b;
    // Elements before the ranges, which the runs' indexes must count.
    VLInteger lead;
    std::int64_t cap;
    bool fromStart;
};

std::vector<TracedSplitCase> tracedSplitCases()
{
    std::mt19937 random(11);
    const Tokens similar = drawn(random, 300, 0, 12);
    const Tokens unrelatedA = drawn(random, 300, 100, 12), unrelatedB = drawn(random, 280, 200, 12);
    const Tokens lead = drawn(random, 7, 0, 12);
    const Tokens noisyA = drawn(random, 500, 0, 6), noisyB = drawn(random, 450, 0, 6);
    return {
        {"similarHeadFromTheStart", joined(similar, unrelatedA), joined(edited(similar, 7), unrelatedB), 0, 24, true},
        {"similarTailFromTheEnd", joined(unrelatedA, similar), joined(unrelatedB, edited(similar, 7)), 0, 24, false},
        {"behindOtherElements", joined(lead, joined(similar, unrelatedA)),
         joined(lead, joined(edited(similar, 5), unrelatedB)), 7, 16, true},
        {"fewKindsEverywhere", noisyA, noisyB, 0, 40, true},
    };
}

// The split lies strictly inside; the runs with the matches between them
// rebuild the part on the side the path came from, in as few edits as any
// script of that part, which is the cap: the last step first reached it.
TEST(VLCappedSplitPath, TracesAShortestScriptOfThePartItWasReachedFrom)
{
    for (const TracedSplitCase &testCase : tracedSplitCases()) {
        SCOPED_TRACE(testCase.name);
        const VLRange rangeA{testCase.lead, VLInteger(testCase.a.size()) - testCase.lead};
        const VLRange rangeB{testCase.lead, VLInteger(testCase.b.size()) - testCase.lead};
        VLMiddleSnakeWorkspace workspace;
        workspace.keepEveryStep(testCase.cap);
        const VLMiddleSnake split = VLMiddleSnakeGenericArray(testCase.a, rangeA, testCase.b, rangeB, workspace,
                                                              nullptr, {nullptr, testCase.cap});
        ASSERT_EQ(split.D, VLMiddleSnakeCapped);

        std::vector<VLEditRun> runs;
        bool fromStart = !testCase.fromStart;
        ASSERT_TRUE(VLCappedSplitPath(workspace, rangeA, rangeB, split, testCase.cap, runs, fromStart));
        EXPECT_EQ(fromStart, testCase.fromStart);
        const VLRange partA = fromStart ? VLRange{rangeA.location, split.x - rangeA.location}
                                        : VLRange{split.x, rangeA.end() - split.x};
        const VLRange partB = fromStart ? VLRange{rangeB.location, split.y - rangeB.location}
                                        : VLRange{split.y, rangeB.end() - split.y};
        const VLTextDiffList diffs = diffsOfRuns(runs);
        EXPECT_TRUE(ses_test::scriptRebuildsBothRanges(diffs, testCase.a, partA, testCase.b, partB));
        EXPECT_EQ(ses_test::editDistance(diffs), testCase.cap);
        EXPECT_EQ(ses_test::editDistance(diffs),
                  ses_test::minimalDistance(testCase.a.data() + partA.location, partA.length,
                                            testCase.b.data() + partB.location, partB.length));
    }
}

// Only a point that the last step reached can be traced, and only from the
// rows of every step.
TEST(VLCappedSplitPath, DeclinesWhatNoKeptStepReached)
{
    const TracedSplitCase testCase = tracedSplitCases().front();
    const VLRange rangeA{0, VLInteger(testCase.a.size())}, rangeB{0, VLInteger(testCase.b.size())};
    VLMiddleSnakeWorkspace kept;
    kept.keepEveryStep(testCase.cap);
    const VLMiddleSnake split
        = VLMiddleSnakeGenericArray(testCase.a, rangeA, testCase.b, rangeB, kept, nullptr, {nullptr, testCase.cap});
    ASSERT_EQ(split.D, VLMiddleSnakeCapped);
    std::vector<VLEditRun> runs{{{1, 1}, {1, 1}}};
    bool fromStart = false;

    VLMiddleSnake elsewhere = split;
    elsewhere.x = elsewhere.u = split.x + 1;
    EXPECT_FALSE(VLCappedSplitPath(kept, rangeA, rangeB, elsewhere, testCase.cap, runs, fromStart));
    EXPECT_TRUE(runs.empty());
    VLMiddleSnake found = split;
    found.D = 2 * testCase.cap;
    EXPECT_FALSE(VLCappedSplitPath(kept, rangeA, rangeB, found, testCase.cap, runs, fromStart));

    VLMiddleSnakeWorkspace alternating;
    const VLMiddleSnake sameSplit = VLMiddleSnakeGenericArray(testCase.a, rangeA, testCase.b, rangeB, alternating,
                                                              nullptr, {nullptr, testCase.cap});
    ASSERT_EQ(sameSplit, split);
    EXPECT_FALSE(VLCappedSplitPath(alternating, rangeA, rangeB, sameSplit, testCase.cap, runs, fromStart));
}

// Tracing changes which of several equally short scripts a traced part
// gets, never how many elements the whole script matches, and it spends
// less of the budget than searching those parts did.
TEST(VLScriptSearch, ACappedSearchMatchesAsManyElementsWithTracedParts)
{
    std::mt19937 random(3);
    for (const int kinds : {4, 16, 300}) {
        SCOPED_TRACE(testing::Message() << kinds << " kinds");
        const Tokens a = drawn(random, 3000, 0, kinds), b = joined(drawn(random, 1500, 0, kinds), edited(a, 9));
        constexpr std::int64_t kCap = 20;
        constexpr std::int64_t kBudget = std::int64_t(1) << 40;
        std::int64_t searchedLeft = kBudget;
        // The capped search as it ran before traced paths: every part, the one a
        // split was reached from too, searched with the cap.
        const std::optional<VLTextDiffList> searched = ses_test::searchEveryPartBySnakes(a, b, kCap, searchedLeft);
        ASSERT_TRUE(searched);

        std::int64_t tracedLeft = kBudget;
        VLScriptSearch<VLTokenNumber> search(a, b, nullptr, {&tracedLeft, kCap});
        ASSERT_TRUE(search.appendScript({0, VLInteger(a.size())}, {0, VLInteger(b.size())}));
        const VLTextDiffList traced = search.takeDiffs();
        EXPECT_TRUE(
            ses_test::scriptRebuildsBothRanges(traced, a, {0, VLInteger(a.size())}, b, {0, VLInteger(b.size())}));
        EXPECT_EQ(ses_test::editDistance(traced), ses_test::editDistance(*searched));
        EXPECT_LT(kBudget - tracedLeft, kBudget - searchedLeft);
    }
}

} // namespace
