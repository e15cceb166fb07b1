#pragma once

#include "PLValueTransformer.h"

// The zoom factor to the zoom slider's position (the inverse of TSRelativeZoomValueTransformer), and back. Stateless;
// any thread.
class TSAbsoluteZoomValueTransformer : public PLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
