#pragma once

#include "VLRange.h"

// The two range tests of the marker and edit queries. A location lies in a
// range when start <= location < start + length, so an empty range holds
// no location.
inline bool TSRangeContainsLocation(VLRange range, VLUInteger location)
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
