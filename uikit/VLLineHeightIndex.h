#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The heights of a layout's lines (whole points, estimated until the line is
// measured) with their running sums in a Fenwick tree, so that the top of a
// line and the line at a height both cost O(log n) on a million lines. The
// layout manager owns it; main thread only.
class VLLineHeightIndex
{
public:
    // Replaces every height.
    void assign(std::vector<std::int32_t> heights);
    // Replaces removed heights from first with inserted ones (one pass over all).
    void replace(std::int64_t first, std::int64_t removed, std::span<const std::int32_t> inserted);

    std::int64_t count() const { return std::int64_t(m_heights.size()); }
    std::int32_t height(std::int64_t line) const { return m_heights[std::size_t(line)]; }
    void setHeight(std::int64_t line, std::int32_t height);

    // The sum of the heights of the lines before line (line may be count()).
    std::int64_t top(std::int64_t line) const;
    std::int64_t totalHeight() const { return top(count()); }

    // The line whose band holds y: the last line whose top is at most y,
    // skipping lines of no height; 0 above the first and count() - 1 below
    // the last; -1 when there are no lines.
    std::int64_t lineAtHeight(std::int64_t y) const;

private:
    void rebuildTree();

    std::vector<std::int32_t> m_heights;
    std::vector<std::int64_t> m_tree; // 1-based Fenwick tree over m_heights
};
