/*
 * Formats one code point; arg() gives lower-case hexadecimal digits, which toUpper() then raises.
 */
#include "TSTextUnicodeFormatHelpers.h"

QString TSTextUnicodeFormatHelpers::stringForInvisibleCodePoint(char32_t character)
{
    return QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
}
