#pragma once

#include "VLRange.h"

#include <vector>

// A set of character indexes as sorted, disjoint, non-adjacent ranges, with
// the set operations a fold change is worked out with. Reentrant.
using VLCharacterIndexSet = std::vector<VLRange>;

// Any ranges, sorted and merged (empty ones dropped).
VLCharacterIndexSet VLCharacterIndexSetFromRanges(std::vector<VLRange> ranges);
VLCharacterIndexSet VLCharacterIndexSetUnion(const VLCharacterIndexSet &a, const VLCharacterIndexSet &b);
// The indexes of a that are not in b.
VLCharacterIndexSet VLCharacterIndexSetSubtracting(const VLCharacterIndexSet &a, const VLCharacterIndexSet &b);
// The indexes of 0 ..< length that are not in the set.
VLCharacterIndexSet VLCharacterIndexSetInverse(const VLCharacterIndexSet &set, VLInteger length);
