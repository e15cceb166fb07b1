/*
 * Translates between stored lines and display lines through a sorted table of the first stored
 * line of each display line. When nothing is folded the table stays empty and line numbers pass
 * through unchanged. The table is a snapshot, so rebuild must run again after the text or the
 * folds change. Lookups do not check their bounds.
 */
#include "VLDisplayLineMap.h"

#include <algorithm>

void VLDisplayLineMap::rebuild(QStringView string, const VLLineRangeTable &lines, std::vector<VLRange> folded)
{
    m_storedLineCount = std::int64_t(lines.size());
    m_folded = std::move(folded);
    m_firstStoredLines.clear();
    if (m_folded.empty())
        return;
    // A line joins the next when the first unit of its terminator is folded;
    // the last line has nothing to join.
    const char16_t *units = string.utf16();
    m_firstStoredLines.push_back(0);
    for (std::size_t line = 0; line + 1 < lines.size(); ++line) {
        // Lines before the last end in a terminator, so this is its last unit. For CR LF it steps
        // back to the CR: in "ab\r\ncd" the first line is {0, 4}, and the index goes from 3 to 2.
        // Folding the LF alone therefore does not join the lines.
        VLInteger terminator = lines[line].end() - 1;
        if (lines[line].length >= 2 && units[terminator] == u'\n' && units[terminator - 1] == u'\r')
            --terminator;
        if (!isFolded(terminator))
            m_firstStoredLines.push_back(std::int64_t(line) + 1);
    }
}

std::int64_t VLDisplayLineMap::count() const
{
    return m_folded.empty() ? m_storedLineCount : std::int64_t(m_firstStoredLines.size());
}

std::int64_t VLDisplayLineMap::firstStoredLine(std::int64_t displayLine) const
{
    return m_folded.empty() ? displayLine : m_firstStoredLines[std::size_t(displayLine)];
}

std::int64_t VLDisplayLineMap::lastStoredLine(std::int64_t displayLine) const
{
    if (m_folded.empty())
        return displayLine;
    return std::size_t(displayLine) + 1 < m_firstStoredLines.size()
        ? m_firstStoredLines[std::size_t(displayLine) + 1] - 1
        : m_storedLineCount - 1;
}

std::int64_t VLDisplayLineMap::displayLineForStoredLine(std::int64_t storedLine) const
{
    if (m_folded.empty())
        return storedLine;
    const auto after = std::upper_bound(m_firstStoredLines.begin(), m_firstStoredLines.end(), storedLine);
    return std::int64_t(after - m_firstStoredLines.begin()) - 1;
}

std::pair<std::size_t, std::size_t> VLDisplayLineMap::foldedRangesIn(VLRange range) const
{
    // Binary search by fold end, which works because the folds are sorted and do not overlap. A
    // fold that ends exactly where the range starts is left out: {2, 3} ends at 5 and does not
    // meet a range starting at 5.
    const auto first = std::upper_bound(m_folded.begin(), m_folded.end(), range.location,
                                        [](VLInteger location, const VLRange &fold) { return location < fold.end(); });
    auto last = first;
    while (last != m_folded.end() && last->location < range.end())
        ++last;
    return {std::size_t(first - m_folded.begin()), std::size_t(last - m_folded.begin())};
}

bool VLDisplayLineMap::isFolded(VLInteger index) const
{
    const auto fold = std::upper_bound(m_folded.begin(), m_folded.end(), index,
                                       [](VLInteger location, const VLRange &each) { return location < each.end(); });
    return fold != m_folded.end() && fold->contains(index);
}
