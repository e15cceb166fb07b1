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
    VLUniqueTokenSplitterResult(VLInteger commonPrefixLength, VLSplitRangePairList splitRanges,
                                VLInteger commonSuffixLength)
        : m_commonPrefixLength(commonPrefixLength)
        , m_splitRanges(std::move(splitRanges))
        , m_commonSuffixLength(commonSuffixLength)
    {
    }

    VLInteger commonPrefixLength() const { return m_commonPrefixLength; }
    const VLSplitRangePairList &splitRanges() const { return m_splitRanges; }
    VLInteger commonSuffixLength() const { return m_commonSuffixLength; }

    bool operator==(const VLUniqueTokenSplitterResult &) const = default;

    // "<VLUniqueTokenSplitterResult: 0x… 2 splits, pre: 0 / suf: 0\n 0: !! …\n 1: !! …>".
    QString debugDescription() const;

private:
    VLInteger m_commonPrefixLength = 0;
    VLSplitRangePairList m_splitRanges;
    VLInteger m_commonSuffixLength = 0;
};
