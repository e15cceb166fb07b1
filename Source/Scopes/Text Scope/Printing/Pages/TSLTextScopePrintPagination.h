#pragma once

#include "TSLTextScopePrintGeometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Where every line of the two printed columns goes: kept out of the margins,
// the header and the footer bands by the page fit, and aligned change by
// change as in the Blocks layout (the lines after a block start on both
// sides at the lower end of the two blocks before them). Works on the lines'
// heights and the marker pairs in line terms, so it is tested without a
// printer; the print view hands the answer to its layout managers as gaps.
class TSLTextScopePrintPagination
{
public:
    enum Side : int { A, B, SideCount };

    // One side of a marker pair in stored lines; no lines for an empty marker.
    struct Marker
    {
        std::int64_t firstLine = 0;
        std::int64_t lastLine = -1;
        // The marker's text starts where its first line starts.
        bool startsAtLineStart = true;
        bool isEmpty() const { return lastLine < firstLine; }
    };

    struct MarkerPair
    {
        std::array<Marker, SideCount> markers;
        int mergeChoice = 0;
    };

    struct Placement
    {
        // The top of every stored line in the column of page 1's coordinates.
        std::array<std::vector<double>, SideCount> lineTops;
        int pageCount = 1;
    };

    // lineHeights: each side's stored lines, the first being the empty line
    // every printed text starts with. lastTextLine: the line of each side's
    // last character, or -1 for an empty text.
    static Placement place(const TSLTextScopePrintGeometry &geometry,
                           const std::array<std::span<const std::int32_t>, SideCount> &lineHeights,
                           std::span<const MarkerPair> pairs, const std::array<std::int64_t, SideCount> &lastTextLine);

    // The top of a line that starts a marker, from its proposed top, the
    // pair's merge choice and the ends of the marker before it on this side
    // and on the other (none where that marker is empty).
    static double alignedTop(double proposedTop, int mergeChoice, std::optional<double> ownEnd,
                             std::optional<double> otherEnd);
};
