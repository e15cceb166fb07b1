#pragma once

#include "PLValueTransformer.h"

// Whether a text, list, map or byte array is empty, as the number 1 or 0; nothing counts as empty (true). Any other
// value is a programming error: std::invalid_argument. Stateless; any thread.
class VLIsEmptyValueTransformer : public PLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};
