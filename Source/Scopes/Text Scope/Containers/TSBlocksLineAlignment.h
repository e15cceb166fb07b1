#pragma once

#include "VLLineRangeTable.h"
#include "VLRange.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

// The Blocks layout's rule, computed for all panes at once (two in a
// comparison, three in a merge): every change starts at the same height in
// every pane, and a pane whose block is shorter is padded below it so that
// the blocks end together. The rule is applied to the first line of each
// marker after the first: its top moves to the lower of the ends of the
// preceding marker in this pane and in the union of the other panes. The
// answer is the room to leave above those lines, which the panes' layout
// managers keep as gaps. Geometry comes in without gaps and is
// asked only at the markers' ends, so a million lines cost what their
// markers cost, without touching a widget. Reentrant.
class TSBlocksLineAlignment
{
public:
    enum Side : int { A, B, SideCount };

    // One marker pair: each side's merged range and the pair's merge choice (0 none).
    struct MarkerPair
    {
        std::array<VLRange, SideCount> mergedRange;
        int mergeChoice = 0;
    };

    // One pane without gaps: its stored lines (in order, the first at 0)
    // and the top of a line, where the line count gives the bottom of the
    // last. Only the lines where markers start and end are asked about.
    struct Pane
    {
        const VLLineRangeTable &lines;
        std::function<double(std::int64_t line)> lineTop;
    };

    // Stored line and room above it in points, sorted by line.
    using LineGap = std::pair<std::int64_t, std::int32_t>;

    static std::array<std::vector<LineGap>, SideCount> gapsForPanes(std::span<const MarkerPair> pairs,
                                                                    const std::array<Pane, SideCount> &panes);

    // The panes of a merge, left to right.
    enum MergeSide : int { MergeA, Merged, MergeB, MergeSideCount };

    // One marker triplet: each pane's merged range and the pair's merge choice (0 none).
    struct MarkerTriplet
    {
        std::array<VLRange, MergeSideCount> mergedRange;
        int mergeChoice = 0;
    };

    static std::array<std::vector<LineGap>, MergeSideCount>
    gapsForMergePanes(std::span<const MarkerTriplet> triplets, const std::array<Pane, MergeSideCount> &panes);

    // Step 5 of the rule for one line: where it goes, from its proposed top
    // and the ends of the preceding marker here and in the other panes (the
    // lowest of them; nothing where the marker is empty).
    static double placedTop(double proposedTop, int mergeChoice, const double *endHere, const double *endThere);
};
