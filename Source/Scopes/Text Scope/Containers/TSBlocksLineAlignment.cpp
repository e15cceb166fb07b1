#include "TSBlocksLineAlignment.h"

#include <algorithm>
#include <cmath>
#include <optional>

// The stored line that holds the character; -1 before the first line or in an empty pane.
static std::int64_t lineOfCharacter(const TSBlocksLineAlignment::Pane &pane, VLInteger index)
{
    const auto after
        = std::upper_bound(pane.lines.begin(), pane.lines.end(), index,
                           [](VLInteger location, const VLRange &line) { return location < line.location; });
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

// The rule over N panes: each pane is measured against the union of the
// others, whose lowest end is the one that counts.
template <std::size_t N, typename Markers>
static std::array<std::vector<TSBlocksLineAlignment::LineGap>, N>
blocksLineAlignmentGaps(const Markers &markers, const std::array<TSBlocksLineAlignment::Pane, N> &panes)
{
    std::array<std::vector<TSBlocksLineAlignment::LineGap>, N> gaps;
    // The gaps given so far in each pane, which move every later line down.
    std::array<double, N> shift{};

    for (std::size_t k = 1; k < markers.size(); ++k) {
        const auto &previous = markers[k - 1];
        // Where the preceding marker ends in each pane, before this marker's gaps move anything.
        std::array<std::optional<double>, N> previousEnd;
        for (std::size_t side = 0; side < N; ++side) {
            const VLRange range = previous.mergedRange[side];
            if (range.length == 0)
                continue;
            const std::int64_t lastLine = lineOfCharacter(panes[side], range.location + range.length - 1);
            if (holdsCharacter(panes[side], lastLine))
                previousEnd[side] = panes[side].lineTop(lastLine + 1) + shift[side];
        }

        std::array<double, N> newGap{};
        std::array<std::int64_t, N> gapLine;
        gapLine.fill(-1);
        for (std::size_t side = 0; side < N; ++side) {
            const TSBlocksLineAlignment::Pane &pane = panes[side];
            const VLRange range = markers[k].mergedRange[side];
            // Empty markers are never the marker found at a line's first character.
            if (range.length == 0)
                continue;
            const std::int64_t firstLine = lineOfCharacter(pane, range.location);
            if (!holdsCharacter(pane, firstLine) || pane.lines[std::size_t(firstLine)].location != range.location)
                continue;
            const double proposed = pane.lineTop(firstLine) + shift[side];
            std::optional<double> endThere;
            for (std::size_t other = 0; other < N; ++other) {
                if (other != side && previousEnd[other])
                    endThere = std::max(endThere.value_or(*previousEnd[other]), *previousEnd[other]);
            }
            const double *endHere = previousEnd[side] ? &*previousEnd[side] : nullptr;
            newGap[side] = TSBlocksLineAlignment::placedTop(proposed, previous.mergeChoice, endHere,
                                                            endThere ? &*endThere : nullptr)
                - proposed;
            gapLine[side] = firstLine;
        }
        for (std::size_t side = 0; side < N; ++side) {
            const auto points = std::int32_t(std::lround(newGap[side]));
            if (gapLine[side] < 0 || points == 0)
                continue;
            gaps[side].emplace_back(gapLine[side], points);
            shift[side] += points;
        }
    }
    return gaps;
}

std::array<std::vector<TSBlocksLineAlignment::LineGap>, TSBlocksLineAlignment::SideCount>
TSBlocksLineAlignment::gapsForPanes(std::span<const MarkerPair> pairs, const std::array<Pane, SideCount> &panes)
{
    return blocksLineAlignmentGaps<SideCount>(pairs, panes);
}

std::array<std::vector<TSBlocksLineAlignment::LineGap>, TSBlocksLineAlignment::MergeSideCount>
TSBlocksLineAlignment::gapsForMergePanes(std::span<const MarkerTriplet> triplets,
                                         const std::array<Pane, MergeSideCount> &panes)
{
    return blocksLineAlignmentGaps<MergeSideCount>(triplets, panes);
}
