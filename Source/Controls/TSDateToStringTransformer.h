#pragma once

#include "PLValueTransformer.h"

// A date (QDateTime) to its text with day, month, two-digit year, hours, minutes, seconds and fractions of a second,
// arranged for the user's locale; anything else gives "N/A". Stateless; any thread.
class TSDateToStringTransformer : public PLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
};
