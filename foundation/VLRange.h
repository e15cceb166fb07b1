#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <limits>

// A (location, length) pair counting UTF-16 code units, or token indexes while
// the engine works on token arrays. Plain value; any thread.
using VLInteger = std::int64_t;

// The "not found" location: the largest signed machine word, so that it sorts
// after every real position.
inline constexpr VLInteger VLNotFound = std::numeric_limits<std::int64_t>::max();

struct VLRange
{
    VLInteger location = 0;
    VLInteger length = 0;

    constexpr VLInteger end() const { return location + length; }
    constexpr bool isNotFound() const { return location == VLNotFound; }
    constexpr bool contains(VLInteger position) const { return position >= location && position - location < length; }
    constexpr bool operator==(const VLRange &) const = default;
};

inline constexpr VLRange VLNotFoundRange{VLNotFound, 0};
inline constexpr VLRange VLZeroRange{0, 0};

constexpr VLRange VLMakeRange(VLInteger location, VLInteger length)
{
    return {location, length};
}
constexpr VLInteger VLMaxRange(VLRange range)
{
    return range.location + range.length;
}
// Whether the range is a valid piece of an array of the given size.
constexpr bool VLRangeLiesIn(VLRange range, std::size_t size)
{
    return range.location >= 0 && range.length >= 0 && range.end() <= static_cast<VLInteger>(size);
}

// From the smaller start to the larger end of the two.
constexpr VLRange VLUnionRange(VLRange a, VLRange b)
{
    const VLInteger start = a.location < b.location ? a.location : b.location;
    const VLInteger end = a.end() > b.end() ? a.end() : b.end();
    return {start, end - start};
}

// Folds a range into a running union: not-found ranges are skipped, and a
// union that is still not found takes the range as it is.
constexpr VLRange VLUnionRangeSkippingNotFound(VLRange accumulated, VLRange range)
{
    if (range.isNotFound())
        return accumulated;
    if (accumulated.isNotFound())
        return range;
    return VLUnionRange(accumulated, range);
}

// A signed range of the lower layer (-1 means not found).
struct VLSignedRange
{
    std::int64_t location = -1;
    std::int64_t length = 0;
    constexpr bool operator==(const VLSignedRange &) const = default;
};

// Negative or not-found locations become VLNotFound, negative lengths 0.
VLRange VLRangeFromSignedRange(VLSignedRange range);
bool VLEqualCFRanges(VLSignedRange a, VLSignedRange b);
QString VLNSStringFromCFRange(VLSignedRange range);

// "{location, length}", the platform's range text.
QString VLStringFromRange(VLRange range);

// The overlap of two ranges; with touching, ranges that only meet at an end
// intersect in an empty range there. Empty ranges inside the other count.
VLRange VLIntersectionRange(VLRange a, VLRange b, bool touching);

// Ascending (-1), same (0) or descending (1) by location, compared as unsigned.
int VLCompareRangeLocation(VLRange a, VLRange b);

// Grows a malloc'ed array so that element `index` may be written: when index
// is not below *capacity the capacity becomes index + 64 (or index +
// additionalLength). Returns the array to use; null when realloc failed (the
// capacity has been raised all the same).
void *VLReallocateIfNeeded(void *array, VLInteger index, VLInteger *capacity, std::size_t elementSize);
void *VLReallocateIfNeededWithAdditionalLength(void *array, VLInteger index, VLInteger *capacity,
                                               std::size_t elementSize, VLInteger additionalLength);

template <typename T> T *VLReallocateIfNeeded(T *array, VLInteger index, VLInteger *capacity)
{
    return static_cast<T *>(VLReallocateIfNeeded(static_cast<void *>(array), index, capacity, sizeof(T)));
}

// The comparison function receives (array A, index in A, array B, index in B, context).
using VLArrayElementComparator
    = bool (*)(const void *arrayA, VLInteger indexA, const void *arrayB, VLInteger indexB, void *context);

VLInteger VLArrayLengthOfCommonPrefix(const void *arrayA, VLRange rangeA, const void *arrayB, VLRange rangeB,
                                      VLArrayElementComparator compare, void *context);
VLInteger VLArrayLengthOfCommonSuffix(const void *arrayA, VLRange rangeA, const void *arrayB, VLRange rangeB,
                                      VLArrayElementComparator compare, void *context);

// Numbers and formatting.
double VLAbs(double x);
double VLRoundToNearestHalfInteger(double x);
double VLRoundToNearestInteger(double x);
double VLCeil(double x);
double VLFloor(double x);
double VLTrunc(double x);
QString VLStringFromBOOL(bool value);
