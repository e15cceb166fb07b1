/*
 * Derives the kit's fonts from the system's fixed-pitch font and the application font. Editor and
 * line number fonts are sized in whole pixels, while the helpers for italics and aligned digits
 * start from a font the caller passes and return a changed copy or the font itself.
 */
#include "VLFontAdditions.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

double systemFontSize()
{
    // QFontInfo reports the size of the font actually resolved; QFont's own pixelSize is -1 when
    // the size was set in points.
    return QFontInfo(QGuiApplication::font()).pixelSize();
}

QFont textEditorFontOfSize(double size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // Qt requires a pixel size above zero, so sizes that round to 0 or less become 1.
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(QFont::Medium);
    return font;
}

QFont textEditorFont()
{
    return textEditorFontOfSize(systemFontSize());
}

double lineNumberSizeForFontSize(double size)
{
    const float points = float(size);
    // Size 13 gives 12, 7.5 is held at 7, and 14 gives 12.6, floored to 12.
    if (points < 14.0f)
        return std::max(7.0f, points - 1.0f);
    return std::floor(0.9f * points);
}

QFont lineNumberFontOfSize(double size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

QFont italicFont(const QFont &font)
{
    QFont italic = font;
    italic.setItalic(true);
    return italic;
}

static bool hasDigitsOfOneWidth(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const double zeroWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        // Advances are floating-point numbers, so they are compared with a relative tolerance
        // rather than exactly.
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), zeroWidth))
            return false;
    }
    return true;
}

QFont monospacedNumbersFont(const QFont &font)
{
    if (hasDigitsOfOneWidth(font))
        return font;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font.pointSizeF());
    fixed.setWeight(font.weight());
    fixed.setItalic(font.italic());
    return fixed;
}
