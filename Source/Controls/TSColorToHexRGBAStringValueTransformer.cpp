/*
 * Converts between a QColor and hexadecimal text in both directions. Input that does not fit, be
 * it another type or unreadable text, yields an invalid QVariant instead of an error.
 */
#include "TSColorToHexRGBAStringValueTransformer.h"

#include "TSHexRGBAStringParser.h"

#include <QColor>

QVariant TSColorToHexRGBAStringValueTransformer::transformedValue(const QVariant &value) const
{
    if (value.metaType().id() != QMetaType::QColor)
        return {};
    // Converted to RGB first, so that a colour held as HSV or CMYK is written by the same three
    // channels.
    const QColor color = value.value<QColor>().toRgb();
    const QString hex = QStringLiteral("#%1%2%3")
                            .arg(color.red(), 2, 16, QLatin1Char('0'))
                            .arg(color.green(), 2, 16, QLatin1Char('0'))
                            .arg(color.blue(), 2, 16, QLatin1Char('0'));
    if (color.alpha() == 255)
        return hex;
    // Four significant digits: red with an 8-bit alpha of 128 becomes "#ff0000, 0.502".
    return hex + QStringLiteral(", ") + QString::number(color.alphaF(), 'g', 4);
}

bool TSColorToHexRGBAStringValueTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TSColorToHexRGBAStringValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    const QString text = value.toString();
    if (!value.isValid() || text.isEmpty())
        return {};
    double components[4];
    if (!TSHexRGBAStringParser().parseString(text, components, 4))
        return {};
    return QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]), float(components[3]));
}
