/*
 * Assigns a top to every line of both columns and derives the page count. One placer per side
 * walks its lines strictly in order, writing into the result, while place goes through the marker
 * pairs and lines up the start of each marker with the end of the pair before it. Page fitting
 * comes from the geometry and is applied before alignment and again after it if the top changed.
 * Lines outside the markers simply follow the line above.
 */
#include "TSLTextScopePrintPagination.h"

#include <algorithm>

// With ends at 120 and 150, a line proposed at 120 goes to 150. If a page fit has already pushed
// the proposal to 785, merge choice 0 keeps 785, while another choice returns 150 and leaves it to
// the placer to fit the line again.
double TSLTextScopePrintPagination::alignedTop(double proposedTop, int mergeChoice, std::optional<double> ownEnd,
                                               std::optional<double> otherEnd)
{
    if (!ownEnd && !otherEnd)
        return proposedTop;
    const double lowerEnd = std::max(ownEnd.value_or(*otherEnd), otherEnd.value_or(*ownEnd));
    // Without a choice the line never moves up.
    return mergeChoice == 0 ? std::max(proposedTop, lowerEnd) : lowerEnd;
}

namespace {

// Places one side's lines in order, up to a given line.
class TSLPrintColumnPlacer
{
public:
    // Keeps references to the geometry and the tops, so both must outlive the placer. Tops start
    // at 0, which makes bottomOfLine meaningful only for lines already placed.
    TSLPrintColumnPlacer(const TSLTextScopePrintGeometry &geometry, std::span<const std::int32_t> heights,
                         std::vector<double> &tops)
        : m_geometry(geometry)
        , m_heights(heights)
        , m_tops(tops)
    {
        m_tops.assign(heights.size(), 0);
    }

    std::int64_t nextLine() const { return m_next; }
    std::int64_t lineCount() const { return std::int64_t(m_heights.size()); }
    double bottomOfLine(std::int64_t line) const { return m_tops[std::size_t(line)] + m_heights[std::size_t(line)]; }

    // Places the next line; an aligned top replaces the proposed one between the two page fits.
    template <typename Align> void placeNextLine(Align &&align)
    {
        const std::size_t line = std::size_t(m_next++);
        const double height = m_heights[line];
        if (line == 0) {
            // The padding line rises until only its last point is left, so
            // that the text's own first line starts 1 point into the column.
            m_tops[0] = -(height - 1);
            return;
        }
        // The second fit is needed because alignment can move the line into a footer band or
        // another page. The final max matters when alignment lifts a line; with heights of 0 or
        // more it also keeps the tops ascending, as the page drawing's search expects.
        double top = m_geometry.fittedLineTop(bottomOfLine(std::int64_t(line) - 1), height);
        const double aligned = align(top);
        if (aligned != top)
            top = m_geometry.fittedLineTop(aligned, height);
        // A line never covers the one before it.
        m_tops[line] = std::max(top, bottomOfLine(std::int64_t(line) - 1));
    }

    // Does nothing for lines already placed or for -1, and stops at the last line, so callers can
    // pass a marker's bounds directly.
    void placeThrough(std::int64_t lastLine)
    {
        while (m_next <= lastLine && m_next < lineCount())
            placeNextLine([](double top) { return top; });
    }

private:
    const TSLTextScopePrintGeometry &m_geometry;
    std::span<const std::int32_t> m_heights;
    std::vector<double> &m_tops;
    std::int64_t m_next = 0;
};

} // namespace

TSLTextScopePrintPagination::Placement TSLTextScopePrintPagination::place(
    const TSLTextScopePrintGeometry &geometry, const std::array<std::span<const std::int32_t>, SideCount> &lineHeights,
    std::span<const MarkerPair> pairs, const std::array<std::int64_t, SideCount> &lastTextLine)
{
    Placement placement;
    std::array<TSLPrintColumnPlacer, SideCount> placers{
        TSLPrintColumnPlacer(geometry, lineHeights[A], placement.lineTops[A]),
        TSLPrintColumnPlacer(geometry, lineHeights[B], placement.lineTops[B])};
    // The marker before another ends where its last line ends, once placed.
    const auto endOfMarker = [&](int side, const Marker &marker) -> std::optional<double> {
        if (marker.isEmpty() || marker.lastLine >= placers[side].lineCount())
            return std::nullopt;
        return placers[side].bottomOfLine(marker.lastLine);
    };
    // Both sides of a pair are finished before the next pair starts. Alignment reads the previous
    // pair's ends on both sides, so they must have been placed by then.
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        for (int side = A; side < SideCount; ++side) {
            const Marker &marker = pairs[index].markers[side];
            if (marker.isEmpty())
                continue;
            TSLPrintColumnPlacer &placer = placers[side];
            placer.placeThrough(marker.firstLine - 1);
            // False when an earlier marker already placed this line, as when two markers share it;
            // the line then keeps its top.
            if (placer.nextLine() == marker.firstLine && placer.nextLine() < placer.lineCount()) {
                // The first pair has nothing to align with, and a marker that starts within a line
                // must not move the text before it on that line.
                const bool aligns = index > 0 && marker.startsAtLineStart;
                placer.placeNextLine([&](double top) {
                    if (!aligns)
                        return top;
                    const MarkerPair &previous = pairs[index - 1];
                    return alignedTop(top, previous.mergeChoice, endOfMarker(side, previous.markers[side]),
                                      endOfMarker(1 - side, previous.markers[1 - side]));
                });
            }
            placer.placeThrough(marker.lastLine);
        }
    }
    // The page count follows the lower of the two last text lines, converted to stacked
    // coordinates: a bottom of 805 under a column at 100 gives 905, which is page 2 on paper 842
    // high. A side with -1 adds nothing, and two empty texts still give one page.
    double bottom = 0;
    for (int side = A; side < SideCount; ++side) {
        placers[side].placeThrough(placers[side].lineCount() - 1);
        if (lastTextLine[side] >= 0 && lastTextLine[side] < placers[side].lineCount())
            bottom = std::max(bottom,
                              placers[side].bottomOfLine(lastTextLine[side])
                                  + geometry.leftTextColumnLayoutRectForPage(1).y());
    }
    placement.pageCount = std::max(1, geometry.pageForPoint({0, bottom}));
    return placement;
}
