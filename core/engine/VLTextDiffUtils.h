#pragma once

#include "VLRange.h"
#include "VLTextDiff.h"
#include "VLTextDiffEOF.h"
#include "VLTextDiffInputData.h"
#include "VLTextDiffListEntry.h"
#include "VLTextDiffResult.h"
#include "VLTokenHashResult.h"

#include <QString>

#include <optional>

// The steps that every text diff generator shares and that keep no state:
// the trivial result (one text empty, or both identical) that answers without
// any search; the peeling of matching and one-sided lines off both ends of a
// stretch, which spares the edit-script search work; and the end-of-file
// markers that tell, in a list of line diffs, whether each side's last line
// has a terminator. Static functions only; reentrant.
class VLTextDiffUtils
{
public:
    VLTextDiffUtils() = delete;

    // The result for an empty side or two equal texts (exact string
    // equality: whitespace differences are searched, not answered here);
    // nothing when a search is needed.
    static std::optional<VLTextDiffResult> trivialDiffResultIfAnyWithStringA(const QString &stringA,
                                                                             const QString &stringB);

    // Peel lines off the start (leading) or the end (trailing) of the remaining
    // token ranges of a line hash, which shrink in place: lines common to
    // both, lines that occur nowhere else in the other side's rest (a blank
    // line stops those runs), repeated while a pass finds a one-sided run.
    // Lowers the hash result's counts of the peeled tokens, so that they count
    // what remains. Returns the diffs in token indexes, in text order; Equals
    // only when generateEqualities is set. The ranges must lie inside the
    // token arrays.
    static VLTextDiffList leadingLineDiffsForHashResult(VLTokenHashResult &hashResult, VLRange &remainingRangeA,
                                                        VLRange &remainingRangeB, bool generateEqualities);
    static VLTextDiffList trailingLineDiffsForHashResult(VLTokenHashResult &hashResult, VLRange &remainingRangeA,
                                                         VLRange &remainingRangeB, bool generateEqualities);

    // A copy of the line diffs (character ranges, no markers yet) with an
    // end-of-file marker for each side placed where that side's text ends.
    static VLTextDiffEntryList lineDiffsByApplyingEOFMarkersToLineDiffs(const VLTextDiffList &lineDiffs,
                                                                        const QString &stringA, VLRange rangeA,
                                                                        const QString &stringB, VLRange rangeB);
    static VLTextDiffEntryList lineDiffsByApplyingEOFMarkersToLineDiffs(const VLTextDiffList &lineDiffs,
                                                                        const VLTextDiffInputData &input);

    // The marker of one side ("A" or "B") at the end of an equality, whose
    // last line ends with a newline character or not.
    static VLTextDiffEOF equalEOFMarkerWithEquality(const VLTextDiff &equality, const QString &comparisonIndex,
                                                    const VLTextDiffInputData &inputData);
};
