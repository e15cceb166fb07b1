#pragma once

#include "VLRange.h"
#include "VLTokenRange.h"

#include <cstdint>
#include <limits>
#include <vector>

// What a token array holds for one token: the number of its text. A
// comparison has fewer than 2^31 distinct texts (the dictionary refuses
// more), so 32 bits hold every number and the blank marker; the token arrays
// are among the largest arrays of a comparison, and the first touch of their
// fresh pages costs more than filling them.
using VLTokenNumber = std::uint32_t;

// The number that every blank token carries in the token arrays, whatever its
// text: blank tokens compare equal to each other and to nothing else.
inline constexpr VLTokenNumber VLTokenHashBlankMarker = std::numeric_limits<VLTokenNumber>::max();

// The tokens of one side of a comparison: the number and the character range
// (whole line, terminator included, for line tokens) of token i at index i.
// The searches run on tokenNumbers only. Plain value, owned by its
// VLTokenHashResult; one thread at a time.
struct VLTokenHashInfo
{
    std::vector<VLTokenNumber> tokenNumbers;
    std::vector<VLTokenRange> tokenRanges;

    VLInteger count() const { return static_cast<VLInteger>(tokenNumbers.size()); }
};
