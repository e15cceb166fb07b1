#pragma once

#include "VLRange.h"

#include <cstdint>
#include <optional>

struct UBreakIterator;

// The word-boundary segments of plain ASCII text, the same as ICU's word
// break iterator finds for a locale, found without ICU. Breaking long runs of
// code and data into words through ICU was a large part of a comparison's
// processor time; ASCII needs only a handful of the Unicode word rules. The
// punctuation that locales tailor (the full stop, the colon, the apostrophe,
// ...) is classified by asking ICU once, and a segmenter exists only where it
// then agrees with ICU on a set of check strings. Immutable: any thread.
class VLAsciiWordSegmenter
{
public:
    // For the locale that ICU's word break iterator takes by default; null
    // when its rules for ASCII are not the ones this segmenter knows. Made on
    // the first call.
    static const VLAsciiWordSegmenter *forDefaultLocale();
    // For an ICU locale name ("" is the root locale, null the default), as
    // above.
    static std::optional<VLAsciiWordSegmenter> forLocale(const char *locale);

    static bool isAscii(const char16_t *units, VLInteger begin, VLInteger end);

    // Whether ICU certainly finds a word boundary before units[index] of a
    // text of length units whatever follows; false where that would take the
    // rules of non-ASCII units or more context.
    bool isCertainBoundary(const char16_t *units, VLInteger length, VLInteger index) const;

    // The end of the segment that begins at begin, in ASCII units [begin, end)
    // whose ends are word boundaries.
    VLInteger segmentEnd(const char16_t *units, VLInteger begin, VLInteger end) const;

private:
    // The word break classes that ASCII holds; newlines other than CR and
    // LF break like Other between ASCII units.
    enum Class : std::uint8_t {
        Other,
        Letter,
        Numeric,
        ExtendNumLet,
        MidLetter,
        MidNum,
        MidNumLet,
        Space,
        CarriageReturn,
        LineFeed,
    };

    VLAsciiWordSegmenter() = default;
    static std::optional<Class> probedClass(UBreakIterator *iterator, char16_t unit);
    Class classOf(char16_t unit) const { return static_cast<Class>(m_classes[unit]); }

    std::uint8_t m_classes[128] = {};
};
