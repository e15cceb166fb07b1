#pragma once

#include "VLTextDiff.h"
#include "VLTokenHashInfo.h"

// Short names that engine tests use in their tables of differences.
inline constexpr VLTextDiffType E = VLTextDiffTypeEqual;
inline constexpr VLTextDiffType I = VLTextDiffTypeInsert;
inline constexpr VLTextDiffType D = VLTextDiffTypeDelete;
// The hash of a blank line.
inline constexpr std::uint64_t BL = VLTokenHashBlankMarker;

inline VLTextDiff diff(VLTextDiffType type, VLRange a, VLRange b)
{
    return VLTextDiff::diffWithRangeA(a, b, type);
}
