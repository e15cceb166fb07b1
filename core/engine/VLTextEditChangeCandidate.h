#pragma once

#include "VLTextEditPair.h"

#include <QList>

// A deletion and the insertion right after it, with the equalities around
// them, that may together be one change. Any of the four may be absent (an
// equality at either end of the list, or a pair the caller left out). A plain
// value; the pairs are shared, not copied.
class VLTextEditChangeCandidate
{
public:
    VLTextEditChangeCandidate(VLTextEditPair::Pointer precedingEquality, VLTextEditPair::Pointer deletedPair,
                              VLTextEditPair::Pointer insertedPair, VLTextEditPair::Pointer followingEquality);

    const VLTextEditPair::Pointer &precedingEquality() const { return m_precedingEquality; }
    const VLTextEditPair::Pointer &deletedPair() const { return m_deletedPair; }
    const VLTextEditPair::Pointer &insertedPair() const { return m_insertedPair; }
    const VLTextEditPair::Pointer &followingEquality() const { return m_followingEquality; }

    // The present pairs, in the order preceding equality, deletion, insertion,
    // following equality. Iterating a candidate visits the same list.
    const QList<VLTextEditPair::Pointer> &arrayRepresentation() const { return m_arrayRepresentation; }
    QList<VLTextEditPair::Pointer>::const_iterator begin() const { return m_arrayRepresentation.cbegin(); }
    QList<VLTextEditPair::Pointer>::const_iterator end() const { return m_arrayRepresentation.cend(); }

    // The present pairs compare pairwise equal as edit pairs.
    bool operator==(const VLTextEditChangeCandidate &other) const;
    size_t hash() const;

private:
    VLTextEditPair::Pointer m_precedingEquality;
    VLTextEditPair::Pointer m_deletedPair;
    VLTextEditPair::Pointer m_insertedPair;
    VLTextEditPair::Pointer m_followingEquality;
    QList<VLTextEditPair::Pointer> m_arrayRepresentation;
};
