#include "VLLineHeightIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
    const std::pair<std::int64_t, std::int64_t> cases[]
        = {{-3, 0}, {0, 0}, {9, 0}, {10, 1}, {29, 1}, {30, 3}, {34, 3}, {35, 4}, {49, 4}, {500, 4}};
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

// Replacements that grow, shrink and keep the count, at the start, in the
// middle and at the end, over counts on both sides of powers of two: every
// top is the running sum of the heights a plain list holds after the same
// replacements.
TEST(VLLineHeightIndex, EachReplacementKeepsTheTopsOfAPlainList)
{
    std::mt19937 random(139);
    const auto pick = [&random](std::int64_t bound) { return std::int64_t(random() % std::uint64_t(bound)); };
    for (const std::int64_t count : {1, 2, 7, 8, 9, 300}) {
        SCOPED_TRACE(count);
        std::vector<std::int32_t> heights;
        for (std::int64_t line = 0; line < count; ++line)
            heights.push_back(std::int32_t(1 + pick(40)));
        VLLineHeightIndex index;
        assign(index, heights);
        for (int edit = 0; edit < 200 && !heights.empty(); ++edit) {
            const std::int64_t first = pick(std::int64_t(heights.size()) + 1);
            const std::int64_t removed = pick(std::min<std::int64_t>(std::int64_t(heights.size()) - first, 4) + 1);
            std::vector<std::int32_t> inserted;
            for (std::int64_t line = pick(5) + (heights.size() == std::size_t(removed) ? 1 : 0); line > 0; --line)
                inserted.push_back(std::int32_t(1 + pick(40)));
            index.replace(first, removed, inserted);
            heights.erase(heights.begin() + first, heights.begin() + first + removed);
            heights.insert(heights.begin() + first, inserted.begin(), inserted.end());
            ASSERT_EQ(index.count(), std::int64_t(heights.size())) << "edit " << edit;
            std::int64_t top = 0;
            for (std::size_t line = 0; line <= heights.size(); ++line) {
                ASSERT_EQ(index.top(std::int64_t(line)), top) << "edit " << edit << ", line " << line;
                if (line < heights.size())
                    top += heights[line];
            }
        }
    }
}

// An index of lines of one height answers as one built from the same heights
// one by one, before and after edits that keep it uniform or end that.
TEST(VLLineHeightIndex, UniformLinesAnswerAsATreeOfTheSameHeights)
{
    const auto expectSame = [](const VLLineHeightIndex &uniform, const VLLineHeightIndex &tree) {
        ASSERT_EQ(uniform.count(), tree.count());
        for (std::int64_t line = 0; line <= tree.count(); ++line)
            EXPECT_EQ(uniform.top(line), tree.top(line)) << "top of line " << line;
        for (std::int64_t y = -20; y <= tree.totalHeight() + 20; ++y)
            EXPECT_EQ(uniform.lineAtHeight(y), tree.lineAtHeight(y)) << "line at " << y;
    };
    for (const std::int32_t height : {17, 0}) {
        SCOPED_TRACE(height);
        VLLineHeightIndex uniform;
        VLLineHeightIndex tree;
        uniform.resetUniform(6, height);
        assign(tree, std::vector<std::int32_t>(6, height));
        expectSame(uniform, tree);

        // Same-height lines in and out: still the same answers.
        const std::int32_t alike[] = {height, height, height};
        uniform.replace(2, 1, alike);
        tree.replace(2, 1, alike);
        uniform.setHeight(4, height);
        tree.setHeight(4, height);
        expectSame(uniform, tree);

        // One line of another height, then lines of another height.
        uniform.setHeight(3, height + 5);
        tree.setHeight(3, height + 5);
        expectSame(uniform, tree);
        const std::int32_t other[] = {height + 2, height};
        uniform.replace(0, 2, other);
        tree.replace(0, 2, other);
        expectSame(uniform, tree);
    }
    // Leaving one height for a tree, at counts on both sides of powers of
    // two, after a tree of other heights and another count held the memory.
    for (const std::int64_t count : {1, 2, 3, 7, 8, 9, 31, 32, 33, 100}) {
        SCOPED_TRACE(count);
        VLLineHeightIndex uniform;
        assign(uniform, std::vector<std::int32_t>(std::size_t(count) + 5, 3));
        uniform.resetUniform(count, 12);
        uniform.setHeight(count / 2, 40);
        std::vector<std::int32_t> heights(std::size_t(count), 12);
        heights[std::size_t(count / 2)] = 40;
        VLLineHeightIndex tree;
        assign(tree, heights);
        expectSame(uniform, tree);
    }

    VLLineHeightIndex empty;
    empty.resetUniform(0, 17);
    EXPECT_EQ(empty.lineAtHeight(5), -1);
    EXPECT_EQ(empty.totalHeight(), 0);

    VLLineHeightIndex replaced;
    replaced.resetUniform(4, 10);
    const std::int32_t taller[] = {30};
    replaced.replace(1, 2, taller);
    ASSERT_EQ(replaced.count(), 3);
    EXPECT_EQ(replaced.height(1), 30);
    EXPECT_EQ(replaced.totalHeight(), 50);
}

} // namespace
