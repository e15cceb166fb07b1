#pragma once

#include "VLRange.h"
#include "VLSplitRangePair.h"

#include <QString>

// What the unique-token splitter found: the tokens both ranges share at their
// start and, after those, at their end, and in between the stretch pairs that
// still need a search, in text order. Plain value.
class VLUniqueTokenSplitterResult
{
public:
    VLUniqueTokenSplitterResult() = default;
    VLUniqueTokenSplitterResult(VLUInteger commonPrefixLength, VLSplitRangePairList splitRanges,
                                VLUInteger commonSuffixLength)
        : m_commonPrefixLength(commonPrefixLength), m_splitRanges(std::move(splitRanges)),
          m_commonSuffixLength(commonSuffixLength)
    {
    }

    VLUInteger commonPrefixLength() const { return m_commonPrefixLength; }
    const VLSplitRangePairList &splitRanges() const { return m_splitRanges; }
    VLUInteger commonSuffixLength() const { return m_commonSuffixLength; }

    bool operator==(const VLUniqueTokenSplitterResult &) const = default;

    // "<VLUniqueTokenSplitterResult: 0x… 2 splits, pre: 0 / suf: 0\n 0: !! …\n 1: !! …>".
    QString debugDescription() const;

private:
    VLUInteger m_commonPrefixLength = 0;
    VLSplitRangePairList m_splitRanges;
    VLUInteger m_commonSuffixLength = 0;
};
