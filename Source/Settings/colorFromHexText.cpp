/*
 * Turns a six-place hexadecimal text into an opaque colour, falling back to grey for anything that
 * does not fit.
 */
#include "colorFromHexText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

static bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

static qsizetype userPerceivedCharacterCount(const QString &text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // toNextBoundary() returns -1 at the end of the text, which ends the count; empty text counts
    // 0.
    while (graphemes.toNextBoundary() > 0)
        ++count;
    return count;
}

QColor colorFromHexText(const QString &text)
{
    static constexpr int kHexColorPlaces = 6;
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (userPerceivedCharacterCount(digits) != kHexColorPlaces)
        return grey;
    const bool hasSign = digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'));
    const QStringView magnitude = QStringView(digits).mid(hasSign ? 1 : 0);
    if (magnitude.isEmpty() || !std::all_of(magnitude.cbegin(), magnitude.cend(), isHexDigit))
        return grey;
    // At most six ASCII digits remain, so the value cannot overflow. "#336699" gives red 51, green
    // 102 and blue 153.
    qint64 value = magnitude.toLongLong(nullptr, 16);
    if (digits.startsWith(QLatin1Char('-')))
        value = -value;
    const auto low24 = quint32(value) & 0xffffffu;
    return QColor::fromRgb(int((low24 >> 16) & 0xff), int((low24 >> 8) & 0xff), int(low24 & 0xff));
}
