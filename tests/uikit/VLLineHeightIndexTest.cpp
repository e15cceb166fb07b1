#include "VLLineHeightIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void assign(VLLineHeightIndex &index, const std::vector<std::int32_t> &heights)
{
    index.reset(std::int64_t(heights.size()), [&](std::int64_t line) { return heights[std::size_t(line)]; });
}

} // namespace

namespace {

TEST(VLLineHeightIndex, TopsAreRunningSums)
{
    VLLineHeightIndex index;
    assign(index, {10, 20, 0, 5, 15});
    EXPECT_EQ(index.top(0), 0);
    EXPECT_EQ(index.top(2), 30);
    EXPECT_EQ(index.top(3), 30);
    EXPECT_EQ(index.totalHeight(), 50);
    index.setHeight(1, 25);
    EXPECT_EQ(index.top(4), 40);
    EXPECT_EQ(index.totalHeight(), 55);
}

TEST(VLLineHeightIndex, LineAtHeightSkipsLinesOfNoHeightAndClamps)
{
    VLLineHeightIndex index;
    EXPECT_EQ(index.lineAtHeight(0), -1);
    assign(index, {10, 20, 0, 5, 15});
    const std::pair<std::int64_t, std::int64_t> cases[] = {{-3, 0}, {0, 0},  {9, 0},  {10, 1}, {29, 1},
                                                           {30, 3}, {34, 3}, {35, 4}, {49, 4}, {500, 4}};
    for (const auto &[y, line] : cases) {
        SCOPED_TRACE(y);
        EXPECT_EQ(index.lineAtHeight(y), line);
    }
}

TEST(VLLineHeightIndex, ReplaceKeepsTheHeightsAroundIt)
{
    VLLineHeightIndex index;
    assign(index, {1, 2, 3, 4, 5});
    const std::int32_t inserted[] = {7, 7, 7};
    index.replace(1, 2, inserted);
    ASSERT_EQ(index.count(), 6);
    EXPECT_EQ(index.height(0), 1);
    EXPECT_EQ(index.height(3), 7);
    EXPECT_EQ(index.height(4), 4);
    EXPECT_EQ(index.totalHeight(), 1 + 21 + 4 + 5);
}

} // namespace
