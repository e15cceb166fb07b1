#include "VLDiffTokenizer.h"

#include "VLMemoryAdvice.h"
#include "VLStringEnumeration.h"
#include "VLTokenDictionary.h"
#include "VLWordChunkNumbering.h"

#include <algorithm>
#include <bit>
#include <future>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What decides a line's token, by whitespace handling: the whole line with its
// terminator (0, and any unknown value), the line without its terminator (1),
// or the line without terminator and surrounding whitespace (2). With 1 and 2
// a line without text is a blank token whose text is its terminator.
enum class LineText { Whole, WithoutTerminator, Trimmed };

LineText lineTextFor(VLInteger whitespaceHandling)
{
    switch (whitespaceHandling) {
    case 1:
        return LineText::WithoutTerminator;
    case 2:
        return LineText::Trimmed;
    default:
        return LineText::Whole;
    }
}

// The units of a line's text and whether the line is blank.
struct LineTextSpan
{
    VLInteger begin;
    VLInteger end;
    bool blank;
};

#if defined(__SSE2__)
// Sixteen units at a time: a bit for every unit outside U+000E...U+007F. Every
// line terminator (LF, CR, NEL, LS, PS) lies outside and plain ASCII text
// inside, so a block of text is passed over in about a dozen instructions; the
// few other units outside (tabs, letters beyond ASCII) get the exact test.
inline unsigned terminatorCandidates(const char16_t *sixteen)
{
    const __m128i bias = _mm_set1_epi16(-0x0E);
    const __m128i span = _mm_set1_epi16(0x7F - 0x0E);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sixteen));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sixteen + 8));
    // unit - 0x0E, saturated down by the span, is 0 exactly inside.
    const __m128i insideLow = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_add_epi16(low, bias), span), zero);
    const __m128i insideHigh = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_add_epi16(high, bias), span), zero);
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(insideLow, insideHigh))) & 0xFFFF;
}
#endif

