#pragma once

#include "VLRange.h"
#include "VLStringEnumerationFunction.h"

#include <QStringView>
#include <QtGlobal>

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Enumeration of the lines and words of a string: every line or word is
// reported with its text (a view into the string), its range in UTF-16 units,
// a flag and a running index, to a callable of the caller. The comparison
// engine, the unified-diff writer and the line-number layout all walk texts
// through these functions, so line breaks are cut the same way everywhere.
// Stateless and reentrant; the callable runs on the calling thread.

using VLStringEnumerationOptions = std::uint64_t;

// Lines: a non-blank line is reported with a null text.
inline constexpr VLStringEnumerationOptions VLEnumerationLineStringNotRequired = 0x4;
// Lines: a blank line is reported with a null text.
inline constexpr VLStringEnumerationOptions VLEnumerationSeparatorStringNotRequired = 0x10;
// Words: every token and gap is reported with a null text.
inline constexpr VLStringEnumerationOptions VLEnumerationSubstringNotRequired = 0x200;
// The text of a line (or of the enumerated words) stops before its line
// terminator; the terminator becomes a separator of its own.
inline constexpr VLStringEnumerationOptions VLEnumerationExcludeLineTerminator = 0x400;
// Leading and trailing whitespace is cut from the text; only together with
// VLEnumerationExcludeLineTerminator.
inline constexpr VLStringEnumerationOptions VLEnumerationTrimWhitespace = 0x1000;
// Words: every segment between word boundaries is a token, not only words.
inline constexpr VLStringEnumerationOptions VLEnumerationWordBoundaries = 0x40000000;

// Line terminators: LF, CR (CR LF is one break of two units), NEL, LS and PS.
constexpr bool VLCharacterIsLineTerminator(char16_t c)
{
    if (c > u'\r')
        return c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
    return c == u'\n' || c == u'\r';
}

// The newline set: the line terminators plus VT and FF.
constexpr bool VLCharacterIsNewline(char16_t c)
{
    if (c > u'\r')
        return c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
    return c >= u'\n';
}

// The whitespace that trimming cuts: the Unicode space separators (Zs) and
// the character tabulation; no line terminators. Zs lies wholly in the BMP.
constexpr bool VLCharacterIsWhitespace(char16_t c)
{
    if (c < 0x80)
        return c == u' ' || c == u'\t';
    return c == u'\u00A0' || c == u'\u1680' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u202F' || c == u'\u205F'
        || c == u'\u3000';
}

// The last UTF-16 unit of a non-empty string.
inline char16_t VLStringGetLastCharacter(QStringView string)
{
    Q_ASSERT_X(!string.isEmpty(), "VLStringGetLastCharacter", "empty string");
    return string.utf16()[string.size() - 1];
}

// Throws std::out_of_range, "Range {l, n} lies out of bounds of string 0x…
// with length m", when the range does not lie within the string: a caller's
// programming error.
void VLStringCheckRange(QStringView string, VLRange range);

// The lines that hold a range: begin of the line holding its location, end
// (after the terminator) of the line holding its last unit (or its location
// when it is empty), and the contents end before that terminator.
struct VLLineBounds
{
    VLInteger begin = 0;
    VLInteger end = 0;
    VLInteger contentsEnd = 0;
};

namespace VLLineScanning {

#if defined(__SSE2__)
// Whether the eight units from units on may hold a line terminator: units
// from U+000E to U+0084 are never one, and most text is made of them.
inline bool blockMayHoldTerminator(const char16_t *units)
{
    // x - U+000E, taken as unsigned, is at least 0x77 exactly for the units
    // outside U+000E...U+0084; flipping the sign bit lets a signed compare say so.
    const __m128i offset = _mm_set1_epi16(0x0E);
    const __m128i signBit = _mm_set1_epi16(std::int16_t(0x8000));
    const __m128i lastOrdinary = _mm_set1_epi16(std::int16_t(0x8000 + 0x76));
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
    const __m128i shifted = _mm_xor_si128(_mm_sub_epi16(block, offset), signBit);
    return _mm_movemask_epi8(_mm_cmpgt_epi16(shifted, lastOrdinary)) != 0;
}
#endif

// The first index from index on whose block of eight units may hold a line
// terminator. Lines are scanned across texts of millions of lines (line
// tables, line numbers, the unified text), so this skips eight units a step.
inline VLInteger skipUnitsBelowTerminators(const char16_t *units, VLInteger length, VLInteger index)
{
#if defined(__SSE2__)
    while (index + 8 <= length && !blockMayHoldTerminator(units + index))
        index += 8;
#else
    (void)units;
    (void)length;
#endif
    return index;
}

// The same backwards: index moved down eight units at a time while the eight
// units before it hold no line terminator. A long line (a source map, a
// minified script) is otherwise walked back unit by unit to find its start.
inline VLInteger skipUnitsBelowTerminatorsBackward(const char16_t *units, VLInteger index)
{
#if defined(__SSE2__)
    while (index >= 8 && !blockMayHoldTerminator(units + index - 8))
        index -= 8;
#else
    (void)units;
#endif
    return index;
}

// Begin of the line holding index (0 <= index <= length). The LF of a CR LF
// belongs to the line of its CR.
inline VLInteger lineBegin(const char16_t *units, VLInteger length, VLInteger index)
{
    if (index > 0 && index < length && units[index] == u'\n' && units[index - 1] == u'\r')
        --index;
    index = skipUnitsBelowTerminatorsBackward(units, index);
    while (index > 0 && !VLCharacterIsLineTerminator(units[index - 1]))
        --index;
    return index;
}

// End and contents end of the line that continues at index, which is not the
// LF of a CR LF.
inline VLLineBounds lineEnd(const char16_t *units, VLInteger length, VLInteger index)
{
    VLInteger terminator = skipUnitsBelowTerminators(units, length, index);
    while (terminator < length && !VLCharacterIsLineTerminator(units[terminator]))
        ++terminator;
    if (terminator == length)
        return {index, length, length};
    if (units[terminator] == u'\r' && terminator + 1 < length && units[terminator + 1] == u'\n')
        return {index, terminator + 2, terminator};
    return {index, terminator + 1, terminator};
}

} // namespace VLLineScanning

