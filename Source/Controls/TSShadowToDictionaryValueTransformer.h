#pragma once

#include "PLValueTransformer.h"

// A PLShadow to the dictionary that theme files keep ("shadowColor" as hsba
// text, "shadowOffset" as "{w, h}", "shadowBlurRadius" a number), and back;
// missing entries read as no colour, a zero offset and no blur. Anything but
// a shadow or a dictionary gives nothing. Stateless; any thread.
class TSShadowToDictionaryValueTransformer : public PLValueTransformer
{
public:
    static inline const QString ShadowColorKey = QStringLiteral("shadowColor");
    static inline const QString ShadowOffsetKey = QStringLiteral("shadowOffset");
    static inline const QString ShadowBlurRadiusKey = QStringLiteral("shadowBlurRadius");

    QVariant transformedValue(const QVariant &value) const override;
    bool allowsReverseTransformation() const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
