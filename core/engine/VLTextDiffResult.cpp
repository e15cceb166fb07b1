/*
 * Derives the word differences and marker pairs from the line differences alone, so those have to
 * be set first.
 */
#include "VLTextDiffResult.h"

void VLTextDiffResult::generateMissingDataFromLineDiffsStringA(const QString &stringA, const QString &stringB)
{
    m_wordDiffs = m_lineDiffs;
    TSTextLayoutMarkerPairList changes;
    changes.reserve(m_wordDiffs.size());
    for (const VLTextDiff &diff : std::as_const(m_wordDiffs)) {
        // Equalities need no pair here, because updatedLayoutMarkerPairs() below fills the gaps
        // between changes.
        if (diff.type() == VLTextDiffTypeEqual)
            continue;
        changes.append(
            TSTextLayoutMarkerPair::markerPairWithRangeA(diff.rangeA(), diff.rangeB(), TSTextLayoutMarkerTypeChange));
    }
    m_layoutMarkerPairs = TSTextLayoutMarkerPair::updatedLayoutMarkerPairs(changes, stringA, stringB);
}
