#pragma once

#include "VLTextDiff.h"
#include "VLTextDiffEOF.h"

#include <QList>

#include <variant>

// One entry of a list of line diffs that carries end-of-file markers: a
// difference or a marker. Only the marker operations and their consumers use
// such lists; the generators speak plain VLTextDiffList.
using VLTextDiffListEntry = std::variant<VLTextDiff, VLTextDiffEOF>;
using VLTextDiffEntryList = QList<VLTextDiffListEntry>;

inline bool VLIsTextDiffEOFMarker(const VLTextDiffListEntry &entry)
{
    return std::holds_alternative<VLTextDiffEOF>(entry);
}
