/*
 * Splits ASCII text into word segments with a 128-entry class table that is filled by probing ICU.
 * forLocale opens a word break iterator, takes a class for each unit from probedClass, tells
 * letters from extenders, then runs segmentEnd over the check strings and gives up on the first
 * difference from ICU. The finished segmenter keeps just the table, so segmentEnd and
 * isCertainBoundary work without ICU. classOf indexes that table unchecked, so segmentEnd needs
 * text that is ASCII throughout, which isAscii can establish.
 */
#include "VLAsciiWordSegmenter.h"

#include "VLStringEnumeration.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct AsciiSegmenterIteratorClose
{
    void operator()(UBreakIterator *iterator) const { ubrk_close(iterator); }
};
using AsciiSegmenterIterator = std::unique_ptr<UBreakIterator, AsciiSegmenterIteratorClose>;

// Every boundary ICU finds in text, 0 and its length included; one boundary
// -1 when ICU fails.
std::vector<int32_t> asciiSegmenterIcuBoundaries(UBreakIterator *iterator, std::u16string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU keeps a pointer to the text instead of copying it, so the boundaries are all collected
    // here while the caller's string still exists.
    ubrk_setText(iterator, reinterpret_cast<const UChar *>(text.data()), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return {-1};
    std::vector<int32_t> boundaries;
    for (int32_t boundary = ubrk_first(iterator); boundary != UBRK_DONE; boundary = ubrk_next(iterator))
        boundaries.push_back(boundary);
    return boundaries;
}

// Whether ICU sees text as one segment: a two-unit text joins when its boundaries are exactly {0,
// 2}. A failure yields {-1}, which never equals such a pair, so it counts as not joined.
bool asciiSegmenterIcuJoins(UBreakIterator *iterator, std::u16string_view text)
{
    return asciiSegmenterIcuBoundaries(iterator, text) == std::vector<int32_t>{0, static_cast<int32_t>(text.size())};
}

// Strings where a word rule that the classes do not capture would show: the
// rules around the middle characters chained and cut short, the extenders,
// runs of spaces and line breaks, every ASCII unit in order and code-like text.
std::vector<std::u16string> asciiSegmenterCheckStrings()
{
    std::vector<std::u16string> strings = {
        u"a.b.c 1.2.3 a1.2 1.a a.1 a..b 1,,2 x'y'z _a_ a_1 1_a @b.c a:b 1:2 a;b 1;2 a,b 1,2 a. .a 1. ,1",
        u"a.@ @.a @'1 a'@ @:a _'a a'_ @_.a",
        u"a'b'1 1'2'a a:b:c 1;2;3 a.b_ _1.2 1.2_ a@b@1 A.Z 0.9 Z'a 9,0 a.b:c'd 1.2,3;4'5",
        u" \t\t  \r\n\r\r\n\n\x0b\x0c \x0b a\tb  c\r\nd\re\nf",
        u"The quick brown fox's 3.14 e.g. x_y@z.com, (a+b)*c; 1,234.56 'q' \"r\" ~!#$%^&*()-=[]{}|\\/<>?`",
        u"const value = object.property[index] + 0x1F; // done.\n\tif (a && b) { return \"x\"; }",
    };
    std::u16string everyUnit;
    // Built unit by unit because the run starts with U+0000, where a string made from a literal
    // would end.
    for (char16_t unit = 0; unit < 0x80; ++unit)
        everyUnit.push_back(unit);
    strings.push_back(everyUnit);
    strings.push_back(u"a" + everyUnit + u"1");
    return strings;
}

} // namespace

