#include "VLDiffTokenizer.h"

#include "VLStringEnumeration.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

// A text's number in the dictionary: a number, the blank marker for a blank
// text, or Unseen in the fresh entry of a text met for the first time.
struct VLTokenHashEntry
{
    static constexpr std::uint64_t Unseen = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t number = Unseen;
};

// The working state of one hashing run over both sides.
struct VLTokenHashContext
{
    // Keys are views into the two hashed strings, which outlive the run.
    QHash<QStringView, VLTokenHashEntry> dictionary;
    std::uint64_t blankNumber = 0;
    bool blankSeen = false;
    std::uint64_t distinctCount = 0;
    VLTokenHashInfo *currentInfo = nullptr;
    std::vector<VLTokenOccurrence> occurrences;
    bool sideA = true;
    VLUInteger whitespaceHandling = 0;
};

} // namespace

// Stores one token at index. The word enumeration restarts its index at 0 for
// the final terminator of a range; that blank token is appended instead.
static void VLTokenHashCallBack(VLTokenHashContext &context, QStringView text, VLRange range, VLUInteger index,
                                bool blank)
{
    VLTokenHashInfo &info = *context.currentInfo;
    if (index == 0 && blank)
        index = info.count();
    std::uint64_t &entry = context.dictionary[text].number;
    std::uint64_t number;
    if (entry != VLTokenHashEntry::Unseen) {
        number = entry == VLTokenHashBlankMarker ? context.blankNumber : entry;
        VLTokenOccurrence &occurrence = context.occurrences[number];
        ++(context.sideA ? occurrence.countA : occurrence.countB);
    } else {
        number = context.distinctCount++;
        if (blank && !context.blankSeen) {
            context.blankNumber = number;
            context.blankSeen = true;
        }
        entry = blank ? VLTokenHashBlankMarker : number;
        context.occurrences.push_back(context.sideA ? VLTokenOccurrence{1, 0} : VLTokenOccurrence{0, 1});
    }
    info.tokenNumbers.resize(index + 1);
    info.tokenRanges.resize(index + 1);
    info.tokenNumbers[index] = blank ? VLTokenHashBlankMarker : number;
    info.tokenRanges[index] = range;
}

static VLStringEnumerationOptions lineOptions(VLUInteger whitespaceHandling)
{
    switch (whitespaceHandling) {
    case 1: return VLEnumerationExcludeLineTerminator;
    case 2: return VLEnumerationExcludeLineTerminator | VLEnumerationTrimWhitespace;
    default: return 0;
    }
}

static VLTokenHashInfo createLineHashForString(QStringView string, VLRange range, VLTokenHashContext &context)
{
    VLTokenHashInfo info;
    context.currentInfo = &info;
    const VLUInteger whitespaceHandling = context.whitespaceHandling;
    const bool blankLines = whitespaceHandling == 1 || whitespaceHandling == 2;
    enumerateLinesInRange(string, range, lineOptions(whitespaceHandling),
                          [&](QStringView text, VLRange line, bool flag, VLUInteger index, bool &) {
                              VLTokenHashCallBack(context, text, line, index, flag && blankLines);
                          });
    context.currentInfo = nullptr;
    return info;
}

static VLTokenHashInfo createWordHashForString(QStringView string, VLRange range, VLTokenHashContext &context)
{
    VLTokenHashInfo info;
    context.currentInfo = &info;
    const VLUInteger whitespaceHandling = context.whitespaceHandling;
    enumerateWordsInRange(string, range, VLEnumerationWordBoundaries | lineOptions(whitespaceHandling),
                          [&](QStringView text, VLRange word, bool flag, VLUInteger index, bool &) {
                              VLTokenHashCallBack(context, text, word, index, flag && whitespaceHandling != 0);
                          });
    context.currentInfo = nullptr;
    return info;
}

using SideHash = VLTokenHashInfo (*)(QStringView, VLRange, VLTokenHashContext &);

static VLTokenHashResult createHash(VLUInteger whitespaceHandling, SideHash hashSide, QStringView stringA,
                                    VLRange rangeA, QStringView stringB, VLRange rangeB)
{
    VLTokenHashContext context;
    VLTokenHashResult result;
    context.whitespaceHandling = whitespaceHandling;
    result.infoA = hashSide(stringA, rangeA, context);
    context.sideA = false;
    context.whitespaceHandling = whitespaceHandling;
    result.infoB = hashSide(stringB, rangeB, context);
    result.occurrences = std::move(context.occurrences);
    result.distinctCount = context.distinctCount;
    result.blankNumber = context.blankNumber;
    return result;
}

VLTokenHashResult VLDiffTokenizer::createLineHashForStringA(QStringView stringA, VLRange rangeA, QStringView stringB,
                                                            VLRange rangeB) const
{
    return createHash(m_whitespaceHandling, createLineHashForString, stringA, rangeA, stringB, rangeB);
}

VLTokenHashResult VLDiffTokenizer::createWordHashForStringA(QStringView stringA, VLRange rangeA, QStringView stringB,
                                                            VLRange rangeB) const
{
    return createHash(m_whitespaceHandling, createWordHashForString, stringA, rangeA, stringB, rangeB);
}

VLTextDiffList &VLDiffTokenizer::reconstructTokenizedDiffs(VLTextDiffList &diffs, std::span<const VLRange> rangesA,
                                                           std::span<const VLRange> rangesB) const
{
    for (VLTextDiff &diff : diffs) {
        const VLRange tokensA = diff.rangeA();
        const VLRange tokensB = diff.rangeB();
        diff.setRangeA(unionRanges(rangesA, tokensA));
        diff.setRangeB(unionRanges(rangesB, tokensB));
    }
    return diffs;
}

VLRange VLDiffTokenizer::unionRanges(std::span<const VLRange> ranges, VLRange tokenRange)
{
    Q_ASSERT_X(tokenRange.location >= 0 && tokenRange.length >= 0
                   && tokenRange.end() <= static_cast<VLUInteger>(ranges.size()),
               "unionRanges", "token range out of bounds");
    VLRange result = initialRangeWithRanges(ranges, tokenRange);
    for (VLUInteger index = tokenRange.location; index < tokenRange.end(); ++index) {
        const VLRange &token = ranges[index];
        const VLUInteger begin = std::min(result.location, token.location);
        result = {begin, std::max(result.end(), token.end()) - begin};
    }
    return result;
}

VLRange VLDiffTokenizer::initialRangeWithRanges(std::span<const VLRange> ranges, VLRange tokenRange)
{
    const VLUInteger count = static_cast<VLUInteger>(ranges.size());
    if (count == 0)
        return {0, 0};
    if (tokenRange.location < count)
        return {ranges[tokenRange.location].location, 0};
    return {ranges[tokenRange.location - 1].end(), 0};
}