// The index of the first line terminator in [index, length), or length.
// Inlined into the loops over all lines, which keep its constants at hand.
[[gnu::always_inline]] inline VLInteger nextLineTerminator(const char16_t *units, VLInteger index, VLInteger length)
{
#if defined(__SSE2__)
    for (; index + 16 <= length; index += 16) {
        for (unsigned candidates = terminatorCandidates(units + index); candidates != 0; candidates &= candidates - 1) {
            const VLInteger candidate = index + std::countr_zero(candidates);
            if (VLCharacterIsLineTerminator(units[candidate]))
                return candidate;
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
inline VLInteger lineEnd(const char16_t *units, VLInteger begin, VLInteger length)
{
    const VLInteger terminator = nextLineTerminator(units, begin, length);
    if (terminator == length)
        return length;
    if (units[terminator] == u'\r' && terminator + 1 < length && units[terminator + 1] == u'\n')
        return terminator + 2;
    return terminator + 1;
}

// At least as many as the lines that begin in [begin, end): one plus the line
// breaks before end (CR LF is one). Sizes the token arrays once, so that they
// never copy themselves, and the dictionary's table before the lines are
// numbered; what a loose bound reserves for the arrays is never touched.
std::size_t lineCountBound(const char16_t *units, VLInteger begin, VLInteger end)
{
    const auto breaksLine = [units, begin](VLInteger index) {
        return VLCharacterIsLineTerminator(units[index])
            && !(units[index] == u'\n' && index > begin && units[index - 1] == u'\r');
    };
    std::size_t breaks = 0;
    VLInteger index = begin;
#if defined(__SSE2__)
    for (; index + 16 <= end; index += 16) {
        for (unsigned candidates = terminatorCandidates(units + index); candidates != 0; candidates &= candidates - 1)
            breaks += breaksLine(index + std::countr_zero(candidates));
    }
#endif
    for (; index < end; ++index)
        breaks += breaksLine(index);
    return breaks + 1;
}

// The lines of range as hashLines() cuts them: at most this many tokens.
std::size_t lineTokenBound(QStringView string, VLRange range)
{
    if (string.isEmpty())
        return 0;
    const char16_t *units = string.utf16();
    return lineCountBound(units, VLLineScanning::lineBegin(units, string.size(), range.location), range.end());
}

// The text of the whole line [begin, end) as the line enumeration reports it;
// false for a line that gives no token (no text and no terminator).
bool lineTextSpan(const char16_t *units, VLInteger begin, VLInteger end, LineText mode, LineTextSpan &span)
{
    if (mode == LineText::Whole) {
        span = {begin, end, false};
        return end > begin;
    }
    VLInteger contentsEnd = end;
    if (end > begin && VLCharacterIsLineTerminator(units[end - 1])) {
        const bool crLf = units[end - 1] == u'\n' && end - 2 >= begin && units[end - 2] == u'\r';
        contentsEnd = end - (crLf ? 2 : 1);
    }
    VLInteger textBegin = begin;
    VLInteger textEnd = contentsEnd;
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
    const VLInteger length = string.size();
    if (length == 0)
        return;
    Q_ASSERT_X(range.location >= 0 && range.length >= 0 && range.end() <= length, "createLineHashForStringA",
               "range out of bounds");
    const char16_t *units = string.utf16();
    const VLInteger rangeEnd = range.end();
    VLInteger begin = VLLineScanning::lineBegin(units, length, range.location);
    const std::size_t bound = lineTokenBound(string, range);
    info.tokenNumbers.reserve(bound);
    info.tokenRanges.reserve(bound);
    VLAdviseHugePages(info.tokenNumbers.data(), bound * sizeof(VLTokenNumber));
    VLAdviseHugePages(info.tokenRanges.data(), bound * sizeof(VLTokenRange));
    for (;;) {
        const VLInteger end = lineEnd(units, begin, length);
        LineTextSpan text;
        if (lineTextSpan(units, begin, end, mode, text)) {
            info.tokenRanges.push_back({begin, end - begin});
            const std::uint64_t hash = dictionary.hashText(QStringView(units + text.begin, text.end - text.begin));
            info.tokenNumbers.push_back(VLTokenDictionary::upperHalf(hash));
        }
        if (end >= rangeEnd)
            return;
        begin = end;
    }
}

// The line tokens of both sides, named for the dictionary by their index in
// A followed by B.
class LineTokens
{
public:
    LineTokens(QStringView stringA, QStringView stringB, LineText mode, const VLTokenHashResult &hash)
        : m_unitsA(stringA.utf16())
        , m_unitsB(stringB.utf16())
        , m_rangesA(hash.infoA.tokenRanges.data())
        , m_rangesB(hash.infoB.tokenRanges.data())
        , m_countA(hash.infoA.tokenRanges.size())
        , m_mode(mode)
    {
    }

    std::size_t reference(std::size_t index, bool sideA) const { return sideA ? index : m_countA + index; }

    LineTextSpan span(std::size_t index, bool sideA) const
    {
        const VLTokenRange range = (sideA ? m_rangesA : m_rangesB)[index];
        LineTextSpan text;
        lineTextSpan(sideA ? m_unitsA : m_unitsB, range.begin(), range.end(), m_mode, text);
        return text;
    }

    QStringView text(LineTextSpan span, bool sideA) const
    {
        return QStringView((sideA ? m_unitsA : m_unitsB) + span.begin, span.end - span.begin);
    }

    QStringView textOfReference(std::size_t reference) const
    {
        const bool sideA = reference < m_countA;
        const std::size_t index = sideA ? reference : reference - m_countA;
        return text(span(index, sideA), sideA);
    }

private:
    const char16_t *m_unitsA;
    const char16_t *m_unitsB;
    const VLTokenRange *m_rangesA;
    const VLTokenRange *m_rangesB;
    std::size_t m_countA;
    LineText m_mode;
};

// How many tokens ahead the numbering pass fetches table slots: enough to
// cover a memory access with the work of the tokens in between, few enough
// that the slots are still cached when their turn comes.
constexpr std::size_t kSlotPrefetchDistance = 16;

// Second pass over one side, in token order: every hash becomes the number.
void numberLines(const LineTokens &tokens, VLTokenDictionary &dictionary, VLTokenHashInfo &info, bool sideA)
{
    VLTokenNumber *numbers = info.tokenNumbers.data();
    const std::size_t count = info.tokenNumbers.size();
    const auto textOf = [&tokens](std::size_t reference) { return tokens.textOfReference(reference); };
    for (std::size_t index = 0; index < count; ++index) {
        if (index + kSlotPrefetchDistance < count)
            dictionary.prefetch(VLTokenDictionary::hashWithUpperHalf(numbers[index + kSlotPrefetchDistance]));
        const LineTextSpan span = tokens.span(index, sideA);
        numbers[index]
            = dictionary.number(tokens.text(span, sideA), VLTokenDictionary::hashWithUpperHalf(numbers[index]),
                                tokens.reference(index, sideA), span.blank, sideA, textOf);
    }
}

// Below this many units on each side the second side is hashed on the calling
// thread too: starting a thread costs about as much as hashing that much text.
constexpr VLInteger kParallelHashingMinimumLength = VLInteger{1} << 18;

VLStringEnumerationOptions wordLineOptions(VLInteger whitespaceHandling)
{
    switch (whitespaceHandling) {
    case 1:
        return VLEnumerationExcludeLineTerminator;
    case 2:
        return VLEnumerationExcludeLineTerminator | VLEnumerationTrimWhitespace;
    default:
        return 0;
    }
}

// How many word tokens wait between being hashed and being numbered: their
// table slots are fetched meanwhile. The slots of the large table of a long
// line are almost never cached, and waiting for each in turn cost more than
// breaking the line into words.
constexpr std::size_t kWordNumberingDelay = 8;

// Word tokens hashed but not numbered yet, oldest first. Numbering keeps the
// order of the enumeration, so the numbers are those of numbering each token
// as it comes.
class DelayedWordNumbering
{
public:
    DelayedWordNumbering(VLTokenDictionary &dictionary, std::vector<QStringView> &texts, VLTokenHashInfo &info,
                         bool sideA)
        : m_dictionary(dictionary)
        , m_texts(texts)
        , m_info(info)
        , m_sideA(sideA)
    {
    }

    // Appends the token with a number still to come.
    void append(QStringView text, VLRange word, bool blank)
    {
        if (m_count == kWordNumberingDelay)
            numberOldest();
        const std::uint64_t hash = m_dictionary.hashText(text);
        m_dictionary.prefetch(hash);
        m_pending[(m_first + m_count) % kWordNumberingDelay] = {text, hash, m_info.tokenNumbers.size(), blank};
        ++m_count;
        m_info.tokenNumbers.push_back(0);
        m_info.tokenRanges.emplace_back(word);
    }

    // Numbers the token now: the tokens waiting go first.
    VLTokenNumber numberNow(QStringView text, bool blank)
    {
        flush();
        return number({text, m_dictionary.hashText(text), 0, blank});
    }

    void flush()
    {
        while (m_count > 0)
            numberOldest();
    }

private:
    struct Pending
    {
        QStringView text;
        std::uint64_t hash;
        std::size_t index;
        bool blank;
    };

    VLTokenNumber number(const Pending &token)
    {
        const auto textOf = [this](std::size_t reference) { return m_texts[reference]; };
        const VLTokenNumber number
            = m_dictionary.number(token.text, token.hash, m_texts.size(), token.blank, m_sideA, textOf);
        if (m_dictionary.distinctCount() > m_texts.size())
            m_texts.push_back(token.text);
        return number;
    }

    void numberOldest()
    {
        const Pending &token = m_pending[m_first];
        m_info.tokenNumbers[token.index] = number(token);
        m_first = (m_first + 1) % kWordNumberingDelay;
        --m_count;
    }

    VLTokenDictionary &m_dictionary;
    std::vector<QStringView> &m_texts;
    VLTokenHashInfo &m_info;
    bool m_sideA;
    Pending m_pending[kWordNumberingDelay];
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};

// Blocks of at least this many units get room for a token per unit at once.
constexpr VLInteger kFullTokenRoomUnits = VLInteger{1} << 16;
// Source text has a word-boundary token every three to five units.
constexpr VLInteger kUnitsPerWordTokenOfShortBlock = 2;

// The token room of one side's range: one more than its tokens can number
// for a long range, the usual count for a short one (which grows past it
// when needed).
std::size_t wordTokenRoom(VLInteger units)
{
    if (units >= kFullTokenRoomUnits)
        return static_cast<std::size_t>(units) + 3;
    return static_cast<std::size_t>(units / kUnitsPerWordTokenOfShortBlock) + 3;
}

// Numbers the word tokens of one side as they are enumerated. The enumeration
// restarts its index at 0 for the final terminator of a range; that blank token
// is appended instead. texts collects the text of each distinct token, in the
// order of their numbers: the dictionary names a token by its place there.
void hashWords(QStringView string, VLRange range, VLInteger whitespaceHandling, VLTokenDictionary &dictionary,
               std::vector<QStringView> &texts, VLTokenHashInfo &info, bool sideA)
{
    // Every token but the final blank one covers at least one unit. Room for
    // that many at once spares a long block's token arrays their copies, and
    // the pages they do touch come in large pages where the system allows:
    // on a line of megabytes, the faults of fresh pages cost more than the
    // tokenizing. A short block gets room for its usual count instead: the
    // word pass numbers thousands of them on each thread, and memory taken
    // for every unit made each thread's heap grow into fresh pages.
    const std::size_t bound = wordTokenRoom(range.length) - 1;
    info.tokenNumbers.reserve(bound);
    info.tokenRanges.reserve(bound);
    VLAdviseHugePages(info.tokenNumbers.data(), bound * sizeof(VLTokenNumber));
    VLAdviseHugePages(info.tokenRanges.data(), bound * sizeof(VLTokenRange));
    DelayedWordNumbering numbering(dictionary, texts, info, sideA);
    enumerateWordsInRange(string, range, VLEnumerationWordBoundaries | wordLineOptions(whitespaceHandling),
                          [&](QStringView text, VLRange word, bool flag, VLInteger index, bool &) {
                              const bool blank = flag && whitespaceHandling != 0;
                              if (index == 0 && blank)
                                  index = info.count();
                              if (index == info.count()) {
                                  numbering.append(text, word, blank);
                                  return;
                              }
                              const VLTokenNumber number = numbering.numberNow(text, blank);
                              info.tokenNumbers.resize(index + 1);
                              info.tokenRanges.resize(index + 1);
                              info.tokenNumbers[index] = number;
                              info.tokenRanges[index] = VLTokenRange(word);
                          });
    numbering.flush();
}

// Token ranges keep their offsets in 32 bits.
void refuseTextsBeyondTokenRanges(QStringView stringA, QStringView stringB)
{
    if (std::max(stringA.size(), stringB.size()) > VLTokenRange::kMaximumEnd)
        throw std::length_error("VLDiffTokenizer: a text of more than 2^32 - 1 units");
}

// Source text has a word-boundary token every four to five units, and about
// half of the tokens of a block repeat (spaces, punctuation, names). Long
// blocks repeat far more (a minified line: one distinct text in about 28
// units), so up to 64K units the estimate stops at a table of 64 KiB; past
// them it takes one distinct text in 16 units. A line of generated data
// (a source map's mappings: one in about 12) then outgrows its table once
// instead of doubling it from 64 KiB, each new table a fresh one to fill.
constexpr VLInteger kUnitsPerDistinctWord = 8;
constexpr VLInteger kMaximumExpectedDistinctWords = 4096;
constexpr VLInteger kUnitsPerDistinctWordOfLongBlock = 16;

std::size_t expectedDistinctWords(VLInteger units)
{
    return static_cast<std::size_t>(std::max(std::min(units / kUnitsPerDistinctWord, kMaximumExpectedDistinctWords),
                                             units / kUnitsPerDistinctWordOfLongBlock));
}

} // namespace

VLTokenHashResult VLDiffTokenizer::createLineHashForStringA(QStringView stringA, VLRange rangeA, QStringView stringB,
                                                            VLRange rangeB) const
{
    refuseTextsBeyondTokenRanges(stringA, stringB);
    const LineText mode = lineTextFor(m_whitespaceHandling);
    VLTokenDictionary dictionary;
    VLTokenHashResult result;
    // Hashing is independent per side; only the numbering must run in order,
    // all of A before B.
    if (std::min(rangeA.length, rangeB.length) >= kParallelHashingMinimumLength) {
        // Meanwhile a third thread makes the table for the larger side's
        // bound: a million lines' table is tens of megabytes of fresh memory,
        // whose page faults cost as much as hashing a side. Hashing reads only
        // the dictionary's seed, which making the table leaves alone.
        auto table = std::async(std::launch::async, [&] {
            dictionary.reserve(std::max(lineTokenBound(stringA, rangeA), lineTokenBound(stringB, rangeB)));
        });
        auto sideB
            = std::async(std::launch::async, [&] { hashLines(stringB, rangeB, mode, dictionary, result.infoB); });
        hashLines(stringA, rangeA, mode, dictionary, result.infoA);
        sideB.get();
        table.get();
    } else {
        hashLines(stringA, rangeA, mode, dictionary, result.infoA);
        hashLines(stringB, rangeB, mode, dictionary, result.infoB);
    }
    // Most lines of B repeat lines of A, so the larger side bounds the
    // distinct texts of two similar files: the table is sized for that.
    // Entries and counts get room for every line of both sides, which no
    // numbering can outgrow; a doubling near the end of a large pair held
    // the old and the new arrays at once, the largest moment of a whole
    // comparison. Room not written to costs no memory.
    dictionary.reserveEntries(result.infoA.tokenNumbers.size() + result.infoB.tokenNumbers.size());
    dictionary.reserve(std::max(result.infoA.tokenNumbers.size(), result.infoB.tokenNumbers.size()));
    const LineTokens tokens(stringA, stringB, mode, result);
    numberLines(tokens, dictionary, result.infoA, true);
    numberLines(tokens, dictionary, result.infoB, false);
    dictionary.moveCountsInto(result);
    return result;
}

VLTokenHashResult VLDiffTokenizer::createWordHashForStringA(QStringView stringA, VLRange rangeA, QStringView stringB,
                                                            VLRange rangeB) const
{
    refuseTextsBeyondTokenRanges(stringA, stringB);
    if (m_whitespaceHandling <= 2) {
        if (std::optional<VLTokenHashResult> chunked
            = VLNumberWordsInChunks(stringA, rangeA, stringB, rangeB, m_whitespaceHandling))
            return std::move(*chunked);
    }
    VLTokenDictionary dictionary(expectedDistinctWords(rangeA.length + rangeB.length));
    // No more distinct texts than tokens, and every token but the final
    // blank one of each side covers a unit: the dictionary's entries and the
    // texts never copy themselves on a long line, where their copies and the
    // pages those touch cost more than the numbering.
    const std::size_t tokenBound = wordTokenRoom(rangeA.length) + wordTokenRoom(rangeB.length) - 2;
    dictionary.reserveEntries(tokenBound);
    VLTokenHashResult result;
    std::vector<QStringView> texts;
    texts.reserve(tokenBound);
    VLAdviseHugePages(texts.data(), tokenBound * sizeof(QStringView));
    hashWords(stringA, rangeA, m_whitespaceHandling, dictionary, texts, result.infoA, true);
    hashWords(stringB, rangeB, m_whitespaceHandling, dictionary, texts, result.infoB, false);
    dictionary.moveCountsInto(result);
    return result;
}

VLTextDiffList &VLDiffTokenizer::reconstructTokenizedDiffs(VLTextDiffList &diffs, std::span<const VLTokenRange> rangesA,
                                                           std::span<const VLTokenRange> rangesB) const
{
    for (VLTextDiff &diff : diffs) {
        const VLRange tokensA = diff.rangeA();
        const VLRange tokensB = diff.rangeB();
        diff.setRangeA(unionRanges(rangesA, tokensA));
        diff.setRangeB(unionRanges(rangesB, tokensB));
    }
    return diffs;
}

VLRange VLDiffTokenizer::unionRanges(std::span<const VLTokenRange> ranges, VLRange tokenRange)
{
    Q_ASSERT_X(tokenRange.location >= 0 && tokenRange.length >= 0
                   && tokenRange.end() <= static_cast<VLInteger>(ranges.size()),
               "unionRanges", "token range out of bounds");
    VLRange result = initialRangeWithRanges(ranges, tokenRange);
    for (VLInteger index = tokenRange.location; index < tokenRange.end(); ++index) {
        const VLTokenRange token = ranges[index];
        const VLInteger begin = std::min(result.location, token.begin());
        result = {begin, std::max(result.end(), token.end()) - begin};
    }
    return result;
}

VLRange VLDiffTokenizer::initialRangeWithRanges(std::span<const VLTokenRange> ranges, VLRange tokenRange)
{
    const VLInteger count = static_cast<VLInteger>(ranges.size());
    if (count == 0)
        return {0, 0};
    if (tokenRange.location < count)
        return {ranges[tokenRange.location].begin(), 0};
    return {ranges[tokenRange.location - 1].end(), 0};
}
