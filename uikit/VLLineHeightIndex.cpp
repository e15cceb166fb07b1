#include "VLLineHeightIndex.h"

#include <algorithm>
#include <bit>

static std::size_t lowestBit(std::size_t i)
{
    return i & (~i + 1);
}

void VLLineHeightIndex::reset(std::int64_t count, const std::function<std::int32_t(std::int64_t)> &heightOf)
{
    m_tree.resize(std::size_t(count) + 1);
    for (std::int64_t line = 0; line < count; ++line)
        m_tree[std::size_t(line) + 1] = heightOf(line);
    buildTree();
}

void VLLineHeightIndex::replace(std::int64_t first, std::int64_t removed, std::span<const std::int32_t> inserted)
{
    unbuildTree();
    const auto begin = m_tree.begin() + 1 + first;
    m_tree.erase(begin, begin + removed);
    m_tree.insert(m_tree.begin() + 1 + first, inserted.begin(), inserted.end());
    buildTree();
}

void VLLineHeightIndex::buildTree()
{
    const std::size_t n = m_tree.size() - 1;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t parent = i + lowestBit(i);
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
}

void VLLineHeightIndex::unbuildTree()
{
    // Backwards: a node still holds its whole sum when it is taken out of its parent.
    const std::size_t n = m_tree.size() - 1;
    for (std::size_t i = n; i >= 1; --i) {
        const std::size_t parent = i + lowestBit(i);
        if (parent <= n)
            m_tree[parent] -= m_tree[i];
    }
}

void VLLineHeightIndex::setHeight(std::int64_t line, std::int32_t height)
{
    const std::int64_t delta = height - this->height(line);
    if (delta == 0)
        return;
    for (std::size_t i = std::size_t(line) + 1; i < m_tree.size(); i += lowestBit(i))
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
    const std::size_t n = m_tree.size() - 1;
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
