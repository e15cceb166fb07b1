#pragma once

#include "TSTextLayoutMarkerPair.h"
#include "VLTextDiff.h"

#include <QString>

// What every difference generator hands its caller: the line differences,
// the refined (word) differences and the layout-marker pairs that tie both
// texts together for display. Filled by one generator on one thread, then
// handed on and not changed. A value: a copy holds its own differences but
// shares the marker pairs, which the engine never changes once made.
class VLTextDiffResult
{
public:
    const VLTextDiffList &lineDiffs() const { return m_lineDiffs; }
    void setLineDiffs(VLTextDiffList diffs) { m_lineDiffs = std::move(diffs); }
    const VLTextDiffList &wordDiffs() const { return m_wordDiffs; }
    void setWordDiffs(VLTextDiffList diffs) { m_wordDiffs = std::move(diffs); }
    const TSTextLayoutMarkerPairList &layoutMarkerPairs() const { return m_layoutMarkerPairs; }
    void setLayoutMarkerPairs(TSTextLayoutMarkerPairList pairs) { m_layoutMarkerPairs = std::move(pairs); }

    // For generators whose line differences are final: the word differences
    // become a copy of the line differences, and the marker pairs one change
    // pair per non-equal difference with equality pairs in every gap and up
    // to both ends of the texts.
    void generateMissingDataFromLineDiffsStringA(const QString &stringA, const QString &stringB);

private:
    VLTextDiffList m_lineDiffs;
    VLTextDiffList m_wordDiffs;
    TSTextLayoutMarkerPairList m_layoutMarkerPairs;
};
