/*
 * Converts through a pair of opposite zoom functions, one for each direction; an invalid value
 * gives an invalid result instead of being read as 0.
 */
#include "TSAbsoluteZoomValueTransformer.h"

#include "TSZoomScale.h"

QVariant TSAbsoluteZoomValueTransformer::transformedValue(const QVariant &value) const
{
    return value.isValid() ? QVariant(TSSliderValueForZoomFactor(value.toDouble())) : QVariant();
}

bool TSAbsoluteZoomValueTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TSAbsoluteZoomValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    return value.isValid() ? QVariant(TSZoomFactorForSliderValue(value.toDouble())) : QVariant();
}
