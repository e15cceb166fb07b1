#pragma once

#include "PLValueTransformer.h"

// Whether a text, list, map or byte array has anything in it, as a Boolean; nothing gives false. Any other value is a
// programming error: std::invalid_argument. Stateless; any thread.
class VLIsNotEmptyValueTransformer : public PLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};
