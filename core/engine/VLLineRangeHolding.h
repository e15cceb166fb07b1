#pragma once

#include "VLRange.h"
#include "VLStringEnumeration.h"

#include <QStringView>

// The whole lines that hold the range, terminators included; not found for a
// range that does not lie within the text (an edit that no marker pair
// holds), so that the lookup never reads past the text.
inline VLRange VLLineRangeHolding(QStringView text, VLRange range)
{
    if (range.isNotFound() || range.end() > VLInteger(text.size()))
        return VLNotFoundRange;
    const VLLineBounds bounds = VLStringGetLineBounds(text, range);
    return {bounds.begin, bounds.end - bounds.begin};
}

// VLLineRangeHolding for many ranges of one text. The line found last at
// each end of a range is kept, so ranges that come in text order scan each
// line once: thousands of edits on one line of megabytes (a source map, a
// minified script) would otherwise walk it once each. One thread; the text
// must outlive the finder.
class VLLineRangeFinder
{
public:
    explicit VLLineRangeFinder(QStringView text)
        : m_text(text)
    {
    }

    VLRange rangeHolding(VLRange range)
    {
        if (range.isNotFound() || range.end() > VLInteger(m_text.size()))
            return VLNotFoundRange;
        const VLInteger last = range.length > 0 ? range.end() - 1 : range.location;
        const VLInteger begin = lineHolding(range.location, m_firstLine).begin;
        return {begin, lineHolding(last, m_lastLine).end - begin};
    }

private:
    // The line whose units include index; a line is taken from the cache
    // only when index lies before its end, so the empty or unterminated
    // last line at the text's end is always looked up afresh.
    VLLineBounds lineHolding(VLInteger index, VLLineBounds &cached) const
    {
        if (index >= cached.begin && index < cached.end)
            return cached;
        const char16_t *units = m_text.utf16();
        const VLInteger length = m_text.size();
        cached = VLLineScanning::lineEnd(units, length, VLLineScanning::lineBegin(units, length, index));
        return cached;
    }

    QStringView m_text;
    VLLineBounds m_firstLine;
    VLLineBounds m_lastLine;
};
