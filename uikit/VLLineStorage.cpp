#include "VLLineStorage.h"

#include "VLStringLineRanges.h"
#include "VLTextStorage.h"

#include <algorithm>
#include <stdexcept>

VLLineStorage::VLLineStorage(VLTextStorage *textContext)
    : m_textContext(textContext)
{
    if (!textContext)
        throw std::invalid_argument(
            QString::asprintf("%p %s inTextContext cannot be nil", static_cast<void *>(this), "initWithTextContext:")
                .toStdString());
}

void VLLineStorage::setTextContext(VLTextStorage *textContext)
{
    m_textContext = textContext;
    resetLineRangesCache();
}

void VLLineStorage::editedRange(VLRange range, VLInteger changeInLength)
{
    if (m_offeredLineRanges || !m_textContext || !updateLinesAbout(range, std::int64_t(changeInLength)))
        resetLineRangesCache();
}

// The lines from the one before the edit's to the one after the line that
// holds its end are counted again: a carriage return and a line feed that
// the edit brings together end one line, and so do those it parts.
bool VLLineStorage::updateLinesAbout(VLRange range, std::int64_t changeInLength)
{
    const QString &text = m_textContext->string();
    const std::size_t lineCount = m_lineRanges.size();
    if (lineCount == 0 || range.isNotFound())
        return false;
    const VLInteger oldLength = m_lineRanges.back().end();
    if (range.end() > oldLength || std::int64_t(oldLength) + changeInLength != text.size())
        return false;
    const auto lineHolding = [this](VLInteger location) {
        const auto after = std::upper_bound(m_lineRanges.begin(), m_lineRanges.end(), location,
                                            [](VLInteger value, VLRange line) { return value < line.location; });
        return std::size_t(std::max<std::ptrdiff_t>(after - m_lineRanges.begin() - 1, 0));
    };
    const std::size_t first = std::max<std::size_t>(lineHolding(range.location), 1) - 1;
    const std::size_t last = std::min(lineHolding(range.end()) + 2, lineCount);
    // Most of the text (a text put in whole) is counted whole, on several threads.
    if (last - first > lineCount / 2)
        return false;
    const VLInteger begin = m_lineRanges[first].location;
    const VLInteger end = VLInteger(std::int64_t(m_lineRanges[last - 1].end()) + changeInLength);
    const std::vector<VLRange> lines
        = end > begin ? getLineRangesInRange(text, {begin, end - begin}) : std::vector<VLRange>();
    return m_lineRanges.replaceLines(first, last, lines, changeInLength);
}

void VLLineStorage::offerLineRanges(const QString &text, VLLineRangeTable lineRanges)
{
    m_offeredLineRanges.emplace(text, std::move(lineRanges));
}

void VLLineStorage::resetLineRangesCache()
{
    std::optional<std::pair<QString, VLLineRangeTable>> offered = std::exchange(m_offeredLineRanges, std::nullopt);
    if (!m_textContext) {
        m_lineRanges = {};
        return;
    }
    const QString &text = m_textContext->string();
    if (offered && offered->first.constData() == text.constData() && offered->first.size() == text.size())
        m_lineRanges = std::move(offered->second);
    else
        m_lineRanges = getLineRanges(text);
}