// Letters, digits, CR and LF are classed by value, the rest by four joins with "a", "1" and
// themselves. ExtendNumLet is provisional: forLocale may still turn it into Letter.
std::optional<VLAsciiWordSegmenter::Class> VLAsciiWordSegmenter::probedClass(UBreakIterator *iterator, char16_t unit)
{
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'))
        return Letter;
    if (unit >= u'0' && unit <= u'9')
        return Numeric;
    // A probe would see CR as Other, since it joins neither to letters, to numbers nor to itself;
    // segmentEnd needs the separate class to keep CR LF together.
    if (unit == u'\r')
        return CarriageReturn;
    if (unit == u'\n')
        return LineFeed;
    // How the unit joins between letters, between numbers, after a letter
    // and to itself tells its class; extenders and letters join alike here.
    const bool betweenLetters = asciiSegmenterIcuJoins(iterator, std::u16string{u'a', unit, u'a'});
    const bool betweenNumbers = asciiSegmenterIcuJoins(iterator, std::u16string{u'1', unit, u'1'});
    const bool afterLetter = asciiSegmenterIcuJoins(iterator, std::u16string{u'a', unit});
    const bool toItself = asciiSegmenterIcuJoins(iterator, std::u16string{unit, unit});
    // Each answer is one bit, the first lowest. A unit that joins only between numbers gives 0 | 1
    // << 1 | 0 | 0 = 0b0010, so MidNum.
    switch (betweenLetters | betweenNumbers << 1 | afterLetter << 2 | toItself << 3) {
    case 0b0000:
        return Other;
    case 0b1000:
        return Space;
    case 0b1111:
        return ExtendNumLet;
    case 0b0001:
        return MidLetter;
    case 0b0010:
        return MidNum;
    case 0b0011:
        return MidNumLet;
    default:
        // Any other pattern, such as 0b0100, is behaviour that segmentEnd cannot reproduce, so
        // forLocale gives up on the locale.
        return std::nullopt;
    }
}

std::optional<VLAsciiWordSegmenter> VLAsciiWordSegmenter::forLocale(const char *locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // Opened without text, as each probe sets its own. The deleter closes the iterator on every
    // return below.
    const AsciiSegmenterIterator iterator(ubrk_open(UBRK_WORD, locale, nullptr, 0, &status));
    if (U_FAILURE(status))
        return std::nullopt;
    VLAsciiWordSegmenter segmenter;
    for (char16_t unit = 0; unit < 0x80; ++unit) {
        const std::optional<Class> unitClass = probedClass(iterator.get(), unit);
        if (!unitClass)
            return std::nullopt;
        segmenter.m_classes[unit] = *unitClass;
    }
    // A unit that joins like an extender may be a letter (ICU counts "@"
    // among them): only letters join across a middle character.
    const std::uint8_t *middle
        = std::find_if(std::begin(segmenter.m_classes), std::end(segmenter.m_classes),
                       [](std::uint8_t unitClass) { return unitClass == MidLetter || unitClass == MidNumLet; });
    // Only ExtendNumLet entries are rewritten, so middle keeps pointing at the entry of a middle
    // character.
    for (char16_t unit = 0; unit < 0x80; ++unit) {
        if (segmenter.m_classes[unit] != ExtendNumLet)
            continue;
        // Without a middle character nothing can tell a letter from an extender.
        if (middle == std::end(segmenter.m_classes))
            return std::nullopt;
        const char16_t middleUnit = static_cast<char16_t>(middle - std::begin(segmenter.m_classes));
        // With "." as the middle character, "_._" breaks around it, so "_" stays an extender.
        if (asciiSegmenterIcuJoins(iterator.get(), std::u16string{unit, middleUnit, unit}))
            segmenter.m_classes[unit] = Letter;
    }
    for (const std::u16string &text : asciiSegmenterCheckStrings()) {
        std::vector<int32_t> boundaries{0};
        const VLInteger length = static_cast<VLInteger>(text.size());
        for (VLInteger begin = 0; begin < length;) {
            // segmentEnd returns at least begin + 1, so the walk always advances and ends at
            // length.
            begin = segmenter.segmentEnd(text.data(), begin, length);
            boundaries.push_back(static_cast<int32_t>(begin));
        }
        // An ICU failure is a mismatch too: its {-1} differs from a list that starts with 0.
        if (boundaries != asciiSegmenterIcuBoundaries(iterator.get(), text))
            return std::nullopt;
    }
    return segmenter;
}

const VLAsciiWordSegmenter *VLAsciiWordSegmenter::forDefaultLocale()
{
    // Initialized once, even with concurrent first callers. A failed attempt is remembered as
    // well, and a later change of the default locale has no effect.
    static const std::optional<VLAsciiWordSegmenter> segmenter = forLocale(nullptr);
    return segmenter ? &*segmenter : nullptr;
}

