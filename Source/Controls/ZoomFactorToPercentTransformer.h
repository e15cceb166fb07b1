#pragma once

#include "PLValueTransformer.h"

// A zoom factor to its percentage text: the factor times 100, rounded half
// away from zero, a hair space and "%" (1.5 reads "150 %"). Numbers and
// numeric strings count by their value, nothing gives the empty text, any
// other value counts as 1. One way only. Stateless; any thread.
class ZoomFactorToPercentTransformer : public PLValueTransformer
{
public:
    static inline const QString Name = QStringLiteral("ZoomFactorToPercentTransformer");
    // The format's "%ld", U+200A HAIR SPACE, "%".
    static inline const QString PercentFormat = QStringLiteral("%1\u200A%");

    // Registers one shared instance under Name, once.
    static void registerNamedTransformer();

    QVariant transformedValue(const QVariant &value) const override;
};
