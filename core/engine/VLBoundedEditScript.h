#pragma once

#include "VLRange.h"
#include "VLTextDiff.h"
#include "VLTokenHashInfo.h"

#include <cstdint>
#include <span>

class TSCancelableTask;

// An edit script between two ranges of token arrays whose cost grows about
// linearly with their length, for ranges whose shortest script is too costly
// to find. The tokens that occur exactly once in each range and keep their
// order (the longest such chain) are matched first; between them, tokens that
// do not occur in the other range are set aside, and the rest is searched
// with a cost cap per middle snake that splits at the furthest-reaching point
// once the cap is reached. The result is a valid script, usually close to the
// shortest, never shorter.
//
// workLeft is the budget of the capped searches (diagonals visited plus
// elements compared); once it runs out, what is not matched yet stays
// inserted and deleted, and exhausted is set. Inserts and Deletes in text
// order, in element indexes; at a changed place the Insert comes first. Empty
// when the owner (may be null) is cancelled.
VLTextDiffList VLBoundedEditScript(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                   std::span<const VLTokenNumber> arrayB, VLRange rangeB, const TSCancelableTask *owner,
                                   std::int64_t workLeft, bool &exhausted);
