/*
 * Measures how many units two strings share from the front or from the back, then expresses that
 * count as a range in the first string.
 */
#include "VLStringCommonAffixes.h"

#include <algorithm>

VLInteger VLStringLengthOfCommonPrefixWithString(QStringView a, QStringView b)
{
    const qsizetype limit = std::min(a.size(), b.size());
    // Only the shorter length is walked, since the second string is given without an end.
    const auto [endA, endB] = std::mismatch(a.begin(), a.begin() + limit, b.begin());
    return endA - a.begin();
}

VLInteger VLStringLengthOfCommonSuffixWithString(QStringView a, QStringView b)
{
    const qsizetype limit = std::min(a.size(), b.size());
    const auto [endA, endB] = std::mismatch(a.rbegin(), a.rbegin() + limit, b.rbegin());
    return endA - a.rbegin();
}

VLRange rangeOfCommonPrefixWithString(QStringView string, QStringView other)
{
    return {0, VLStringLengthOfCommonPrefixWithString(string, other)};
}

VLRange rangeOfCommonSuffixWithString(QStringView string, QStringView other)
{
    const VLInteger length = VLStringLengthOfCommonSuffixWithString(string, other);
    if (length == 0)
        return VLNotFoundRange;
    // For "abcd" and "xbcd" the length is 3, so the range is {4 - 3, 3}, that is {1, 3}.
    return {string.size() - length, length};
}
