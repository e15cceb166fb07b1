/*
 * Range arithmetic, growth of C arrays, comparison of array pieces and rounding, as free functions
 * without shared state. Ranges are half-open, so end() is the first position after them. A missing
 * range is carried as the location VLNotFound, which the conversion from signed ranges produces
 * and the intersection returns when nothing is shared.
 */
#include "VLRange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// {-1, 5} becomes {VLNotFound, 5}: the length is kept, so test the result with isNotFound() and
// not against VLNotFoundRange.
VLRange VLRangeFromSignedRange(VLSignedRange range)
{
    const VLInteger location = range.location < 0 ? VLNotFound : range.location;
    const VLInteger length = range.length < 0 ? 0 : range.length;
    return {location, length};
}

bool VLEqualCFRanges(VLSignedRange a, VLSignedRange b)
{
    return a == b;
}

QString VLStringFromRange(VLRange range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

QString VLNSStringFromCFRange(VLSignedRange range)
{
    return VLStringFromRange(VLRangeFromSignedRange(range));
}

VLRange VLIntersectionRange(VLRange a, VLRange b, bool touching)
{
    if (a.length == 0 && b.length == 0 && a.location == b.location)
        return {a.location, 0};
    if (touching) {
        if (a.end() == b.location)
            return {b.location, 0};
        if (b.end() == a.location)
            return {a.location, 0};
    }
    if (a.length > 0 && b.length > 0) {
        // {2, 5} and {4, 6} give start 4 and end min(7, 10) = 7, hence {4, 3}.
        const VLInteger start = std::max(a.location, b.location);
        const VLInteger end = std::min(a.end(), b.end());
        return end > start ? VLRange{start, end - start} : VLNotFoundRange;
    }
    // At least one range is empty here. {4, 0} lies strictly inside {2, 5} and is returned; {2, 0}
    // sits on its edge and counts only with touching.
    const VLRange empty = a.length == 0 ? a : b;
    const VLRange other = a.length == 0 ? b : a;
    const VLInteger p = empty.location;
    if (touching && other.location <= p && p <= other.end())
        return {p, 0};
    if (other.location < p && p < other.end())
        return {p, 0};
    return VLNotFoundRange;
}

int VLCompareRangeLocation(VLRange a, VLRange b)
{
    // As unsigned, a negative location becomes huge and sorts even after VLNotFound: 5 against -1
    // gives -1.
    const auto left = static_cast<std::uint64_t>(a.location);
    const auto right = static_cast<std::uint64_t>(b.location);
    return left < right ? -1 : (left > right ? 1 : 0);
}

void *VLReallocateIfNeededWithAdditionalLength(void *array, VLInteger index, VLInteger *capacity,
                                               std::size_t elementSize, VLInteger additionalLength)
{
    if (index < *capacity)
        return array;
    *capacity = index + additionalLength;
    // Index 100 at capacity 100 with 64 more makes 164 elements, the new ones uninitialised. When
    // realloc fails the old block stays allocated, so the caller must still hold the old pointer
    // to free it.
    return std::realloc(array, elementSize * static_cast<std::size_t>(*capacity));
}

void *VLReallocateIfNeeded(void *array, VLInteger index, VLInteger *capacity, std::size_t elementSize)
{
    return VLReallocateIfNeededWithAdditionalLength(array, index, capacity, elementSize, 64);
}

VLInteger VLArrayLengthOfCommonPrefix(const void *arrayA, VLRange rangeA, const void *arrayB, VLRange rangeB,
                                      VLArrayElementComparator compare, void *context)
{
    const VLInteger limit = std::min(rangeA.length, rangeB.length);
    VLInteger count = 0;
    while (count < limit && compare(arrayA, rangeA.location + count, arrayB, rangeB.location + count, context))
        ++count;
    return count;
}

VLInteger VLArrayLengthOfCommonSuffix(const void *arrayA, VLRange rangeA, const void *arrayB, VLRange rangeB,
                                      VLArrayElementComparator compare, void *context)
{
    const VLInteger limit = std::min(rangeA.length, rangeB.length);
    VLInteger count = 0;
    // Counts back from the last elements, regardless of any common prefix: "aa" and "aaa" share a
    // prefix of 2 and a suffix of 2, so shrink the ranges first if the two must not overlap.
    while (count < limit && compare(arrayA, rangeA.end() - 1 - count, arrayB, rangeB.end() - 1 - count, context))
        ++count;
    return count;
}

double VLAbs(double x)
{
    return std::fabs(x);
}
double VLRoundToNearestHalfInteger(double x)
{
    // 1.3 gives trunc(3.1) / 2 = 1.5, and 1.2 gives trunc(2.9) / 2 = 1.
    return std::trunc(2.0 * x + 0.5) / 2.0;
}
double VLRoundToNearestInteger(double x)
{
    // Ties follow the floating-point rounding mode, to even by default: 2.5 gives 2 and 3.5 gives
    // 4.
    return std::nearbyint(x);
}
double VLCeil(double x)
{
    return std::ceil(x);
}
double VLFloor(double x)
{
    return std::floor(x);
}
double VLTrunc(double x)
{
    return std::trunc(x);
}

QString VLStringFromBOOL(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}
