#pragma once

#include <cstdint>
#include <memory>

// The four rows of furthest-reaching positions (two forward, two reverse, each
// pair used alternately) that one shortest-edit-script search reuses for every
// middle snake of its recursion, or, for a search capped after a few hundred
// steps, the rows of every step, so that the path to a capped split can be
// traced back. Owned by that search; one thread at a time.
class VLMiddleSnakeWorkspace
{
public:
    // Makes every row hold more than maxD positions. A row that must grow
    // starts from 32 (or its old size) and doubles, so the shrinking bounds of
    // one recursion reallocate at most once. Throws std::bad_alloc.
    void reserveForMaxD(std::int64_t maxD);

    // From now on keeps the rows of steps 0 ... lastStep, each in a place of
    // its own (about lastStep² positions each way), for searches that never
    // go past lastStep. Throws std::bad_alloc.
    void keepEveryStep(std::int64_t lastStep);
    // The last step whose row is kept, or 0 when the rows alternate.
    std::int64_t keptSteps() const { return m_keptSteps; }

    std::int64_t capacity() const { return m_capacity; }
    std::int64_t *forwardRow(std::int64_t step) const { return m_keptSteps ? keptRow(0, step) : row(step & 1); }
    std::int64_t *reverseRow(std::int64_t step) const { return m_keptSteps ? keptRow(1, step) : row(2 + (step & 1)); }

private:
    std::int64_t *row(std::int64_t index) const { return m_rows.get() + index * m_capacity; }
    // Step s holds s + 1 positions, after those of the steps before it.
    std::int64_t *keptRow(std::int64_t direction, std::int64_t step) const
    {
        return m_keptRows.get() + direction * keptPositions() + step * (step + 1) / 2;
    }
    std::int64_t keptPositions() const { return (m_keptSteps + 1) * (m_keptSteps + 2) / 2; }

    std::unique_ptr<std::int64_t[]> m_rows;
    std::int64_t m_capacity = 0;
    std::unique_ptr<std::int64_t[]> m_keptRows;
    std::int64_t m_keptSteps = 0;
};
