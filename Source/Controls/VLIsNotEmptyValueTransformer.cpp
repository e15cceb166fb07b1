/*
 * Gives true for a count other than zero; an invalid value is answered first, because counting it
 * would throw.
 */
#include "VLIsNotEmptyValueTransformer.h"

#include "VLValueTransformerCount.h"

QVariant VLIsNotEmptyValueTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return false;
    return VLValueTransformerCount(value, "VLIsNotEmptyValueTransformer", "transformedValue") != 0;
}
