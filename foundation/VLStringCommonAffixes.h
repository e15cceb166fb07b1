#pragma once

#include "VLRange.h"

#include <QStringView>

// The common prefix and suffix of two strings, in UTF-16 units (a surrogate
// pair may be cut). Null and empty strings share nothing. Reentrant.

VLInteger VLStringLengthOfCommonPrefixWithString(QStringView a, QStringView b);
VLInteger VLStringLengthOfCommonSuffixWithString(QStringView a, QStringView b);

inline VLInteger lengthOfCommonPrefixWithString(QStringView string, QStringView other)
{
    return VLStringLengthOfCommonPrefixWithString(string, other);
}

inline VLInteger lengthOfCommonSuffixWithString(QStringView string, QStringView other)
{
    return VLStringLengthOfCommonSuffixWithString(string, other);
}

// (0, common prefix length).
VLRange rangeOfCommonPrefixWithString(QStringView string, QStringView other);
// The common suffix within string; VLNotFoundRange when there is none.
VLRange rangeOfCommonSuffixWithString(QStringView string, QStringView other);
