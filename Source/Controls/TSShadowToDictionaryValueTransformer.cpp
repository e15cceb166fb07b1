/*
 * Converts a shadow to a map of offset, blur radius and colour, and back. Offset and colour are
 * stored in text forms made by their own converters, the radius as a plain number.
 */
#include "TSShadowToDictionaryValueTransformer.h"

#include "PLShadow.h"
#include "PLSizeText.h"
#include "TSLColorToHSBAStringValueTransformer.h"

QVariant TSShadowToDictionaryValueTransformer::transformedValue(const QVariant &value) const
{
    // Only a value that holds exactly a PLShadow is converted; anything else gives an invalid
    // QVariant.
    if (value.metaType() != QMetaType::fromType<PLShadow>())
        return {};
    const auto shadow = value.value<PLShadow>();
    QVariantMap dictionary{{ShadowOffsetKey, PLStringFromSize(shadow.shadowOffset)},
                           {ShadowBlurRadiusKey, shadow.shadowBlurRadius}};
    const QVariant color = TSLColorToHSBAStringValueTransformer().transformedValue(shadow.shadowColor);
    // A colour that cannot be converted leaves its key out of the map.
    if (color.isValid())
        dictionary.insert(ShadowColorKey, color);
    return dictionary;
}

bool TSShadowToDictionaryValueTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TSShadowToDictionaryValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (value.metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariantMap dictionary = value.toMap();
    PLShadow shadow;
    // If the colour converter does not return a colour, value<QColor>() gives an invalid QColor.
    shadow.shadowColor = TSLColorToHSBAStringValueTransformer()
                             .reverseTransformedValue(dictionary.value(ShadowColorKey))
                             .value<QColor>();
    shadow.shadowOffset = PLSizeFromString(dictionary.value(ShadowOffsetKey).toString());
    // A missing radius reads as 0.
    shadow.shadowBlurRadius = dictionary.value(ShadowBlurRadiusKey).toDouble();
    return QVariant::fromValue(shadow);
}
