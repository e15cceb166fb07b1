/*
 * Turns hexadecimal colour text into up to four components. The text is lowercased, stripped of
 * framing and split at commas; the first part supplies the colour digits in pairs, the second the
 * alpha. For example, "(#FF8000, 0.5)" becomes 1, about 0.502, 0 and 0.5.
 */
#include "TSHexRGBAStringParser.h"

#include "TSColorTextScanner.h"

#include <QStringList>

#include <algorithm>

static const QString trimSet = QStringLiteral("#(){}[]");

static bool isTrimmed(QChar c)
{
    return c.isSpace() || trimSet.contains(c);
}

static QString trimmedOfSet(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text[start]))
        ++start;
    while (end > start && isTrimmed(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

// One two-digit group: a hexadecimal number with nothing but the trim set after it.
static std::optional<double> groupValue(QStringView group)
{
    TSColorTextScanner scanner(group, trimSet);
    const auto value = scanner.scanHex();
    // Rejects a pair whose second character is no hexadecimal digit: "1g" scans as 1 but leaves
    // the "g".
    if (!value || !scanner.isAtEnd())
        return std::nullopt;
    return double(*value) / 255.0;
}

bool TSHexRGBAStringParser::parseString(const QString &string, double *components, int length) const
{
    double rgba[4] = {0, 0, 0, 1};
    const QStringList parts = trimmedOfSet(string.toLower()).split(QLatin1Char(','));
    const QString &digits = parts.first();
    if (digits.size() != 6 && digits.size() != 8)
        return false;
    for (int i = 0; i < 3; ++i) {
        const auto value = groupValue(QStringView(digits).sliced(2 * i, 2));
        if (!value)
            return false;
        rgba[i] = *value;
    }
    if (parts.size() > 1) {
        TSColorTextScanner scanner(parts.at(1), trimSet);
        const auto alpha = scanner.scanDouble();
        if (!alpha)
            return false;
        rgba[3] = *alpha;
    }
    // The caller's array is written only here, after every part has been read, so a failed parse
    // leaves it untouched.
    for (int i = 0; i < std::min(length, 4); ++i)
        components[i] = std::clamp(rgba[i], 0.0, 1.0);
    return true;
}
