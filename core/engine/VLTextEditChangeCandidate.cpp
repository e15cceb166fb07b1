/*
 * Stores the pairs both in named slots and in a list of those present, and compares and hashes
 * through the list alone, so an absent pair is not dereferenced.
 */
#include "VLTextEditChangeCandidate.h"

#include <algorithm>

VLTextEditChangeCandidate::VLTextEditChangeCandidate(VLTextEditPair::Pointer precedingEquality,
                                                     VLTextEditPair::Pointer deletedPair,
                                                     VLTextEditPair::Pointer insertedPair,
                                                     VLTextEditPair::Pointer followingEquality)
    : m_precedingEquality(std::move(precedingEquality))
    , m_deletedPair(std::move(deletedPair))
    , m_insertedPair(std::move(insertedPair))
    , m_followingEquality(std::move(followingEquality))
{
    for (const auto *pair : {&m_precedingEquality, &m_deletedPair, &m_insertedPair, &m_followingEquality}) {
        if (*pair)
            m_arrayRepresentation.append(*pair);
    }
}

bool VLTextEditChangeCandidate::operator==(const VLTextEditChangeCandidate &other) const
{
    // Slots don't count: a lone pair as preceding equality equals the same pair as following
    // equality. Lists of different lengths are unequal.
    return std::ranges::equal(m_arrayRepresentation, other.m_arrayRepresentation,
                              [](const auto &pair, const auto &otherPair) { return pair->isEqual(otherPair.get()); });
}

size_t VLTextEditChangeCandidate::hash() const
{
    // Multiplying before each addition makes the order count; overflow simply wraps, as size_t is
    // unsigned.
    size_t hash = m_arrayRepresentation.size();
    for (const auto &pair : m_arrayRepresentation)
        hash = hash * 31 + pair->hash();
    return hash;
}
