#include "VLDiffTokenizer.h"

#include "VLMemoryAdvice.h"
#include "VLStringEnumeration.h"
#include "VLTokenDictionary.h"

#include <algorithm>
#include <bit>
#include <future>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What decides a line's token, by whitespace handling: the whole line with its
// terminator (0, and any unknown value), the line without its terminator (1),
// or the line without terminator and surrounding whitespace (2). With 1 and 2
// a line without text is a blank token whose text is its terminator.
enum class LineText { Whole, WithoutTerminator, Trimmed };

LineText lineTextFor(VLUInteger whitespaceHandling)
{
    switch (whitespaceHandling) {
    case 1: return LineText::WithoutTerminator;
    case 2: return LineText::Trimmed;
    default: return LineText::Whole;
    }
}

// The units of a line's text and whether the line is blank.
struct LineTextSpan
{
    VLUInteger begin;
    VLUInteger end;
    bool blank;
};

// The index of the first line terminator in [index, length), or length. Eight
// units at a time: LF and CR, and every unit outside ASCII (NEL, LS and PS
// among them), are the candidates that get the exact test, so plain text costs
// about two instructions per eight units and other scripts stay linear.
VLUInteger nextLineTerminator(const char16_t *units, VLUInteger index, VLUInteger length)
{
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    const __m128i lastAscii = _mm_set1_epi16(0x7F);
    const __m128i zero = _mm_setzero_si128();
    for (; index + 8 <= length; index += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + index));
        const int breaks = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(eight, lineFeed), _mm_cmpeq_epi16(eight, carriageReturn)));
        const int ascii = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(eight, lastAscii), zero));
        // Two mask bits per unit.
        for (unsigned candidates = static_cast<unsigned>(breaks | (~ascii & 0xFFFF)); candidates != 0;) {
            const int lane = std::countr_zero(candidates) / 2;
            if (VLCharacterIsLineTerminator(units[index + lane]))
                return index + lane;
            candidates &= ~(3u << (2 * lane));
        }
    }
#endif
    for (; index < length; ++index) {
        if (VLCharacterIsLineTerminator(units[index]))
            return index;
    }
    return length;
}

// The end (after the terminator) of the line that begins at begin; CR LF is
// one break.
VLUInteger lineEnd(const char16_t *units, VLUInteger begin, VLUInteger length)
{
    const VLUInteger terminator = nextLineTerminator(units, begin, length);
    if (terminator == length)
        return length;
    if (units[terminator] == u'\r' && terminator + 1 < length && units[terminator + 1] == u'\n')
        return terminator + 2;
    return terminator + 1;
}

// How many lines begin in [begin, end): one plus the line breaks before end.
// Sizes the token arrays once, so that they never copy themselves.
std::size_t lineCountBound(const char16_t *units, VLUInteger begin, VLUInteger end)
{
    std::size_t breaks = 0;
    for (VLUInteger index = begin; index < end;) {
        index = nextLineTerminator(units, index, end);
        if (index == end)
            break;
        if (!(units[index] == u'\n' && index > begin && units[index - 1] == u'\r'))
            ++breaks;
        ++index;
    }
    return breaks + 1;
}

// The text of the whole line [begin, end) as the line enumeration reports it;
// false for a line that gives no token (no text and no terminator).
bool lineTextSpan(const char16_t *units, VLUInteger begin, VLUInteger end, LineText mode, LineTextSpan &span)
{
    if (mode == LineText::Whole) {
        span = {begin, end, false};
        return end > begin;
    }
    VLUInteger contentsEnd = end;
    if (end > begin && VLCharacterIsLineTerminator(units[end - 1])) {
        const bool crLf = units[end - 1] == u'\n' && end - 2 >= begin && units[end - 2] == u'\r';
        contentsEnd = end - (crLf ? 2 : 1);
    }
    VLUInteger textBegin = begin;
    VLUInteger textEnd = contentsEnd;
    if (mode == LineText::Trimmed) {
        while (textBegin < textEnd && VLCharacterIsWhitespace(units[textBegin]))
            ++textBegin;
        while (textEnd > textBegin && VLCharacterIsWhitespace(units[textEnd - 1]))
            --textEnd;
    }
    if (textEnd > textBegin) {
        span = {textBegin, textEnd, false};
        return true;
    }
    span = {contentsEnd, end, true};
    return end > contentsEnd;
}

// First pass over one side: the range of every line token, and the hash of its
// text where its number will go. Lines as enumerateLinesInRange() cuts them:
// from the line that holds the range's location to the one that holds its end.
void hashLines(QStringView string, VLRange range, LineText mode, const VLTokenDictionary &dictionary,
               VLTokenHashInfo &info)
{
    const VLUInteger length = string.size();
    if (length == 0)
        return;
    Q_ASSERT_X(range.location >= 0 && range.length >= 0 && range.end() <= length, "createLineHashForStringA",
               "range out of bounds");
    const char16_t *units = string.utf16();
    const VLUInteger rangeEnd = range.end();
    VLUInteger begin = VLLineScanning::lineBegin(units, length, range.location);
    const std::size_t bound = lineCountBound(units, begin, rangeEnd);
    info.tokenNumbers.reserve(bound);
    info.tokenRanges.reserve(bound);
    VLAdviseHugePages(info.tokenNumbers.data(), bound * sizeof(std::uint64_t));
    VLAdviseHugePages(info.tokenRanges.data(), bound * sizeof(VLRange));
    for (;;) {
        const VLUInteger end = lineEnd(units, begin, length);
        LineTextSpan text;
        if (lineTextSpan(units, begin, end, mode, text)) {
            info.tokenRanges.push_back({begin, end - begin});
            info.tokenNumbers.push_back(dictionary.hashText(units + text.begin, text.end - text.begin));
        }
        if (end >= rangeEnd)
            return;
        begin = end;
    }
}

