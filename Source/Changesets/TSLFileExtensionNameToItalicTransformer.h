#pragma once

#include "PLValueTransformer.h"

// Whether an extension's title shows in italics: true exactly for the empty
// extension (files without one). Not reversible; stateless; any thread.
class TSLFileExtensionNameToItalicTransformer : public PLValueTransformer
{
public:
    static inline const QString Name = QStringLiteral("TSLFileExtensionNameToItalicTransformer");

    QVariant transformedValue(const QVariant &value) const override;
};
