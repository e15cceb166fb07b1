#pragma once

#include "PLValueTransformer.h"

// A truth value to the label colour (true) or the secondary label colour (false or nothing) of the application's
// palette. Stateless; any thread.
class TSBoolToLabelColorTransformer : public PLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};
