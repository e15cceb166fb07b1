#include "VLStringTokenizer.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <limits>

namespace {

struct SpareIteratorClose
{
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};

// ubrk_open builds a word iterator anew every time (a look-up of ICU's rule
// data under ICU's lock, and a conversion of the rules), which costs far more
// than tokenizing the short texts of the word pass; ubrk_setText on an open
// iterator costs next to nothing. So each thread keeps the iterator of its
// last tokenizer for the next one. It keeps the rules of the default locale
// at the time it was opened.
thread_local std::unique_ptr<UBreakIterator, SpareIteratorClose> t_spareIterator;

} // namespace

void VLStringTokenizer::IteratorClose::operator()(UBreakIterator *iterator) const
{
    // The next tokenizer sets its own text before using it.
    if (!t_spareIterator)
        t_spareIterator.reset(iterator);
    else
        ubrk_close(iterator);
}

VLStringTokenizer::VLStringTokenizer(QStringView string, Unit unit)
    : m_string(string)
    , m_unit(unit)
{
    Q_ASSERT_X(string.size() <= std::numeric_limits<int32_t>::max(), "VLStringTokenizer", "string too long for ICU");
    const auto *text = reinterpret_cast<const UChar *>(string.utf16());
    const auto length = static_cast<int32_t>(string.size());
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *iterator = t_spareIterator.release();
    if (iterator)
        ubrk_setText(iterator, text, length, &status);
    else // A null locale is ICU's default locale, which it takes from the environment.
        iterator = ubrk_open(UBRK_WORD, nullptr, text, length, &status);
    if (U_FAILURE(status)) {
        ubrk_close(iterator);
        return;
    }
    m_iterator.reset(iterator);
}

VLStringTokenizer::~VLStringTokenizer() = default;
VLStringTokenizer::VLStringTokenizer(VLStringTokenizer &&) noexcept = default;
VLStringTokenizer &VLStringTokenizer::operator=(VLStringTokenizer &&) noexcept = default;

// The rule status of the boundary just reached describes the segment before it;
// statuses below UBRK_WORD_NONE_LIMIT mark spaces, punctuation and the like.
static bool segmentIsWord(UBreakIterator *iterator)
{
    return ubrk_getRuleStatus(iterator) >= UBRK_WORD_NONE_LIMIT;
}

VLRange VLStringTokenizer::goToTokenAtIndex(VLInteger index)
{
    m_current = VLNotFoundRange;
    if (!m_iterator || index < 0 || index >= m_string.size())
        return m_current;
    UBreakIterator *iterator = m_iterator.get();
    const int32_t begin = ubrk_preceding(iterator, static_cast<int32_t>(index + 1));
    const int32_t end = ubrk_next(iterator);
    if (m_unit == Unit::Word && !segmentIsWord(iterator))
        return m_current;
    m_current = VLRange{begin, end - begin};
    return m_current;
}

VLRange VLStringTokenizer::advanceToNextToken()
{
    if (m_current.isNotFound())
        return m_current;
    // The iterator stands at the end of the current token.
    UBreakIterator *iterator = m_iterator.get();
    for (int32_t begin = static_cast<int32_t>(m_current.end()), end = ubrk_next(iterator); end != UBRK_DONE;
         begin = end, end = ubrk_next(iterator)) {
        if (m_unit == Unit::WordBoundary || segmentIsWord(iterator)) {
            m_current = VLRange{begin, end - begin};
            return m_current;
        }
    }
    m_current = VLNotFoundRange;
    return m_current;
}

VLStringTokenizer VLStringCreateWordBoundaryTokenizer(QStringView string)
{
    return VLStringTokenizer(string, VLStringTokenizer::Unit::WordBoundary);
}

VLStringTokenizer VLStringCreateWordTokenizer(QStringView string)
{
    return VLStringTokenizer(string, VLStringTokenizer::Unit::Word);
}

