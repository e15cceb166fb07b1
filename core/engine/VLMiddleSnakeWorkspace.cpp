/*
 * Sizes the rows a search writes into: four alternating ones that grow on demand, or, after
 * keepEveryStep, one fixed block that later reservations only check against.
 */
#include "VLMiddleSnakeWorkspace.h"

#include <QtGlobal>

#include <algorithm>

void VLMiddleSnakeWorkspace::reserveForMaxD(std::int64_t maxD)
{
    if (m_keptSteps) {
        Q_ASSERT_X(maxD <= m_keptSteps, "VLMiddleSnakeWorkspace", "a search goes past the last kept step");
        return;
    }
    if (m_rows && m_capacity > maxD)
        return;
    std::int64_t capacity = std::max<std::int64_t>(32, m_capacity);
    // Step d fills entries 0 ... d, so the capacity must exceed maxD: 100 takes it from 32 to 128.
    while (capacity <= maxD)
        capacity *= 2;
    // The rows are rewritten before they are read, so nothing is copied over.
    m_rows = std::make_unique_for_overwrite<std::int64_t[]>(static_cast<std::size_t>(4 * capacity));
    m_capacity = capacity;
}

void VLMiddleSnakeWorkspace::keepEveryStep(std::int64_t lastStep)
{
    // Set before allocating, as keptPositions() reads it: a lastStep of 3 gives 10 positions each
    // way, 20 in all.
    m_keptSteps = lastStep;
    m_keptRows = std::make_unique_for_overwrite<std::int64_t[]>(static_cast<std::size_t>(2 * keptPositions()));
}
