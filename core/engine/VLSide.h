#pragma once

#include "VLComparisonIndex.h"

#include <optional>

// A side of a comparison as an index, so that what is kept per side is one
// array indexed by it (std::array<T, VLSideCount>) rather than a copy per
// side. Its comparison index is the key the other layers name it by. Any thread.
enum VLSide : int { VLSideA, VLSideB, VLSideBase, VLSideMerged, VLSideCount };

inline const QString &VLComparisonIndexOfSide(VLSide side)
{
    static const QString *const keys[VLSideCount]
        = {&VLComparisonIndexAKey, &VLComparisonIndexBKey, &VLComparisonIndexBaseKey, &VLComparisonIndexMergedKey};
    return *keys[side];
}

// The side a comparison index names; none for the unified index and any other key.
inline std::optional<VLSide> VLSideOfComparisonIndex(const QString &comparisonIndex)
{
    for (int side = 0; side < VLSideCount; ++side) {
        if (comparisonIndex == VLComparisonIndexOfSide(VLSide(side)))
            return VLSide(side);
    }
    return std::nullopt;
}
