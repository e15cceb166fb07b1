/*
 * Converts colours to hsba text and back, with the two transformer methods wrapping the static
 * functions in QVariant checks. Text goes through colorFromHSBAString(), which picks the parser by
 * the prefix. Writing rounds to whole degrees and percent, so a colour may come back slightly
 * changed.
 */
#include "TSLColorToHSBAStringValueTransformer.h"

#include "TSColorTextScanner.h"
#include "TSRGBAStringParser.h"

#include <algorithm>
#include <cstdio>

static const QString hsbaPrefix = QStringLiteral("hsba(");

bool TSLColorToHSBAStringValueTransformer::parseString(const QString &string, double *components, int length)
{
    if (!string.startsWith(hsbaPrefix))
        return false;
    TSColorTextScanner scanner(string, QStringLiteral("hsba(){}[],"));
    const auto hue = scanner.scanDouble();
    // Reaching the end here means the saturation is absent, which rejects the text. There is no
    // such check after the brightness, since the alpha may be left out.
    if (!hue || scanner.isAtEnd())
        return false;
    const auto saturation = scanner.scanDouble();
    if (!saturation || scanner.isAtEnd())
        return false;
    const auto brightness = scanner.scanDouble();
    if (!brightness)
        return false;
    const double alpha = scanner.scanDouble().value_or(100.0);
    // For example, "hsba(180, 50, 100)" gives 0.5, 0.5, 1 and, by the default of 100, an alpha of
    // 1.
    const double hsba[4] = {*hue / 360.0, *saturation / 100.0, *brightness / 100.0, alpha / 100.0};
    // Writes at most four values and no more than the caller's length; on every failure above, the
    // array is left untouched. Values are clamped, not wrapped, so a hue of 400 becomes 1.
    for (int i = 0; i < std::min(length, 4); ++i)
        components[i] = std::clamp(hsba[i], 0.0, 1.0);
    return true;
}

// printf's rounding (ties to even), so that the text matches the one other programs write.
QString TSLColorToHSBAStringValueTransformer::wholeNumber(double value)
{
    char buffer[32];
    // 12.5 becomes "12" and 13.5 becomes "14".
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return QString::fromLatin1(buffer);
}

QString TSLColorToHSBAStringValueTransformer::HSBAStringFromColor(const QColor &color)
{
    // A mid grey of 128, 128, 128 has no hue and is written as "hsba(0, 0, 50, 100)".
    const QColor hsv = color.toRgb().toHsv();
    const double hue = std::max(0.0f, hsv.hsvHueF()); // achromatic colours have no hue (-1)
    return hsbaPrefix + wholeNumber(hue * 360.0) + QStringLiteral(", ") + wholeNumber(hsv.hsvSaturationF() * 100.0)
        + QStringLiteral(", ") + wholeNumber(hsv.valueF() * 100.0) + QStringLiteral(", ")
        + wholeNumber(hsv.alphaF() * 100.0) + QLatin1Char(')');
}

std::optional<QColor> TSLColorToHSBAStringValueTransformer::colorFromHSBAString(const QString &string)
{
    double components[4];
    if (string.startsWith(hsbaPrefix)) {
        // Text with the prefix that fails to parse is rejected here and not tried as decimal text.
        if (!parseString(string, components, 4))
            return std::nullopt;
        // Kept as 8-bit RGB, the form of every pixel and of every other colour
        // of the application, so that a theme colour equals what is drawn with it.
        return QColor::fromRgba(
            QColor::fromHsvF(float(components[0]), float(components[1]), float(components[2]), float(components[3]))
                .rgba());
    }
    if (!TSRGBAStringParser().parseString(string, components, 4))
        return std::nullopt;
    return QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]), float(components[3]));
}

QVariant TSLColorToHSBAStringValueTransformer::transformedValue(const QVariant &value) const
{
    // Another type or an invalid colour gives a null QVariant rather than the text of black.
    if (value.metaType().id() != QMetaType::QColor || !value.value<QColor>().isValid())
        return {};
    return HSBAStringFromColor(value.value<QColor>());
}

bool TSLColorToHSBAStringValueTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TSLColorToHSBAStringValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.metaType().id() != QMetaType::QString)
        return {};
    if (const auto color = colorFromHSBAString(value.toString()))
        return *color;
    return {};
}
