#pragma once

#include "VLRange.h"

#include <QStringView>

#include <vector>

// Word ranges and word counts of a string, from the word enumeration of
// VLStringEnumeration.h over whole lines. Reentrant. A range beyond the string
// throws std::out_of_range.

// The ranges of every segment between word boundaries (includeWhitespace), or
// of every word and every gap between words, of the lines that hold the range.
std::vector<VLRange> getWordRangesForRange(QStringView string, VLRange range, bool includeWhitespace);
// The same ranges without whitespace.
std::vector<VLRange> wordRangesForRange(QStringView string, VLRange range);

// The number of ranges getWordRangesForRange gives.
VLInteger numberOfWordsInRange(QStringView string, VLRange range, bool includeWhitespace);
VLInteger numberOfWordsInRange(QStringView string, VLRange range);
