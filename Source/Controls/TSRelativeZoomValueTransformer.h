#pragma once

#include "PLValueTransformer.h"

// The zoom slider's position v to the zoom factor v × v × 255.95 + 0.05, and back. Stateless; any thread.
class TSRelativeZoomValueTransformer : public PLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
