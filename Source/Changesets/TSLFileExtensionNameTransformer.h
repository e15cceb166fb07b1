#pragma once

#include "PLValueTransformer.h"

// An extension's title in the extension popover: "(No Extension)" for the
// empty extension, nothing for nothing, any other extension as it is. Not
// reversible; stateless; any thread.
class TSLFileExtensionNameTransformer : public PLValueTransformer
{
public:
    static inline const QString Name = QStringLiteral("TSLFileExtensionNameTransformer");
    static inline const QString NoExtensionTitle = QStringLiteral("(No Extension)");

    QVariant transformedValue(const QVariant &value) const override;
};
