#include "TSBlocksLineAlignment.h"

#include <gtest/gtest.h>

#include <array>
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
        std::vector<VLRange> ranges;
        for (std::size_t line = 0; line < heights.size(); ++line) {
            ranges.push_back({VLInteger(2 * line), 2});
            tops.push_back(top);
            top += heights[line];
        }
        tops.push_back(top);
        lines = ranges;
    }
    TSBlocksLineAlignment::Pane pane() const
    {
        return {lines, [this](std::int64_t line) { return tops.at(std::size_t(line)); }};
    }

    VLLineRangeTable lines;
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
    VLInteger startA = 0, startB = 0;
    for (const Block &block : blocks) {
        TSBlocksLineAlignment::MarkerPair pair;
        pair.mergedRange = {VLRange{startA, VLInteger(2 * block.linesA)}, VLRange{startB, VLInteger(2 * block.linesB)}};
        pair.mergeChoice = block.mergeChoice;
        pairs.push_back(pair);
        startA += 2 * block.linesA;
        startB += 2 * block.linesB;
    }
    return pairs;
}

std::vector<double> uniform(std::size_t lines)
{
    return std::vector<double>(lines, 10.0);
}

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
        BlockRow{
            "SeveralBlocks", {{1, 1}, {2, 1}, {1, 1}, {1, 3}, {1, 1}}, uniform(6), uniform(7), {{5, 20}}, {{2, 10}}},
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

// A merge's block: line counts in A, the merged text and B, and the pair's merge choice.
struct MergeBlock
{
    int linesA;
    int linesMerged;
    int linesB;
    int mergeChoice = 0;
};

std::vector<TSBlocksLineAlignment::MarkerTriplet> tripletsForBlocks(const std::vector<MergeBlock> &blocks)
{
    std::vector<TSBlocksLineAlignment::MarkerTriplet> triplets;
    std::array<VLInteger, 3> start{0, 0, 0};
    for (const MergeBlock &block : blocks) {
        const std::array<int, 3> lines{block.linesA, block.linesMerged, block.linesB};
        TSBlocksLineAlignment::MarkerTriplet triplet;
        for (std::size_t side = 0; side < 3; ++side) {
            triplet.mergedRange[side] = VLRange{start[side], VLInteger(2 * lines[side])};
            start[side] += VLInteger(2 * lines[side]);
        }
        triplet.mergeChoice = block.mergeChoice;
        triplets.push_back(triplet);
    }
    return triplets;
}

struct MergeBlockRow
{
    const char *name;
    std::vector<MergeBlock> blocks;
    std::array<Gaps, 3> gaps; // A, merged, B
};

class MergeBlockHeightsTest : public ::testing::TestWithParam<MergeBlockRow>
{
};

