/*
 * Converts between slider position and zoom factor with the two functions of the zoom scale.
 */
#include "TSRelativeZoomValueTransformer.h"

#include "TSZoomScale.h"

QVariant TSRelativeZoomValueTransformer::transformedValue(const QVariant &value) const
{
    // An absent value stays absent; read as 0 it would become the factor 0.05.
    return value.isValid() ? QVariant(TSZoomFactorForSliderValue(value.toDouble())) : QVariant();
}

bool TSRelativeZoomValueTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TSRelativeZoomValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    return value.isValid() ? QVariant(TSSliderValueForZoomFactor(value.toDouble())) : QVariant();
}
