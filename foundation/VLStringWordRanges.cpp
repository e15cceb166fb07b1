/*
 * Lists or counts the words that enumerateWordsInRange reports for a range; both take their
 * options from wordOptions, so they follow the same segmentation.
 */
#include "VLStringWordRanges.h"

#include "VLStringEnumeration.h"

static VLStringEnumerationOptions wordOptions(bool includeWhitespace)
{
    // Both callbacks ignore the text, so it is never requested.
    return VLEnumerationSubstringNotRequired | (includeWhitespace ? VLEnumerationWordBoundaries : 0);
}

std::vector<VLRange> getWordRangesForRange(QStringView string, VLRange range, bool includeWhitespace)
{
    std::vector<VLRange> ranges;
    enumerateWordsInRange(string, range, wordOptions(includeWhitespace),
                          [&](QStringView, VLRange word, bool, VLInteger, bool &) { ranges.push_back(word); });
    return ranges;
}

std::vector<VLRange> wordRangesForRange(QStringView string, VLRange range)
{
    return getWordRangesForRange(string, range, false);
}

VLInteger numberOfWordsInRange(QStringView string, VLRange range, bool includeWhitespace)
{
    VLInteger count = 0;
    // Each report overwrites the count with its index plus one: indexes 0, 1, 2 leave 3, and no
    // report leaves 0.
    enumerateWordsInRange(string, range, wordOptions(includeWhitespace),
                          [&](QStringView, VLRange, bool, VLInteger index, bool &) { count = index + 1; });
    return count;
}

VLInteger numberOfWordsInRange(QStringView string, VLRange range)
{
    return numberOfWordsInRange(string, range, false);
}