namespace {

// One pass of the token enumeration: the shared index and stop flag of the
// tokens and of the lines of gaps.
struct TokenEnumeration
{
    QStringView string;
    bool substringsWanted;
    VLStringEnumerationFunction function;
    VLInteger index = 0;
    bool stop = false;

    void report(VLRange range, bool flag)
    {
        const QStringView text = substringsWanted ? string.sliced(range.location, range.length) : QStringView();
        function(text, range, flag, index++, stop);
    }

    // A gap that spans line breaks is reported line by line, so that a blank
    // line between words stays a token of its own.
    void reportGap(VLRange gap, bool flag)
    {
        const QStringView text = string.sliced(gap.location, gap.length);
        if (std::none_of(text.begin(), text.end(), [](QChar c) { return VLCharacterIsNewline(c.unicode()); })) {
            report(gap, flag);
            return;
        }
        const VLStringEnumerationOptions lineOptions = substringsWanted ? VLEnumerationExcludeLineTerminator
                                                                        : VLEnumerationExcludeLineTerminator
                | VLEnumerationSeparatorStringNotRequired | VLEnumerationLineStringNotRequired;
        enumerateLinesWithOptions(
            text, lineOptions, [&](QStringView lineText, VLRange line, bool blank, VLInteger, bool &lineStop) {
                function(lineText, {line.location + gap.location, line.length}, blank, index++, stop);
                lineStop = stop;
            });
    }
};

} // namespace

void VLStringTokenizerEnumerateTokensInRange(VLStringTokenizer &tokenizer, VLRange range,
                                             VLStringEnumerationOptions options, VLStringEnumerationFunction function,
                                             bool flag)
{
    const QStringView string = tokenizer.string();
    if (range.length == 0 || string.isNull())
        return;
    VLStringCheckRange(string, range);
    TokenEnumeration enumeration{string, !(options & VLEnumerationSubstringNotRequired), function};
    const VLInteger end = range.end();
    VLInteger current = range.location;
    VLRange token = tokenizer.goToTokenAtIndex(range.location);
    if (token.isNotFound()) {
        enumeration.reportGap(range, flag);
        return;
    }
    for (;;) {
        if (token.location > current) {
            const VLInteger gapEnd = std::min(token.location, end);
            enumeration.reportGap({current, gapEnd - current}, flag);
            if (enumeration.stop || gapEnd >= end)
                return;
            current = token.location;
        }
        const VLRange reported
            = token.location >= current ? token : VLRange{current, std::max<VLInteger>(0, token.end() - current)};
        enumeration.report(reported, flag);
        if (enumeration.stop)
            return;
        current = reported.end();
        if (current >= end)
            return;
        token = tokenizer.advanceToNextToken();
        if (token.isNotFound()) {
            enumeration.reportGap({current, end - current}, flag);
            return;
        }
    }
}

void VLStringTokenizerEnumerateTokens(VLStringTokenizer &tokenizer, VLStringEnumerationFunction function)
{
    VLStringTokenizerEnumerateTokensInRange(tokenizer, {0, tokenizer.string().size()}, 0, function, false);
}

std::vector<VLRange> VLStringWordRangesForCharacterRange(VLStringTokenizer &tokenizer, VLRange range)
{
    std::vector<VLRange> ranges;
    VLStringTokenizerEnumerateTokensInRange(
        tokenizer, range, VLEnumerationSubstringNotRequired,
        [&](QStringView, VLRange token, bool, VLInteger, bool &) { ranges.push_back(token); }, false);
    return ranges;
}

std::vector<VLRange> VLTokenizerTokenRangesForRange(VLStringTokenizer &tokenizer, VLRange range)
{
    std::vector<VLRange> ranges;
    for (VLRange token = tokenizer.goToTokenAtIndex(range.location);
         !token.isNotFound() && token.location < range.end(); token = tokenizer.advanceToNextToken())
        ranges.push_back(token);
    return ranges;
}
