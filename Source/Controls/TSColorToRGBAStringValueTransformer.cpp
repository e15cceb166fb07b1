/*
 * Writes a QColor as decimal text and reads such text back into a QColor. Both directions check
 * the variant's exact type first and answer an unsuitable value with an invalid QVariant.
 */
#include "TSColorToRGBAStringValueTransformer.h"

#include "TSRGBAStringParser.h"

#include <QColor>

#include <algorithm>
#include <cstdio>

QString TSColorToRGBAStringValueTransformer::RGBAStringFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Truncated, not rounded: a component just below a whole step stays below it.
    const auto step = [](float component) { return static_cast<unsigned long>(double(component) * 255.0); };
    // Components from 0 to 1 give at most "(255, 255, 255, 1.00)", 21 characters, well within the
    // buffer.
    char buffer[64];
    // For instance, opaque red at half alpha gives "(255, 0, 0, 0.50)", and a component of 0.5
    // gives 127, from 127.5.
    std::snprintf(buffer, sizeof buffer, "(%lu, %lu, %lu, %.2f)", step(rgb.redF()), step(rgb.greenF()),
                  step(rgb.blueF()), std::clamp(double(rgb.alphaF()), 0.0, 1.0));
    return QString::fromLatin1(buffer);
}

QVariant TSColorToRGBAStringValueTransformer::transformedValue(const QVariant &value) const
{
    if (value.metaType().id() != QMetaType::QColor || !value.value<QColor>().isValid())
        return {};
    return RGBAStringFromColor(value.value<QColor>());
}

bool TSColorToRGBAStringValueTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TSColorToRGBAStringValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.metaType().id() != QMetaType::QString)
        return {};
    double components[4];
    if (!TSRGBAStringParser().parseString(value.toString(), components, 4))
        return {};
    return QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]), float(components[3]));
}
