#include "TSBlocksLineAlignment.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Gaps = std::vector<TSBlocksLineAlignment::LineGap>;

// A pane of lines "x\n" (two characters each) with the given heights.
struct TestPane
{
    explicit TestPane(const std::vector<double> &heights)
    {
        double top = 0;
        for (std::size_t line = 0; line < heights.size(); ++line) {
            lines.push_back({VLUInteger(2 * line), 2});
            tops.push_back(top);
            top += heights[line];
        }
        tops.push_back(top);
    }
    TSBlocksLineAlignment::Pane pane() const
    {
        return {lines, [this](std::int64_t line) { return tops.at(std::size_t(line)); }};
    }

    std::vector<VLRange> lines;
    std::vector<double> tops;
};

// A block: line counts on A and B, and the pair's merge choice.
struct Block
{
    int linesA;
    int linesB;
    int mergeChoice = 0;
};

std::vector<TSBlocksLineAlignment::MarkerPair> pairsForBlocks(const std::vector<Block> &blocks)
{
    std::vector<TSBlocksLineAlignment::MarkerPair> pairs;
    VLUInteger startA = 0, startB = 0;
    for (const Block &block : blocks) {
        TSBlocksLineAlignment::MarkerPair pair;
        pair.mergedRange = {VLRange{startA, VLUInteger(2 * block.linesA)}, VLRange{startB, VLUInteger(2 * block.linesB)}};
        pair.mergeChoice = block.mergeChoice;
        pairs.push_back(pair);
        startA += 2 * block.linesA;
        startB += 2 * block.linesB;
    }
    return pairs;
}

std::vector<double> uniform(std::size_t lines) { return std::vector<double>(lines, 10.0); }

struct BlockRow
{
    const char *name;
    std::vector<Block> blocks;
    std::vector<double> heightsA;
    std::vector<double> heightsB;
    Gaps gapsA;
    Gaps gapsB;
};

class BlockHeightsTest : public ::testing::TestWithParam<BlockRow>
{
};

TEST_P(BlockHeightsTest, GapsPadTheShorterSide)
{
    const BlockRow &row = GetParam();
    const TestPane a(row.heightsA), b(row.heightsB);
    const auto pairs = pairsForBlocks(row.blocks);
    const auto gaps = TSBlocksLineAlignment::gapsForPanes(pairs, {a.pane(), b.pane()});
    EXPECT_EQ(gaps[TSBlocksLineAlignment::A], row.gapsA);
    EXPECT_EQ(gaps[TSBlocksLineAlignment::B], row.gapsB);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BlockHeightsTest,
    ::testing::Values(
        BlockRow{"EqualTextsNeedNoGaps", {{1, 1}, {3, 3}, {1, 1}}, uniform(5), uniform(5), {}, {}},
        // Three lines facing one: B waits 20 points before the next block.
        BlockRow{"ChangeLongerOnA", {{1, 1}, {3, 1}, {2, 2}}, uniform(6), uniform(4), {}, {{2, 20}}},
        BlockRow{"ChangeLongerOnB", {{1, 1}, {1, 4}, {1, 1}}, uniform(3), uniform(6), {{2, 30}}, {}},
        // An insertion: A shows nothing of it and pads as tall as B's block.
        BlockRow{"InsertionOnB", {{1, 1}, {0, 2}, {1, 1}}, uniform(2), uniform(4), {{1, 20}}, {}},
        BlockRow{"DeletionOnA", {{1, 1}, {2, 0}, {1, 1}}, uniform(4), uniform(2), {}, {{1, 20}}},
        // Every block lines up: the gaps of earlier blocks move the later ones.
        BlockRow{"SeveralBlocks",
                 {{1, 1}, {2, 1}, {1, 1}, {1, 3}, {1, 1}},
                 uniform(6),
                 uniform(7),
                 {{5, 20}},
                 {{2, 10}}},
        // Lines of different heights (a wrapped line on A): the taller block's end wins.
        BlockRow{"WrappedLineOnA", {{1, 1}, {1, 2}, {1, 1}}, {10, 30, 10}, uniform(4), {}, {{3, 10}}},
        // The first marker keeps its place; the next block lines up below it.
        BlockRow{"AfterTheFirstMarker", {{3, 1}, {1, 1}}, uniform(4), uniform(2), {}, {{1, 20}}},
        // A merge choice does not change the padding of a two-sided change.
        BlockRow{"ChosenChangeStillAligns", {{1, 1}, {2, 1, 1}, {1, 1}}, uniform(4), uniform(3), {}, {{2, 10}}}),
    [](const ::testing::TestParamInfo<BlockRow> &info) { return std::string(info.param.name); });

TEST(BlocksLineAlignmentTest, MarkerStartingInsideALineKeepsItsPlace)
{
    const TestPane a(uniform(4)), b(uniform(2));
    auto pairs = pairsForBlocks({{1, 1}, {3, 1}, {0, 1}});
    // The last marker of A starts one character into a line.
    pairs[2].mergedRange[TSBlocksLineAlignment::A] = VLRange{7, 1};
    const auto gaps = TSBlocksLineAlignment::gapsForPanes(pairs, {a.pane(), b.pane()});
    EXPECT_TRUE(gaps[TSBlocksLineAlignment::A].empty());
}

struct PlacementRow
{
    const char *name;
    double proposed;
    int mergeChoice;
    std::optional<double> endHere;
    std::optional<double> endThere;
    double placed;
};

class PlacementTest : public ::testing::TestWithParam<PlacementRow>
{
};

TEST_P(PlacementTest, NewTop)
{
    const PlacementRow &row = GetParam();
    EXPECT_DOUBLE_EQ(TSBlocksLineAlignment::placedTop(row.proposed, row.mergeChoice,
                                                      row.endHere ? &*row.endHere : nullptr,
                                                      row.endThere ? &*row.endThere : nullptr),
                     row.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlacementTest,
    ::testing::Values(PlacementRow{"BothEmptyKeepsProposed", 50, 0, {}, {}, 50},
                      PlacementRow{"BothEmptyWithChoiceKeepsProposed", 50, 2, {}, {}, 50},
                      PlacementRow{"OnlyHereBelow", 50, 0, 70, {}, 70},
                      PlacementRow{"OnlyHereAboveNeverPullsUp", 50, 0, 30, {}, 50},
                      PlacementRow{"OnlyThereAboveNeverPullsUp", 50, 0, {}, 30, 50},
                      PlacementRow{"OnlyHereWithChoicePullsUp", 50, 1, 30, {}, 30},
                      PlacementRow{"OnlyThereWithChoicePullsUp", 50, 3, {}, 30, 30},
                      PlacementRow{"BothTakeTheLowerEnd", 50, 0, 40, 45, 45},
                      PlacementRow{"BothWithChoiceTakeTheLowerEnd", 50, 4, 60, 45, 60}),
    [](const ::testing::TestParamInfo<PlacementRow> &info) { return std::string(info.param.name); });

} // namespace
