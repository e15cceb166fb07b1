#pragma once

#include "PLValueTransformer.h"

// A QColor to the hexadecimal text "#rrggbb", with ", alpha" appended when the colour is not opaque; back, any
// hexadecimal colour text that TSHexRGBAStringParser reads. Stateless; any thread.
class TSColorToHexRGBAStringValueTransformer : public PLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
