#pragma once

#include "VLTextDiff.h"

// The toolbox every generator ends with: sorting difference lists, merging
// runs of like differences, rewriting runs of adjoining insertions and
// deletions, and filling the gaps with equalities. Stateless; the functions
// return new lists and leave their arguments alone. Any thread.
class VLTextDiffCleaner
{
public:
    // Stable sort by A location, an insertion before a deletion at one place.
    static VLTextDiffList reorderDiffs(const VLTextDiffList &diffs);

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
};
