#pragma once

#include "VLRange.h"
#include "VLTokenHashInfo.h"

#include <cstdint>
#include <span>

// A number of edits that every edit script between the two ranges needs at
// least: each token number must be deleted or inserted as often as its counts
// in the two ranges differ. Numbers below numberCount are counted apart;
// every larger one (the blank marker) counts as one number. The cost grows
// with the ranges, not with numberCount: a stretch of a long file's lines is
// counted without a table of every line.
VLInteger VLEditCountLowerBound(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                std::span<const VLTokenNumber> arrayB, VLRange rangeB, VLTokenNumber numberCount);
