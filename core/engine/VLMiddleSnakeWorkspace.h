#pragma once

#include <cstdint>
#include <memory>

// The four rows of furthest-reaching positions (two forward, two reverse, each
// pair used alternately) that one shortest-edit-script search reuses for every
// middle snake of its recursion. Owned by that search; one thread at a time.
class VLMiddleSnakeWorkspace
{
public:
    // Makes every row hold more than maxD positions. A row that must grow
    // starts from 32 (or its old size) and doubles, so the shrinking bounds of
    // one recursion reallocate at most once. Throws std::bad_alloc.
    void reserveForMaxD(std::int64_t maxD);

    std::int64_t capacity() const { return m_capacity; }
    std::int64_t *forwardRow(std::int64_t step) { return row(step & 1); }
    std::int64_t *reverseRow(std::int64_t step) { return row(2 + (step & 1)); }

private:
    std::int64_t *row(std::int64_t index) { return m_rows.get() + index * m_capacity; }

    std::unique_ptr<std::int64_t[]> m_rows;
    std::int64_t m_capacity = 0;
};
