#pragma once

#include "VLRange.h"

#include <cstdint>
#include <limits>

// Where one token lies in its text, in UTF-16 units, in half the bytes of a
// VLRange. Token arrays are among the largest arrays of a comparison (a
// long line gives a token every few units), and the first touch of their
// fresh pages costs more than filling them, so their size is their cost.
// Texts of more units than kMaximumEnd are refused by the tokenizer.
struct VLTokenRange
{
    static constexpr VLInteger kMaximumEnd = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t location = 0;
    std::uint32_t length = 0;

    constexpr VLTokenRange() = default;
    constexpr VLTokenRange(VLInteger location, VLInteger length)
        : location(static_cast<std::uint32_t>(location))
        , length(static_cast<std::uint32_t>(length))
    {
    }
    constexpr explicit VLTokenRange(VLRange range)
        : VLTokenRange(range.location, range.length)
    {
    }

    constexpr VLInteger begin() const { return location; }
    constexpr VLInteger end() const { return VLInteger{location} + length; }
    constexpr VLRange range() const { return {location, length}; }
    constexpr bool operator==(const VLTokenRange &) const = default;
};
