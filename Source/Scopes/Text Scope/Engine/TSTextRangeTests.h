#pragma once

#include "VLRange.h"

#include <algorithm>
#include <utility>

// The two range tests of the marker and edit queries. A location lies in a
// range when start <= location < start + length, so an empty range holds
// no location.
inline bool TSRangeContainsLocation(VLRange range, VLInteger location)
{
    return !range.isNotFound() && location >= range.location && location < VLMaxRange(range);
}

// R meets Q: their intersection is not empty, or R starts inside Q.
inline bool TSRangeMeets(VLRange r, VLRange q)
{
    if (r.isNotFound() || q.isNotFound())
        return false;
    const bool intersects = r.location < VLMaxRange(q) && q.location < VLMaxRange(r) && r.length > 0 && q.length > 0;
    return intersects || TSRangeContainsLocation(q, r.location);
}

// R meets Q, or Q starts inside R.
inline bool TSRangeMeetsOrHolds(VLRange r, VLRange q)
{
    return TSRangeMeets(r, q) || TSRangeContainsLocation(r, q.location);
}

// Of items in text order (each range starting and ending no earlier than the
// one before), those that can meet or hold the range lie together: from the
// first that ends after the range's start (or starts at it or later) to the
// last that starts by its end. A binary search finds them, so that a pane
// asking on every paint costs the visible items, not all of them; rangeOf
// gives an item's range.
template <typename Iterator, typename RangeOf>
std::pair<Iterator, Iterator> TSItemsThatMayMeetRange(Iterator begin, Iterator end, VLRange range,
                                                      const RangeOf &rangeOf)
{
    const Iterator first = std::partition_point(begin, end, [&](const auto &item) {
        const VLRange itemRange = rangeOf(item);
        return VLMaxRange(itemRange) <= range.location && itemRange.location < range.location;
    });
    Iterator last = first;
    while (last != end && rangeOf(*last).location <= VLMaxRange(range))
        ++last;
    return {first, last};
}