// How many tokens ahead the numbering pass fetches table slots: enough to
// cover a memory access with the work of the tokens in between, few enough
// that the slots are still cached when their turn comes.
constexpr std::size_t kSlotPrefetchDistance = 16;

// Second pass over one side, in token order: every hash becomes the number.
void numberLines(QStringView string, LineText mode, VLTokenDictionary &dictionary, VLTokenHashInfo &info, bool sideA)
{
    const char16_t *units = string.utf16();
    std::uint64_t *numbers = info.tokenNumbers.data();
    const VLRange *ranges = info.tokenRanges.data();
    const std::size_t count = info.tokenNumbers.size();
    for (std::size_t index = 0; index < count; ++index) {
        if (index + kSlotPrefetchDistance < count)
            dictionary.prefetch(numbers[index + kSlotPrefetchDistance]);
        LineTextSpan text;
        lineTextSpan(units, ranges[index].location, ranges[index].end(), mode, text);
        numbers[index] =
            dictionary.number(units + text.begin, text.end - text.begin, numbers[index], text.blank, sideA);
    }
}

// Below this many units on each side the second side is hashed on the calling
// thread too: starting a thread costs about as much as hashing that much text.
constexpr VLUInteger kParallelHashingMinimumLength = VLUInteger{1} << 18;

VLStringEnumerationOptions wordLineOptions(VLUInteger whitespaceHandling)
{
    switch (whitespaceHandling) {
    case 1: return VLEnumerationExcludeLineTerminator;
    case 2: return VLEnumerationExcludeLineTerminator | VLEnumerationTrimWhitespace;
    default: return 0;
    }
}

// Numbers the word tokens of one side as they are enumerated. The enumeration
// restarts its index at 0 for the final terminator of a range; that blank token
// is appended instead.
void hashWords(QStringView string, VLRange range, VLUInteger whitespaceHandling, VLTokenDictionary &dictionary,
               VLTokenHashInfo &info, bool sideA)
{
    enumerateWordsInRange(string, range, VLEnumerationWordBoundaries | wordLineOptions(whitespaceHandling),
                          [&](QStringView text, VLRange word, bool flag, VLUInteger index, bool &) {
                              const bool blank = flag && whitespaceHandling != 0;
                              if (index == 0 && blank)
                                  index = info.count();
                              const std::uint64_t number =
                                  dictionary.number(text.utf16(), text.size(),
                                                    dictionary.hashText(text.utf16(), text.size()), blank, sideA);
                              if (index == info.count()) {
                                  info.tokenNumbers.push_back(number);
                                  info.tokenRanges.push_back(word);
                                  return;
                              }
                              info.tokenNumbers.resize(index + 1);
                              info.tokenRanges.resize(index + 1);
                              info.tokenNumbers[index] = number;
                              info.tokenRanges[index] = word;
                          });
}

// Source text has a word-boundary token every four to five units, and about
// half of the tokens of a block repeat (spaces, punctuation, names).
constexpr VLUInteger kUnitsPerDistinctWord = 8;

} // namespace

VLTokenHashResult VLDiffTokenizer::createLineHashForStringA(QStringView stringA, VLRange rangeA, QStringView stringB,
                                                            VLRange rangeB) const
{
    const LineText mode = lineTextFor(m_whitespaceHandling);
    VLTokenDictionary dictionary;
    VLTokenHashResult result;
    // Hashing is independent per side; only the numbering must run in order,
    // all of A before B.
    if (std::min(stringA.size(), stringB.size()) >= kParallelHashingMinimumLength) {
        auto sideB = std::async(std::launch::async, [&] { hashLines(stringB, rangeB, mode, dictionary, result.infoB); });
        hashLines(stringA, rangeA, mode, dictionary, result.infoA);
        sideB.get();
    } else {
        hashLines(stringA, rangeA, mode, dictionary, result.infoA);
        hashLines(stringB, rangeB, mode, dictionary, result.infoB);
    }
    // Most lines of B repeat lines of A, so the larger side bounds the
    // distinct texts of two similar files.
    dictionary.reserve(std::max(result.infoA.tokenNumbers.size(), result.infoB.tokenNumbers.size()));
    numberLines(stringA, mode, dictionary, result.infoA, true);
    numberLines(stringB, mode, dictionary, result.infoB, false);
    dictionary.moveCountsInto(result);
    return result;
}

VLTokenHashResult VLDiffTokenizer::createWordHashForStringA(QStringView stringA, VLRange rangeA, QStringView stringB,
                                                            VLRange rangeB) const
{
    VLTokenDictionary dictionary(static_cast<std::size_t>((rangeA.length + rangeB.length) / kUnitsPerDistinctWord));
    VLTokenHashResult result;
    hashWords(stringA, rangeA, m_whitespaceHandling, dictionary, result.infoA, true);
    hashWords(stringB, rangeB, m_whitespaceHandling, dictionary, result.infoB, false);
    dictionary.moveCountsInto(result);
    return result;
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
