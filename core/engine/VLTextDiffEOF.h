#pragma once

#include "VLRange.h"

#include <QString>

// One end-of-file marker that a list of line diffs may carry: where a side's
// compared text ends and whether its last line lacks a terminator. Plain value.
struct VLTextDiffEOF
{
    bool noNewLineAtEndOfFile = false;
    bool hasLeadingEquality = false;
    QString comparisonIndex;
    VLInteger location = VLNotFound;

    bool operator==(const VLTextDiffEOF &) const = default;
    QString description() const;
};
