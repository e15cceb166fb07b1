#pragma once

#include "PLValueTransformer.h"

// A rectangle edge (0 minX, 1 minY, 2 maxX, 3 maxY) to its name and back;
// names are case-sensitive, surrounding white space is ignored. An edge
// outside 0 to 3 or an unknown name gives an error value (a PLError of
// ErrorDomain in the QVariant), never an abort. Stateless; any thread.
class TSRectEdgeToStringValueTransformer : public PLValueTransformer
{
public:
    static inline const QString ErrorDomain = QStringLiteral("NSInvalidArgumentException");

    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
