#include "VLLineHeightIndex.h"

#include <algorithm>
#include <bit>

void VLLineHeightIndex::assign(std::vector<std::int32_t> heights)
{
    m_heights = std::move(heights);
    rebuildTree();
}

void VLLineHeightIndex::replace(std::int64_t first, std::int64_t removed, std::span<const std::int32_t> inserted)
{
    const auto begin = m_heights.begin() + first;
    m_heights.erase(begin, begin + removed);
    m_heights.insert(m_heights.begin() + first, inserted.begin(), inserted.end());
    rebuildTree();
}

void VLLineHeightIndex::rebuildTree()
{
    const std::size_t n = m_heights.size();
    m_tree.assign(n + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        m_tree[i] += m_heights[i - 1];
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
}

void VLLineHeightIndex::setHeight(std::int64_t line, std::int32_t height)
{
    const std::int64_t delta = height - m_heights[std::size_t(line)];
    if (delta == 0)
        return;
    m_heights[std::size_t(line)] = height;
    for (std::size_t i = std::size_t(line) + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

std::int64_t VLLineHeightIndex::top(std::int64_t line) const
{
    std::int64_t sum = 0;
    for (std::size_t i = std::size_t(line); i > 0; i &= i - 1)
        sum += m_tree[i];
    return sum;
}

std::int64_t VLLineHeightIndex::lineAtHeight(std::int64_t y) const
{
    const std::size_t n = m_heights.size();
    if (n == 0)
        return -1;
    // Descends the tree to the number of lines whose heights together stay
    // at most y: that many lines lie wholly above y.
    std::size_t position = 0;
    std::int64_t remaining = y;
    for (std::size_t step = std::bit_floor(n); step > 0; step >>= 1) {
        if (position + step <= n && m_tree[position + step] <= remaining) {
            position += step;
            remaining -= m_tree[position];
        }
    }
    return std::int64_t(std::min(position, n - 1));
}
