/*
 * Builds, compares and edits a table of consecutive lines stored as boundaries, where a line's end
 * is the next line's start. An edit goes through replaceLines(), which checks the whole request
 * before spliceBoundaries() touches the array in use, so a refused edit leaves the table as it
 * was. The width chosen when the table is built stays the same through edits.
 */
#include "VLLineRangeTable.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

VLLineRangeTable::VLLineRangeTable(const std::vector<VLRange> &consecutiveRanges)
{
    // Begins at the second range: the first may start at any location, not just 0.
    for (std::size_t line = 1; line < consecutiveRanges.size(); ++line) {
        if (consecutiveRanges[line].location != consecutiveRanges[line - 1].end())
            throw std::invalid_argument("VLLineRangeTable: a line does not begin where the one before it ends");
    }
    const VLInteger end = consecutiveRanges.empty() ? 0 : consecutiveRanges.back().end();
    *this = withLineStarts(consecutiveRanges.size(), end, [&consecutiveRanges](auto *starts) {
        for (std::size_t line = 0; line < consecutiveRanges.size(); ++line)
            starts[line] = std::remove_reference_t<decltype(*starts)>(consecutiveRanges[line].location);
    });
}

VLRange VLLineRangeTable::at(std::size_t line) const
{
    if (line >= size())
        throw std::out_of_range("VLLineRangeTable: line out of range");
    return (*this)[line];
}

bool operator==(const VLLineRangeTable &a, const VLLineRangeTable &b)
{
    // Compares the lines, not the storage, so a narrow and a wide table with the same lines are
    // equal.
    return std::ranges::equal(a, b);
}

bool operator==(const VLLineRangeTable &table, const std::vector<VLRange> &ranges)
{
    return std::ranges::equal(table, ranges);
}

template <typename Boundary>
void VLLineRangeTable::spliceBoundaries(std::vector<Boundary> &boundaries, std::size_t first, std::size_t last,
                                        const std::vector<VLRange> &lines, std::int64_t change)
{
    // The boundaries after the edit move to their new places and by change
    // in one pass: an edit near the start of millions of lines moves them
    // all, and the window waits for it.
    const std::size_t oldSize = boundaries.size();
    const std::size_t replaced = last - first;
    const auto moved = [change](Boundary boundary) { return Boundary(std::int64_t(boundary) + change); };
    if (lines.size() > replaced) {
        const std::size_t grown = lines.size() - replaced;
        if (oldSize + grown > boundaries.capacity())
            reserveWithRoomForEdits(boundaries, oldSize + grown);
        boundaries.resize(oldSize + grown);
        // Runs from the back, because each target lies above its source and going forwards would
        // overwrite boundaries not yet moved.
        for (std::size_t index = oldSize; index-- > last;)
            boundaries[index + grown] = moved(boundaries[index]);
    } else {
        const std::size_t shrunk = replaced - lines.size();
        // Runs forwards for the opposite reason, and the array is cut only after its tail has been
        // moved down.
        for (std::size_t index = last; index < oldSize; ++index)
            boundaries[index - shrunk] = moved(boundaries[index]);
        boundaries.resize(oldSize - shrunk);
    }
    for (std::size_t line = 0; line < lines.size(); ++line)
        boundaries[first + line] = Boundary(lines[line].location);
    // A single boundary is no line.
    if (boundaries.size() == 1)
        boundaries.clear();
}

bool VLLineRangeTable::replaceLines(std::size_t first, std::size_t last, const std::vector<VLRange> &lines,
                                    std::int64_t change)
{
    const std::size_t lineCount = size();
    if (lineCount == 0 || first >= last || last > lineCount)
        return false;
    const VLInteger begin = boundary(first);
    const VLInteger end = boundary(last);
    // Worked out in signed 64 bits, so that a change larger than the text gives a negative end
    // that can be refused instead of wrapping round.
    const std::int64_t newEnd = std::int64_t(boundary(lineCount)) + change;
    const std::int64_t linesEnd = std::int64_t(end) + change;
    if (newEnd < 0 || linesEnd < std::int64_t(begin)
        || (!m_wide && newEnd > std::int64_t(std::numeric_limits<std::uint32_t>::max())))
        return false;
    // The lines fill exactly the room between their neighbours.
    VLInteger at = begin;
    for (const VLRange &line : lines) {
        if (line.location != at || line.length == 0)
            return false;
        at = line.end();
    }
    // With no new lines, at is still begin, so the edit passes only if change takes away exactly
    // the length of the replaced lines.
    if (std::int64_t(at) != linesEnd)
        return false;
    if (m_wide)
        spliceBoundaries(m_wideBoundaries, first, last, lines, change);
    else
        spliceBoundaries(m_narrowBoundaries, first, last, lines, change);
    return true;
}
