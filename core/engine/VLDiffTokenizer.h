#pragma once

#include "VLRange.h"
#include "VLTextDiff.h"
#include "VLTokenHashResult.h"
#include "VLTokenRange.h"

#include <QStringView>

#include <span>

// Turns the lines or words of two texts into token numbers, so that the
// searches compare integers instead of strings, and maps the token-index
// ranges of their diffs back to character ranges. The whitespace handling
// decides what counts as equal: 0 compares lines with their terminators; 1
// leaves terminators out and makes lines without text one shared blank token;
// 2 also trims leading and trailing whitespace, so whitespace-only lines are
// blank too. Holds only that setting; a generator or word operation owns one
// and uses it on its own thread (the line hashing of two large texts runs one
// side on a thread of its own and waits for it).
class VLDiffTokenizer
{
public:
    VLInteger whitespaceHandling() const { return m_whitespaceHandling; }
    void setWhitespaceHandling(VLInteger whitespaceHandling) { m_whitespaceHandling = whitespaceHandling; }

    // One token per line of the two ranges (whole lines from the line holding
    // each range's location). The strings must outlive the call only. Both
    // hashings throw std::length_error for a string of more units than
    // VLTokenRange::kMaximumEnd.
    VLTokenHashResult createLineHashForStringA(QStringView stringA, VLRange rangeA, QStringView stringB,
                                               VLRange rangeB) const;
    // One token per word-boundary segment of the lines of the two ranges.
    VLTokenHashResult createWordHashForStringA(QStringView stringA, VLRange rangeA, QStringView stringB,
                                               VLRange rangeB) const;

    // Rewrites each diff's A and B ranges, in place, from token indexes to the
    // character ranges from the first token's start to the last token's end;
    // an empty token range becomes an empty range where its token would start.
    // Returns diffs.
    VLTextDiffList &reconstructTokenizedDiffs(VLTextDiffList &diffs, std::span<const VLTokenRange> rangesA,
                                              std::span<const VLTokenRange> rangesB) const;

    // The character range that the tokens of tokenRange cover.
    static VLRange unionRanges(std::span<const VLTokenRange> ranges, VLRange tokenRange);
    // The empty range where tokenRange starts: (0, 0) without tokens, else at
    // the start of its first token, or at the end of the last token when it
    // starts after them.
    static VLRange initialRangeWithRanges(std::span<const VLTokenRange> ranges, VLRange tokenRange);

private:
    VLInteger m_whitespaceHandling = 0;
};