TEST_P(MergeBlockHeightsTest, EveryBlockStartsAtTheSameHeightInAllThreePanes)
{
    const MergeBlockRow &row = GetParam();
    std::array<int, 3> lineCounts{0, 0, 0};
    for (const MergeBlock &block : row.blocks) {
        lineCounts[0] += block.linesA;
        lineCounts[1] += block.linesMerged;
        lineCounts[2] += block.linesB;
    }
    const TestPane a(uniform(std::size_t(lineCounts[0]))), merged(uniform(std::size_t(lineCounts[1]))),
        b(uniform(std::size_t(lineCounts[2])));
    const auto triplets = tripletsForBlocks(row.blocks);
    const auto gaps = TSBlocksLineAlignment::gapsForMergePanes(triplets, {a.pane(), merged.pane(), b.pane()});
    EXPECT_EQ(gaps[TSBlocksLineAlignment::MergeA], row.gaps[0]);
    EXPECT_EQ(gaps[TSBlocksLineAlignment::Merged], row.gaps[1]);
    EXPECT_EQ(gaps[TSBlocksLineAlignment::MergeB], row.gaps[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MergeBlockHeightsTest,
    ::testing::Values(
        MergeBlockRow{"EqualTextsNeedNoGaps", {{1, 1, 1}, {2, 2, 2}, {1, 1, 1}}, {}},
        // Three lines in A, one merged, two in B: the merged pane waits two lines, B one, A none.
        MergeBlockRow{"EachPaneAgainstTheTallerOfItsSiblings",
                      {{1, 1, 1}, {3, 1, 2}, {1, 1, 1}},
                      {Gaps{}, Gaps{{2, 20}}, Gaps{{3, 10}}}},
        // Lines only in A and B: the merged pane's next block starts below the taller of the two.
        MergeBlockRow{
            "DeletedFromTheMergedText", {{1, 1, 1}, {2, 0, 3}, {1, 1, 1}}, {Gaps{{3, 10}}, Gaps{{1, 30}}, Gaps{}}},
        // A block present only in B pads A and the merged pane by B's height.
        MergeBlockRow{"OnlyInB", {{1, 1, 1}, {0, 0, 2}, {1, 1, 1}}, {Gaps{{1, 20}}, Gaps{{1, 20}}, Gaps{}}},
        // The first block keeps its place whatever its heights; the next lines up below it.
        MergeBlockRow{"FirstBlockNeverMoves", {{2, 1, 3}, {1, 1, 1}}, {Gaps{{2, 10}}, Gaps{{1, 20}}, Gaps{}}},
        // A chosen side still pads the shorter panes of a block with lines in all three.
        MergeBlockRow{
            "ChosenBlockStillAligns", {{1, 1, 1}, {1, 2, 1, 2}, {1, 1, 1}}, {Gaps{{2, 10}}, Gaps{}, Gaps{{2, 10}}}},
        // Gaps of earlier blocks move the later ones in every pane.
        MergeBlockRow{"SeveralBlocks",
                      {{1, 1, 1}, {2, 1, 1}, {1, 1, 1}, {1, 1, 3}, {1, 1, 1}},
                      {Gaps{{5, 20}}, Gaps{{2, 10}, {4, 20}}, Gaps{{2, 10}}}}),
    [](const ::testing::TestParamInfo<MergeBlockRow> &info) { return std::string(info.param.name); });

TEST(BlocksLineAlignmentTest, MergeLineInsideABlockKeepsItsPlace)
{
    // Only first lines of blocks move: a block that starts inside a line of the merged text is left alone.
    const TestPane a(uniform(4)), merged(uniform(2)), b(uniform(2));
    auto triplets = tripletsForBlocks({{1, 1, 1}, {3, 1, 1}});
    triplets[1].mergedRange[TSBlocksLineAlignment::Merged] = VLRange{3, 1};
    const auto gaps = TSBlocksLineAlignment::gapsForMergePanes(triplets, {a.pane(), merged.pane(), b.pane()});
    EXPECT_TRUE(gaps[TSBlocksLineAlignment::Merged].empty());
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

INSTANTIATE_TEST_SUITE_P(Rows, PlacementTest,
                         ::testing::Values(PlacementRow{"BothEmptyKeepsProposed", 50, 0, {}, {}, 50},
                                           PlacementRow{"BothEmptyWithChoiceKeepsProposed", 50, 2, {}, {}, 50},
                                           PlacementRow{"OnlyHereBelow", 50, 0, 70, {}, 70},
                                           PlacementRow{"OnlyHereAboveNeverPullsUp", 50, 0, 30, {}, 50},
                                           PlacementRow{"OnlyThereAboveNeverPullsUp", 50, 0, {}, 30, 50},
                                           PlacementRow{"OnlyHereWithChoicePullsUp", 50, 1, 30, {}, 30},
                                           PlacementRow{"OnlyThereWithChoicePullsUp", 50, 3, {}, 30, 30},
                                           PlacementRow{"BothTakeTheLowerEnd", 50, 0, 40, 45, 45},
                                           PlacementRow{"BothWithChoiceTakeTheLowerEnd", 50, 4, 60, 45, 60}),
                         [](const ::testing::TestParamInfo<PlacementRow> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
