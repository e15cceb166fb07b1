#pragma once

#include "VLTextDiff.h"
#include "VLTextEditChangeCandidate.h"
#include "VLTextEditPair.h"

#include <QList>
#include <QString>

using VLTextEditPairList = QList<VLTextEditPair::Pointer>;

// Turns the word differences of a comparison into edit pairs, one per
// difference, and joins a deletion and the insertion that together make one
// change into one change pair. A second, finer route goes through change
// candidates: a deletion and an insertion between two equalities that are one
// change when the joined text stays on one line. Stateless; any thread. The
// functions throw std::invalid_argument for the argument errors noted.
class VLTextEditGenerator
{
public:
    // One pair per difference in order, end-of-file markers left out. Both
    // edits carry the difference's text and its own side's range; a
    // difference flagged as a change gives a change pair, and a change pair
    // that meets the next one on both sides is joined with it (the non-empty
    // sides win). At most two pairs are joined: a third stays on its own.
    static VLTextEditPairList editPairsForDiffs(const VLTextDiffList &diffs);

    // A side's edit texts joined in order: the side's source text for pairs
    // whose empty side holds the empty text, as editPairsFromDifferences
    // makes them. The index must be "A" or "B".
    static QString sourceStringAForEdits(const VLTextEditPairList &editPairs);
    static QString sourceStringBForEdits(const VLTextEditPairList &editPairs);
    static QString sourceStringWithComparisonIndex(const QString &comparisonIndex, const VLTextEditPairList &editPairs);

    // One pair per difference with running locations, so that each side's
    // edits tile that side's text. Throws for an empty list.
    static VLTextEditPairList editPairsFromDifferences(const VLTextDiffList &diffs);
    // Every deletion followed by an insertion whose neighbours (the pair
    // before and the pair two after; a missing one counts) are equalities.
    // Throws for an empty list.
    static QList<VLTextEditChangeCandidate> findChangeCandidates(const VLTextEditPairList &editPairs);
    // Whether the deletion and insertion are one change: not when putting
    // one side's text between the equalities' texts spans more than one line
    // while the other side's text holds a line break. Throws unless the
    // candidate holds a deletion and an insertion.
    static bool candidateIsChange(const VLTextEditChangeCandidate &candidate);
    // One change pair from the candidate's last deletion (side A) and last
    // insertion (side B).
    static VLTextEditPair::Pointer changeRepresentationForCandidate(const VLTextEditChangeCandidate &candidate);
};
