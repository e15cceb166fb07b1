#pragma once

#include "PLValueTransformer.h"

// A colour's stored form (PLArchivedColor) to the QColor, and back; anything that does not decode gives nothing.
// Stateless; any thread.
class TSUnarchiveNSColorTransformer : public PLValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