inline VLLineBounds VLStringGetLineBounds(QStringView string, VLRange range)
{
    const char16_t *units = string.utf16();
    const VLInteger length = string.size();
    const VLInteger last = range.length > 0 ? range.end() - 1 : range.location;
    VLLineBounds bounds = VLLineScanning::lineEnd(units, length, VLLineScanning::lineBegin(units, length, last));
    bounds.begin = VLLineScanning::lineBegin(units, length, range.location);
    return bounds;
}

// Reports every line that the range touches, beginning with the line that
// holds its location (which may begin before it); an empty range reports the
// line that holds its location. The reported range is always the whole line,
// terminator included. A line with text is reported with that text and flag
// false. With VLEnumerationExcludeLineTerminator a line without text (only
// its terminator, or only whitespace when trimming) is reported with its
// terminator as text and flag true; otherwise, and for a last line without
// terminator and text, nothing is reported and the index does not advance.
// The range must lie within the string (not checked).
template <typename Function>
void enumerateLinesInRange(QStringView string, VLRange range, VLStringEnumerationOptions options, Function &&function)
{
    const VLInteger length = string.size();
    if (length == 0)
        return;
    Q_ASSERT_X(range.location >= 0 && range.length >= 0 && range.end() <= length, "enumerateLinesInRange",
               "range out of bounds");
    const char16_t *units = string.utf16();
    const bool excludeTerminator = options & VLEnumerationExcludeLineTerminator;
    const bool trim = excludeTerminator && (options & VLEnumerationTrimWhitespace);
    const bool lineStringWanted = !(options & VLEnumerationLineStringNotRequired);
    const bool separatorStringWanted = !(options & VLEnumerationSeparatorStringNotRequired);
    const VLInteger rangeEnd = range.end();
    VLInteger index = 0;
    bool stop = false;
    VLInteger begin = VLLineScanning::lineBegin(units, length, range.location);
    for (;;) {
        const VLLineBounds line = VLLineScanning::lineEnd(units, length, begin);
        VLInteger textBegin = begin;
        VLInteger textEnd = excludeTerminator ? line.contentsEnd : line.end;
        if (trim) {
            while (textBegin < textEnd && VLCharacterIsWhitespace(units[textBegin]))
                ++textBegin;
            while (textEnd > textBegin && VLCharacterIsWhitespace(units[textEnd - 1]))
                --textEnd;
        }
        const VLRange lineRange{begin, line.end - begin};
        if (textEnd > textBegin) {
            const QStringView text
                = lineStringWanted ? QStringView(units + textBegin, textEnd - textBegin) : QStringView();
            function(text, lineRange, false, index++, stop);
        } else if (excludeTerminator && line.end > line.contentsEnd) {
            const QStringView separator = separatorStringWanted
                ? QStringView(units + line.contentsEnd, line.end - line.contentsEnd)
                : QStringView();
            function(separator, lineRange, true, index++, stop);
        }
        if (stop || line.end >= rangeEnd)
            return;
        begin = line.end;
    }
}

template <typename Function>
void enumerateLinesWithOptions(QStringView string, VLStringEnumerationOptions options, Function &&function)
{
    enumerateLinesInRange(string, VLRange{0, string.size()}, options, function);
}

// Words of the lines that hold the range: the content from the begin of the
// first line to the end of the last (before its terminator with
// VLEnumerationExcludeLineTerminator; trimmed with VLEnumerationTrimWhitespace
// too) goes through the token enumeration of VLStringTokenizer with flag
// false; then, with VLEnumerationExcludeLineTerminator, the final terminator
// goes through a second token enumeration with flag true whose index starts
// again at 0 and which runs even when the first was stopped. Tokens are word
// boundary segments with VLEnumerationWordBoundaries, else words and the gaps
// between them. Throws std::out_of_range for a range beyond the string.
void enumerateWordsInRange(QStringView string, VLRange range, VLStringEnumerationOptions options,
                           VLStringEnumerationFunction function);

// Calls block(line, separator, stop) for every line of the string: the line
// without its terminator and the terminator, a null view for a last line
// without one. A string that ends with a terminator has no empty last line.
template <typename Block> void VL_enumerateLinesAndSeparatorsUsingBlock(QStringView string, Block &&block)
{
    const char16_t *units = string.utf16();
    const VLInteger length = string.size();
    bool stop = false;
    for (VLInteger begin = 0; begin < length && !stop;) {
        const VLLineBounds line = VLLineScanning::lineEnd(units, length, begin);
        const QStringView separator = line.end > line.contentsEnd
            ? string.sliced(line.contentsEnd, line.end - line.contentsEnd)
            : QStringView();
        block(string.sliced(begin, line.contentsEnd - begin), separator, stop);
        begin = line.end;
    }
}
