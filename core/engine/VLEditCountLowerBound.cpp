#include "VLEditCountLowerBound.h"

#include <algorithm>
#include <vector>

VLUInteger VLEditCountLowerBound(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                 std::span<const VLTokenNumber> arrayB, VLRange rangeB, VLTokenNumber numberCount)
{
    // Count of a number in A minus its count in B; the last slot takes every
    // number at or above numberCount.
    std::vector<std::int64_t> balance(static_cast<std::size_t>(numberCount) + 1, 0);
    const auto slot = [numberCount](VLTokenNumber number) {
        return static_cast<std::size_t>(std::min(number, numberCount));
    };
    for (VLUInteger i = rangeA.location; i < rangeA.end(); ++i)
        ++balance[slot(arrayA[static_cast<std::size_t>(i)])];
    for (VLUInteger j = rangeB.location; j < rangeB.end(); ++j)
        --balance[slot(arrayB[static_cast<std::size_t>(j)])];
    VLUInteger edits = 0;
    for (const std::int64_t difference : balance)
        edits += difference < 0 ? -difference : difference;
    return edits;
}
