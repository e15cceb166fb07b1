#pragma once

// Line differences built by line numbers, for the unified-diff tests: each
// test names the lines it changes, so its expected patch does not hang on
// the order a generator happens to choose.

#include "VLStringLineRanges.h"
#include "VLTextDiff.h"

#include <QString>

namespace unidiff_test {

// Where line `line` (from 0) of the text begins; the text's end past its last line.
inline VLInteger lineOffset(const QString &text, VLInteger line)
{
    const VLRange range = rangeOfLine(text, line);
    return range.isNotFound() ? text.size() : range.location;
}

inline VLRange linesRange(const QString &text, VLInteger firstLine, VLInteger lineCount)
{
    const VLInteger start = lineOffset(text, firstLine);
    return {start, lineOffset(text, firstLine + lineCount) - start};
}

// Lines [lineA, lineA + countA) of A deleted before B's line lineB.
inline VLTextDiff deletion(const QString &a, VLInteger lineA, VLInteger countA, const QString &b, VLInteger lineB)
{
    const VLRange rangeA = linesRange(a, lineA, countA);
    VLTextDiff diff = VLTextDiff::diffWithRangeA(rangeA, {lineOffset(b, lineB), 0}, VLTextDiffTypeDelete);
    diff.setString(a.mid(rangeA.location, rangeA.length));
    return diff;
}

// Lines [lineB, lineB + countB) of B inserted before A's line lineA.
inline VLTextDiff insertion(const QString &a, VLInteger lineA, const QString &b, VLInteger lineB, VLInteger countB)
{
    const VLRange rangeB = linesRange(b, lineB, countB);
    VLTextDiff diff = VLTextDiff::diffWithRangeA({lineOffset(a, lineA), 0}, rangeB, VLTextDiffTypeInsert);
    diff.setString(b.mid(rangeB.location, rangeB.length));
    return diff;
}

// Line `line` of A replaced by line `line` of B.
inline VLTextDiffList replacement(const QString &a, const QString &b, VLInteger line)
{
    return {deletion(a, line, 1, b, line), insertion(a, line + 1, b, line, 1)};
}

} // namespace unidiff_test
