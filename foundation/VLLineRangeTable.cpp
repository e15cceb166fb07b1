#include "VLLineRangeTable.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

VLLineRangeTable::VLLineRangeTable(const std::vector<VLRange> &consecutiveRanges)
{
    for (std::size_t line = 1; line < consecutiveRanges.size(); ++line) {
        if (consecutiveRanges[line].location != consecutiveRanges[line - 1].end())
            throw std::invalid_argument("VLLineRangeTable: a line does not begin where the one before it ends");
    }
    const VLUInteger end = consecutiveRanges.empty() ? 0 : consecutiveRanges.back().end();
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
    return std::ranges::equal(a, b);
}

bool operator==(const VLLineRangeTable &table, const std::vector<VLRange> &ranges)
{
    return std::ranges::equal(table, ranges);
}
