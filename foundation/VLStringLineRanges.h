#pragma once

#include "VLLineRangeTable.h"
#include "VLRange.h"

#include <QStringView>

#include <vector>

// Line ranges and line numbers of a string, cut by the line terminators of
// VLStringEnumeration.h. A line's range includes its terminator; a string
// that ends with a terminator has no empty last line. Reentrant.

// The ranges that the line enumeration reports over the range (one per line
// it touches, terminator included); empty for an empty string. Throws
// std::out_of_range for a range beyond the string.
std::vector<VLRange> getLineRangesInRange(QStringView string, VLRange range);
// The same for the whole string, as a compact table (a long string is
// scanned in parts side by side).
VLLineRangeTable getLineRanges(QStringView string);

// The range of every line that the range overlaps; for an empty range the one
// line that holds its location (an empty range at the end of a string that
// ends with a terminator); empty for an empty string.
std::vector<VLRange> lineRangesInRange(QStringView string, VLRange range);
std::vector<VLRange> lineRanges(QStringView string);

// The range of line lineIndex (from 0), or VLNotFoundRange when the string has fewer lines.
VLRange rangeOfLine(QStringView string, VLInteger lineIndex);

// The range from the first to the last of the lines whose index (from 0) lies
// in lineRange; VLNotFoundRange for a not-found or empty lineRange, or when
// no such line exists.
VLRange rangeOfLineRange(QStringView string, VLRange lineRange);

// The number of lines that the range overlaps; 0 for an empty range.
VLInteger numberOfLinesInRange(QStringView string, VLRange range);
VLInteger numberOfLines(QStringView string);

// (0, 0) for an empty string; otherwise (lines overlapped by (0, location),
// lines overlapped by the range, or 1 for an empty range).
VLRange lineNumberRangeInRange(QStringView string, VLRange range);

// The line (from 1) and column (from 0) of a location (0 <= location <=
// length). Either out argument may be null.
void getLine(QStringView string, VLInteger *line, VLInteger *column, VLInteger location);
