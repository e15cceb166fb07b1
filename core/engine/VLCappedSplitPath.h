#pragma once

#include "VLMiddleSnake.h"
#include "VLMiddleSnakeWorkspace.h"
#include "VLRange.h"

#include <cstdint>
#include <vector>

// A stretch of a script with edits only: rangeA's elements deleted and
// rangeB's inserted, nothing matched in between.
struct VLEditRun
{
    VLRange a;
    VLRange b;
};

// The shortest script from the corner of rangeA and rangeB that a capped
// middle snake's split point was reached from to that point, traced back
// through the rows of every step that the workspace kept: the part of the
// ranges on that side of the split needs no search of its own. Fills runs
// with its runs of edits in text order (absolute indexes) and sets fromStart
// when the script runs from the ranges' start to the split, clear when it
// runs from the split to their end. False, with runs empty, when the split
// is not a furthest-reaching point of the last step (clipped to the grid, or
// the fallback middle) or the workspace did not keep every step.
bool VLCappedSplitPath(const VLMiddleSnakeWorkspace &workspace, VLRange rangeA, VLRange rangeB,
                       const VLMiddleSnake &split, std::int64_t lastStep, std::vector<VLEditRun> &runs,
                       bool &fromStart);
