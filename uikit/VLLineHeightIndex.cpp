#include "VLLineHeightIndex.h"

#include <algorithm>
#include <bit>

static std::size_t lowestBit(std::size_t i)
{
    return i & (~i + 1);
}

void VLLineHeightIndex::reset(std::int64_t count, const std::function<std::int32_t(std::int64_t)> &heightOf)
{
    m_count = count;
    m_hasUniformHeight = false;
    reserveWithRoomForEdits(std::size_t(count) + 1);
    m_tree.resize(std::size_t(count) + 1);
    for (std::int64_t line = 0; line < count; ++line)
        m_tree[std::size_t(line) + 1] = heightOf(line);
    buildTree();
}

void VLLineHeightIndex::resetUniform(std::int64_t count, std::int32_t height)
{
    // The tree keeps its memory for the next reset that needs it.
    m_count = count;
    m_hasUniformHeight = true;
    m_uniformHeight = height;
}

void VLLineHeightIndex::leaveUniformHeight()
{
    if (!m_hasUniformHeight)
        return;
    m_hasUniformHeight = false;
    // Node i sums the lowestBit(i) lines that end at line i, so with one
    // height for all its sum is known at once: one pass over fresh memory,
    // where zeroing, filling and building took three (a million lines cost
    // tens of milliseconds the first time a gap or fold shows).
    m_tree.clear();
    reserveWithRoomForEdits(std::size_t(m_count) + 1);
    m_tree.push_back(0);
    for (std::size_t i = 1; i <= std::size_t(m_count); ++i)
        m_tree.push_back(std::int64_t(m_uniformHeight) * std::int64_t(lowestBit(i)));
}

void VLLineHeightIndex::replace(std::int64_t first, std::int64_t removed, std::span<const std::int32_t> inserted)
{
    if (m_hasUniformHeight && std::all_of(inserted.begin(), inserted.end(), [&](std::int32_t height) {
            return height == m_uniformHeight;
        })) {
        m_count += std::int64_t(inserted.size()) - removed;
        return;
    }
    leaveUniformHeight();
    unbuildTree();
    // The heights after the replaced ones move in place, in one pass: a
    // line put in near the start of millions moves them all, and a copy of
    // the whole index to grow it would cost as much again.
    const std::size_t oldSize = m_tree.size();
    const std::size_t tail = std::size_t(1 + first + removed);
    const std::size_t newTail = std::size_t(1 + first) + inserted.size();
    if (newTail > tail) {
        reserveWithRoomForEdits(oldSize + (newTail - tail));
        m_tree.resize(oldSize + (newTail - tail));
        std::move_backward(m_tree.begin() + std::ptrdiff_t(tail), m_tree.begin() + std::ptrdiff_t(oldSize),
                           m_tree.end());
    } else {
        std::move(m_tree.begin() + std::ptrdiff_t(tail), m_tree.end(), m_tree.begin() + std::ptrdiff_t(newTail));
        m_tree.resize(oldSize - (tail - newTail));
    }
    std::copy(inserted.begin(), inserted.end(), m_tree.begin() + 1 + first);
    m_count = std::int64_t(m_tree.size()) - 1;
    buildTree();
}

void VLLineHeightIndex::reserveWithRoomForEdits(std::size_t size)
{
    if (size > m_tree.capacity())
        m_tree.reserve(size + size / 256 + 64);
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
    if (m_hasUniformHeight && height == m_uniformHeight)
        return;
    leaveUniformHeight();
    const std::int64_t delta = height - this->height(line);
    if (delta == 0)
        return;
    for (std::size_t i = std::size_t(line) + 1; i < m_tree.size(); i += lowestBit(i))
        m_tree[i] += delta;
}

std::int64_t VLLineHeightIndex::top(std::int64_t line) const
{
    if (m_hasUniformHeight)
        return line * m_uniformHeight;
    std::int64_t sum = 0;
    for (std::size_t i = std::size_t(line); i > 0; i &= i - 1)
        sum += m_tree[i];
    return sum;
}

std::int64_t VLLineHeightIndex::lineAtHeight(std::int64_t y) const
{
    if (m_count == 0)
        return -1;
    if (m_hasUniformHeight) {
        if (y < 0)
            return 0;
        return m_uniformHeight == 0 ? m_count - 1 : std::min(y / m_uniformHeight, m_count - 1);
    }
    const std::size_t n = m_tree.size() - 1;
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
