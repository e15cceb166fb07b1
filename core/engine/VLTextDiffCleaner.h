#pragma once

#include "TSTextLayoutMarkerPair.h"
#include "VLTextDiff.h"

#include <QString>

// The toolbox every generator ends with: sorting difference lists, merging
// runs of like differences, rewriting runs of adjoining insertions and
// deletions, merging runs of change pairs, filling the gaps with equalities
// and setting line numbers. Stateless; the functions return new lists and
// leave their arguments alone, except applyLineNumberRanges. Any thread.
class VLTextDiffCleaner
{
public:
    // Stable sort by A location, an insertion before a deletion at one place.
    static VLTextDiffList reorderDiffs(VLTextDiffList diffs);

    // Every run of adjoining differences of one type becomes one difference
    // over the unions of its ranges, without text or change flag.
    static VLTextDiffList mergeConsecutiveDiffs(const VLTextDiffList &diffs);

    // Every run of adjoining insertions and deletions becomes one insertion at
    // the start of the run's A range followed by one deletion at the end of
    // its B range. Expects a list that went through mergeConsecutiveDiffs.
    static VLTextDiffList reorderAndMergeAllContinuousInsertDeleteDiffs(const VLTextDiffList &diffs);

    // Adds equalities (with their text from A) wherever A has a gap, so that
    // the list covers all of text A.
    static VLTextDiffList addAllEqualityLinesToDiffs(const VLTextDiffList &diffs, const QString &stringA);

    // Every run of consecutive change pairs (non-empty on both sides) becomes
    // one change pair over the unions of their ranges; a run of one, and every
    // other pair, is kept as it is.
    static TSTextLayoutMarkerPairList mergeConsecutiveChanges(const TSTextLayoutMarkerPairList &pairs);

    // Sets each difference's line-number ranges, counted from the start of
    // each whole text: location = the lines before the range, length = the
    // lines in it (1 for an empty range), except 0 on side A for an
    // insertion and on side B for a deletion. An empty text gives (0, 0).
    // With LineFeedsOnly, lines end at line feeds alone, as patch programs count them.
    enum LineBreaks { AllLineTerminators, LineFeedsOnly };
    static void applyLineNumberRanges(VLTextDiffList &diffs, const QString &stringA, const QString &stringB,
                                      LineBreaks breaks = AllLineTerminators);
};
