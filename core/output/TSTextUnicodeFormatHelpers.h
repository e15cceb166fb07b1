#pragma once

#include <QString>

// Labels of invisible characters, for exports and the display of
// invisibles. Stateless; any thread.
class TSTextUnicodeFormatHelpers
{
public:
    TSTextUnicodeFormatHelpers() = delete;

    // "U+" and the code point in upper-case hexadecimal, at least four
    // digits ("U+0009", "U+1D173"); characters beyond the 16-bit range keep
    // their own value rather than that of a surrogate.
    static QString stringForInvisibleCodePoint(char32_t character);
};
