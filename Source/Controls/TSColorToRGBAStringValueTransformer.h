#pragma once

#include "PLValueTransformer.h"

// A QColor to the decimal text "(r, g, b, a)": red, green and blue times 255
// truncated to whole numbers, alpha from 0 to 1 with two decimals; back
// through TSRGBAStringParser. An invalid colour (none) gives nothing.
// Stateless; any thread.
class TSColorToRGBAStringValueTransformer : public PLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;

    static QString RGBAStringFromColor(const QColor &color);
};
