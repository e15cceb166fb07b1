#include "VLMiddleSnakeWorkspace.h"

#include <algorithm>

void VLMiddleSnakeWorkspace::reserveForMaxD(std::int64_t maxD)
{
    if (m_rows && m_capacity > maxD)
        return;
    std::int64_t capacity = std::max<std::int64_t>(32, m_capacity);
    while (capacity <= maxD)
        capacity *= 2;
    // The rows are rewritten before they are read, so nothing is copied over.
    m_rows = std::make_unique_for_overwrite<std::int64_t[]>(static_cast<std::size_t>(4 * capacity));
    m_capacity = capacity;
}
