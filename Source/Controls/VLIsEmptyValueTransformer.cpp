/*
 * Turns a count of zero into 1 and any other into 0; an invalid value is answered before counting,
 * which would throw.
 */
#include "VLIsEmptyValueTransformer.h"

#include "VLValueTransformerCount.h"

QVariant VLIsEmptyValueTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return true;
    return VLValueTransformerCount(value, "VLIsEmptyValueTransformer", "transformedValue") == 0 ? 1 : 0;
}
