#pragma once

#include "VLRange.h"
#include "VLTokenRange.h"

#include <cstdint>
#include <limits>
#include <vector>

// The number that every blank token carries in the token arrays, whatever its
// text: blank tokens compare equal to each other and to nothing else.
inline constexpr std::uint64_t VLTokenHashBlankMarker = static_cast<std::uint64_t>(VLNotFound);

// The tokens of one side of a comparison: the number and the character range
// (whole line, terminator included, for line tokens) of token i at index i.
// The searches run on tokenNumbers only. Plain value, owned by its
// VLTokenHashResult; one thread at a time.
struct VLTokenHashInfo
{
    std::vector<std::uint64_t> tokenNumbers;
    std::vector<VLTokenRange> tokenRanges;

    VLUInteger count() const { return static_cast<VLUInteger>(tokenNumbers.size()); }
};
