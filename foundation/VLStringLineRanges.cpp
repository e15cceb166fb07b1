#include "VLStringLineRanges.h"

#include "VLMemoryAdvice.h"
#include "VLStringEnumeration.h"

#include <QThread>

#include <algorithm>
#include <cstring>
#include <future>
#include <type_traits>

// Calls visit(line range) for every line that begins before the range's end,
// from the line that holds its location, until visit returns false.
template <typename Visit> static void enumerateOverlappedLines(QStringView string, VLRange range, Visit visit)
{
    if (range.length == 0)
        return;
    Q_ASSERT_X(range.location >= 0 && range.end() <= string.size(), "enumerateOverlappedLines", "range out of bounds");
    const char16_t *units = string.utf16();
    const VLInteger length = string.size();
    for (VLInteger begin = VLLineScanning::lineBegin(units, length, range.location); begin < range.end();) {
        const VLLineBounds line = VLLineScanning::lineEnd(units, length, begin);
        if (!visit(VLRange{begin, line.end - begin}))
            return;
        begin = line.end;
    }
}

std::vector<VLRange> getLineRangesInRange(QStringView string, VLRange range)
{
    VLStringCheckRange(string, range);
    // Counted first, which costs less than copying a million ranges at every
    // growth of the array; an empty range still reports the line it is in.
    std::vector<VLRange> ranges;
    ranges.reserve(std::size_t(numberOfLinesInRange(string, range)) + 1);
    VLAdviseHugePages(ranges.data(), ranges.capacity() * sizeof(VLRange));
    enumerateLinesInRange(string, range, VLEnumerationLineStringNotRequired | VLEnumerationSeparatorStringNotRequired,
                          [&](QStringView, VLRange line, bool, VLInteger, bool &) { ranges.push_back(line); });
    return ranges;
}

// The ends of parts of about equal size that each begin a line: every end
// but the string's follows a line feed, which ends a line whatever precedes it.
static std::vector<VLInteger> partEnds(QStringView string, int parts)
{
    const char16_t *units = string.utf16();
    const VLInteger length = string.size();
    std::vector<VLInteger> ends;
    VLInteger end = 0;
    for (int part = 1; part < parts; ++part) {
        end = std::max(end, length / parts * part);
        const char16_t *lineFeed = std::find(units + end, units + length, u'\n');
        end = lineFeed == units + length ? length : VLInteger(lineFeed - units) + 1;
        ends.push_back(end);
    }
    ends.push_back(length);
    return ends;
}

VLLineRangeTable getLineRanges(QStringView string)
{
    // A million lines take two passes over tens of megabytes: parts of a
    // long text are scanned side by side, each no shorter than this.
    constexpr VLInteger kUnitsPerPart = VLInteger(1) << 20;
    const int parts
        = int(std::clamp<VLInteger>(string.size() / kUnitsPerPart, 1, std::max(1, QThread::idealThreadCount())));
    std::vector<VLRange> partRanges;
    VLInteger begin = 0;
    for (const VLInteger end : partEnds(string, parts)) {
        // An empty range would still report the line it is in.
        if (end > begin)
            partRanges.push_back({begin, end - begin});
        begin = end;
    }
    if (partRanges.empty())
        return {};
    // Parts are counted side by side, then each writes its lines' starts
    // straight into its own slice of the one table: no part's table is ever
    // made and copied.
    std::vector<VLInteger> firstLines;
    VLInteger count = 0;
    if (partRanges.size() == 1) {
        firstLines.push_back(0);
        count = numberOfLinesInRange(string, partRanges.front());
    } else {
        std::vector<std::future<VLInteger>> counting;
        for (const VLRange part : partRanges)
            counting.push_back(
                std::async(std::launch::async, [string, part] { return numberOfLinesInRange(string, part); }));
        for (std::future<VLInteger> &part : counting) {
            firstLines.push_back(count);
            count += part.get();
        }
    }
    return VLLineRangeTable::withLineStarts(std::size_t(count), string.size(), [&](auto *starts) {
        const auto fillPart = [string, starts](VLRange part, VLInteger firstLine) {
            auto *next = starts + firstLine;
            enumerateOverlappedLines(string, part, [&next](VLRange line) {
                *next++ = std::remove_reference_t<decltype(*next)>(line.location);
                return true;
            });
        };
        if (partRanges.size() == 1) {
            fillPart(partRanges.front(), 0);
            return;
        }
        std::vector<std::future<void>> filling;
        for (std::size_t part = 0; part < partRanges.size(); ++part)
            filling.push_back(std::async(std::launch::async, fillPart, partRanges[part], firstLines[part]));
        for (std::future<void> &part : filling)
            part.get();
    });
}

std::vector<VLRange> lineRangesInRange(QStringView string, VLRange range)
{
    std::vector<VLRange> ranges;
    if (string.isEmpty())
        return ranges;
    if (range.length == 0) {
        const VLLineBounds line = VLStringGetLineBounds(string, range);
        ranges.push_back({line.begin, line.end - line.begin});
        return ranges;
    }
    enumerateOverlappedLines(string, range, [&](VLRange line) {
        ranges.push_back(line);
        return true;
    });
    return ranges;
}

std::vector<VLRange> lineRanges(QStringView string)
{
    return lineRangesInRange(string, {0, string.size()});
}

VLRange rangeOfLine(QStringView string, VLInteger lineIndex)
{
    return rangeOfLineRange(string, {lineIndex, 1});
}

VLRange rangeOfLineRange(QStringView string, VLRange lineRange)
{
    if (lineRange.isNotFound() || lineRange.location < 0 || lineRange.length <= 0)
        return VLNotFoundRange;
    VLRange result = VLNotFoundRange;
    VLInteger index = 0;
    enumerateOverlappedLines(string, {0, string.size()}, [&](VLRange line) {
        if (index == lineRange.location)
            result.location = line.location;
        if (index >= lineRange.location)
            result.length = line.end() - result.location;
        return ++index < lineRange.end();
    });
    return result;
}

VLInteger numberOfLinesInRange(QStringView string, VLRange range)
{
    VLInteger count = 0;
    enumerateOverlappedLines(string, range, [&](VLRange) {
        ++count;
        return true;
    });
    return count;
}

VLInteger numberOfLines(QStringView string)
{
    return numberOfLinesInRange(string, {0, string.size()});
}

VLRange lineNumberRangeInRange(QStringView string, VLRange range)
{
    if (string.isEmpty())
        return {0, 0};
    const VLInteger linesBefore = numberOfLinesInRange(string, {0, range.location});
    return {linesBefore, range.length == 0 ? 1 : numberOfLinesInRange(string, range)};
}

void getLine(QStringView string, VLInteger *line, VLInteger *column, VLInteger location)
{
    Q_ASSERT_X(location >= 0 && location <= string.size(), "getLine", "location out of bounds");
    const VLInteger begin = VLLineScanning::lineBegin(string.utf16(), string.size(), location);
    if (column)
        *column = location - begin;
    if (line)
        *line = numberOfLinesInRange(string, {0, location}) + (location == begin ? 1 : 0);
}
