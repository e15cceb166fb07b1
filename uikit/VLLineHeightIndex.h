#pragma once

#include "VLMemoryAdvice.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The heights of a layout's lines (whole points, estimated until the line is
// measured) kept as a Fenwick tree of running sums, so that the top of a line,
// a line's height and the line at a height all cost O(log n) on a million
// lines, in 8 bytes a line. Resetting to a count it already had reuses its
// memory; a large index lies in huge pages, so that filling a fresh one costs
// a page fault per 2 MiB rather than per 4 KiB. Lines that all share one
// height (a text without wrapped lines, gaps or folds, as most are when first
// shown) need no tree until one of them changes. The layout manager owns it;
// main thread only.
class VLLineHeightIndex
{
public:
    // count lines, line i of height heightOf(i).
    void reset(std::int64_t count, const std::function<std::int32_t(std::int64_t)> &heightOf);
    // count lines, each of height height.
    void resetUniform(std::int64_t count, std::int32_t height);
    // Replaces removed heights from first with inserted ones (a few passes over all).
    void replace(std::int64_t first, std::int64_t removed, std::span<const std::int32_t> inserted);

    std::int64_t count() const { return m_count; }
    std::int32_t height(std::int64_t line) const { return std::int32_t(top(line + 1) - top(line)); }
    void setHeight(std::int64_t line, std::int32_t height);

    // The sum of the heights of the lines before line (line may be count()).
    std::int64_t top(std::int64_t line) const;
    std::int64_t totalHeight() const { return top(count()); }

    // The line whose band holds y: the last line whose top is at most y,
    // skipping lines of no height; 0 above the first and count() - 1 below
    // the last; -1 when there are no lines.
    std::int64_t lineAtHeight(std::int64_t y) const;

private:
    // Turns plain heights in m_tree[1...] into running sums, and back.
    void buildTree();
    void unbuildTree();
    // Writes the shared height of every line into the tree.
    void leaveUniformHeight();
    // Room for a tree of size slots and for lines that edits put in later.
    void reserveWithRoomForEdits(std::size_t size);

    std::int64_t m_count = 0;
    // While set, every line is m_uniformHeight high and m_tree is not read.
    bool m_hasUniformHeight = true;
    std::int32_t m_uniformHeight = 0;
    std::vector<std::int64_t, VLHugePageAllocator<std::int64_t>> m_tree{0}; // 1-based; slot 0 unused
};
