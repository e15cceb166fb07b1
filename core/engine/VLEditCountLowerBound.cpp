#include "VLEditCountLowerBound.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Through a table of every number: for ranges that hold about as many tokens
// as there are numbers (a block's words). Count is wide enough for a count of
// either range.
template <typename Count>
VLInteger editCountByTable(std::span<const VLTokenNumber> arrayA, VLRange rangeA, std::span<const VLTokenNumber> arrayB,
                           VLRange rangeB, VLTokenNumber numberCount)
{
    // Count of a number in A minus its count in B; the last slot takes every
    // number at or above numberCount.
    std::vector<Count> balance(static_cast<std::size_t>(numberCount) + 1, 0);
    const auto slot
        = [numberCount](VLTokenNumber number) { return static_cast<std::size_t>(std::min(number, numberCount)); };
    for (VLInteger i = rangeA.location; i < rangeA.end(); ++i)
        ++balance[slot(arrayA[static_cast<std::size_t>(i)])];
    for (VLInteger j = rangeB.location; j < rangeB.end(); ++j)
        --balance[slot(arrayB[static_cast<std::size_t>(j)])];
    VLInteger edits = 0;
    for (const std::int64_t difference : balance)
        edits += difference < 0 ? -difference : difference;
    return edits;
}

// Through sorted copies of the two ranges: for ranges far shorter than the
// numbering (a stretch of a long file's lines), whose table would cost more
// to clear than the ranges to sort.
VLInteger editCountBySorting(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                             std::span<const VLTokenNumber> arrayB, VLRange rangeB, VLTokenNumber numberCount)
{
    const auto sortedRange = [numberCount](std::span<const VLTokenNumber> array, VLRange range) {
        std::vector<VLTokenNumber> sorted(array.begin() + range.location, array.begin() + range.end());
        for (VLTokenNumber &number : sorted)
            number = std::min(number, numberCount);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    };
    const std::vector<VLTokenNumber> sortedA = sortedRange(arrayA, rangeA);
    const std::vector<VLTokenNumber> sortedB = sortedRange(arrayB, rangeB);
    // Every token the two sorted ranges cannot pair off is an edit.
    VLInteger paired = 0;
    for (std::size_t i = 0, j = 0; i < sortedA.size() && j < sortedB.size();) {
        if (sortedA[i] < sortedB[j]) {
            ++i;
        } else if (sortedB[j] < sortedA[i]) {
            ++j;
        } else {
            ++paired;
            ++i;
            ++j;
        }
    }
    return rangeA.length + rangeB.length - 2 * paired;
}

} // namespace

VLInteger VLEditCountLowerBound(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                std::span<const VLTokenNumber> arrayB, VLRange rangeB, VLTokenNumber numberCount)
{
    if (numberCount > rangeA.length + rangeB.length)
        return editCountBySorting(arrayA, rangeA, arrayB, rangeB, numberCount);
    // Half the table's bytes where the counts allow: a long line's table of
    // hundreds of thousands of numbers, hit at random, then stays in the
    // processor's cache far more often.
    constexpr VLInteger narrowLimit = std::numeric_limits<std::int32_t>::max();
    if (rangeA.length <= narrowLimit && rangeB.length <= narrowLimit)
        return editCountByTable<std::int32_t>(arrayA, rangeA, arrayB, rangeB, numberCount);
    return editCountByTable<std::int64_t>(arrayA, rangeA, arrayB, rangeB, numberCount);
}
