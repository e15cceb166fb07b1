#include "TSBlocksLineAlignment.h"

#include <algorithm>
#include <cmath>
#include <optional>

using Side = TSBlocksLineAlignment::Side;

// The stored line that holds the character; -1 before the first line or in an empty pane.
static std::int64_t lineOfCharacter(const TSBlocksLineAlignment::Pane &pane, VLUInteger index)
{
    const auto after = std::upper_bound(pane.lines.begin(), pane.lines.end(), index,
                                        [](VLUInteger location, const VLRange &line) { return location < line.location; });
    return std::int64_t(after - pane.lines.begin()) - 1;
}

static bool holdsCharacter(const TSBlocksLineAlignment::Pane &pane, std::int64_t line)
{
    return line >= 0 && std::size_t(line) < pane.lines.size();
}

double TSBlocksLineAlignment::placedTop(double proposedTop, int mergeChoice, const double *endHere,
                                        const double *endThere)
{
    if (endHere && endThere)
        return std::max(*endHere, *endThere);
    const double *end = endHere ? endHere : endThere;
    if (!end)
        return proposedTop;
    // Without a merge choice a block present on one side only never pulls a line up.
    return mergeChoice == 0 ? std::max(*end, proposedTop) : *end;
}

std::array<std::vector<TSBlocksLineAlignment::LineGap>, TSBlocksLineAlignment::SideCount>
TSBlocksLineAlignment::gapsForPanes(std::span<const MarkerPair> pairs, const std::array<Pane, SideCount> &panes)
{
    std::array<std::vector<LineGap>, SideCount> gaps;
    // The gaps given so far on each side, which move every later line down.
    std::array<double, SideCount> shift{0, 0};

    for (std::size_t k = 1; k < pairs.size(); ++k) {
        const MarkerPair &previous = pairs[k - 1];
        // Where the preceding marker ends on each side, before this pair's gaps move anything.
        std::array<std::optional<double>, SideCount> previousEnd;
        for (int side : {A, B}) {
            const VLRange range = previous.mergedRange[side];
            if (range.length == 0)
                continue;
            const std::int64_t lastLine = lineOfCharacter(panes[side], range.location + range.length - 1);
            if (holdsCharacter(panes[side], lastLine))
                previousEnd[side] = panes[side].lineTop(lastLine + 1) + shift[side];
        }

        std::array<double, SideCount> newGap{0, 0};
        std::array<std::int64_t, SideCount> gapLine{-1, -1};
        for (int side : {A, B}) {
            const Pane &pane = panes[side];
            const VLRange range = pairs[k].mergedRange[side];
            // Empty markers are never the marker found at a line's first character.
            if (range.length == 0)
                continue;
            const std::int64_t firstLine = lineOfCharacter(pane, range.location);
            if (!holdsCharacter(pane, firstLine) || pane.lines[std::size_t(firstLine)].location != range.location)
                continue;
            const double proposed = pane.lineTop(firstLine) + shift[side];
            const int other = side == A ? B : A;
            const double *endHere = previousEnd[side] ? &*previousEnd[side] : nullptr;
            const double *endThere = previousEnd[other] ? &*previousEnd[other] : nullptr;
            newGap[side] = placedTop(proposed, previous.mergeChoice, endHere, endThere) - proposed;
            gapLine[side] = firstLine;
        }
        for (int side : {A, B}) {
            const auto points = std::int32_t(std::lround(newGap[side]));
            if (gapLine[side] < 0 || points == 0)
                continue;
            gaps[side].emplace_back(gapLine[side], points);
            shift[side] += points;
        }
    }
    return gaps;
}
