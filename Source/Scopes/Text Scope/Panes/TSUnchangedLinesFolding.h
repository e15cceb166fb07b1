#pragma once

#include "TSLineFolding.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLCharacterIndexSet.h"
#include "VLLineRangeTable.h"
#include "VLRange.h"

#include <QString>

#include <optional>
#include <vector>

// Which lines of a pane fold when unchanged lines are folded: the runs of
// unchanged lines between changes, less the context lines kept next to
// every change, where at least the minimum run is left to fold; and the
// characters those lines take. Pure functions over the comparison's marker
// pairs as one pane sees them; any thread.
class TSUnchangedLinesFolding
{
public:
    // One marker pair on the pane's side, in text order.
    struct PairLines
    {
        bool isChange = false;
        // The pair's lines on this side, counted from 1 as the markers count
        // them; a not-found location when it has none here.
        VLRange lines = VLNotFoundRange;
        // A region the user opened: it never folds.
        bool ignored = false;
    };

    // The shortest run worth folding: the context lines, limited to 2 ... 5.
    static qint64 minimumFoldedRun(qint64 contextLines);
    // The lines to fold; nothing without pairs or without changes, an empty set when no run qualifies.
    static std::optional<VLCharacterIndexSet> linesToFold(const std::vector<PairLines> &pairs, qint64 contextLines,
                                                          bool hasChanges);

    struct Characters
    {
        // The folded lines' characters, each run without the line ending that closes it.
        VLCharacterIndexSet withoutLastLineEndings;
        // The last character of each run's closing line ending.
        VLCharacterIndexSet lineEndings;
    };
    // Over the pane's line table, whose first line is the padding line
    // (marker line l is the table's line l); runs outside the table are skipped.
    static Characters charactersToFold(const VLCharacterIndexSet &lines, const VLLineRangeTable &lineRanges,
                                       const QString &string);

    // Keeps the regions the user opened open over a new comparison: an entry
    // whose pair is gone moves to the pair whose text on this side is the
    // region's text, the one nearest the region's old lines; an entry whose
    // text is found nowhere is dropped.
    static void reattachIgnoredRegions(TSLineFolding &folding, const TSTextLayoutMarkerPairList &pairs,
                                       const QString &comparisonIndex, TSTextLayoutMarkerRangeSelector rangeSelector,
                                       TSTextLayoutMarkerRangeSelector lineNumberRangeSelector, const QString &text);
};