bool VLAsciiWordSegmenter::isAscii(const char16_t *units, VLInteger begin, VLInteger end)
{
    VLInteger index = begin;
#if defined(__SSE2__)
    // The mask keeps bits 7 to 15, which are all zero exactly in units below 0x80.
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    // Four registers of 8 units are combined per step; the bound keeps every load inside the
    // range.
    for (; index + 32 <= end; index += 32) {
        __m128i any = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + index));
        for (int part = 8; part < 32; part += 8)
            any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + index + part)));
        // Each lane without high bits compares as 0xFFFF and sets two mask bits. A unit 0x00E9
        // leaves 0x0080 after the mask, so its lane clears two bits and the result is no longer
        // 0xFFFF.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, nonAscii), _mm_setzero_si128())) != 0xFFFF)
            return false;
    }
#endif
    // Takes the fewer than 32 units left over, or the whole range without SSE2; an empty range
    // counts as ASCII.
    for (; index < end; ++index) {
        if (units[index] >= 0x80)
            return false;
    }
    return true;
}

bool VLAsciiWordSegmenter::isCertainBoundary(const char16_t *units, VLInteger length, VLInteger index) const
{
    // The ends of the text are boundaries, and returning here keeps both reads below in range.
    if (index <= 0 || index >= length)
        return true;
    const char16_t before = units[index - 1];
    const char16_t at = units[index];
    // A line break is a word of its own; CR LF is one.
    if (at == u'\n')
        return before != u'\r';
    // Tested ahead of the ASCII check, so a line terminator beside a non-ASCII unit still gives a
    // certain answer.
    if (VLCharacterIsLineTerminator(at) || VLCharacterIsLineTerminator(before))
        return true;
    // Must come before classOf, whose table ends at 0x7F.
    if (before >= 0x80 || at >= 0x80)
        return false;
    const Class left = classOf(before);
    const Class right = classOf(at);
    if (right == Space)
        return left != Space;
    // Nothing joins to an Other unit, nor it to anything ASCII; spaces join
    // only to spaces.
    return right == Other || left == Other || left == Space;
}

// Needs begin < end, as the first unit is read at once. Where "." joins letters, "a.b.c" from 0
// steps from index 1 to 3 to 5 and is one segment, while "a.1" ends at 1.
VLInteger VLAsciiWordSegmenter::segmentEnd(const char16_t *units, VLInteger begin, VLInteger end) const
{
    const auto isWordUnit
        = [](Class unitClass) { return unitClass == Letter || unitClass == Numeric || unitClass == ExtendNumLet; };
    const Class first = classOf(units[begin]);
    VLInteger index = begin + 1;
    switch (first) {
    case CarriageReturn:
        return index < end && units[index] == u'\n' ? index + 1 : index;
    case Space:
        while (index < end && classOf(units[index]) == Space)
            ++index;
        return index;
    case Letter:
    case Numeric:
    case ExtendNumLet:
        break;
    // A middle character that starts a segment has nothing before it to join, so it stands alone
    // like Other and LineFeed.
    default:
        return index;
    }
    // Letters, numbers and extenders join in any order; a middle character
    // joins two letters (MidLetter, MidNumLet) or two numbers (MidNum,
    // MidNumLet) that touch it on both sides.
    while (index < end) {
        const Class next = classOf(units[index]);
        if (isWordUnit(next)) {
            ++index;
            continue;
        }
        // A middle character at the end has no right neighbour, so "a." ends at 1.
        if (index + 1 >= end)
            break;
        // After a join this is the unit just taken in, so chains go on; an extender here stops the
        // join, as in "_.a".
        const Class before = classOf(units[index - 1]);
        const Class after = classOf(units[index + 1]);
        const bool betweenLetters = before == Letter && after == Letter && (next == MidLetter || next == MidNumLet);
        const bool betweenNumbers = before == Numeric && after == Numeric && (next == MidNum || next == MidNumLet);
        if (!betweenLetters && !betweenNumbers)
            break;
        // Takes the middle character together with the unit after it, already known to be a letter
        // or number.
        index += 2;
    }
    return index;
}
