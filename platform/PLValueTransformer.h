#pragma once

#include <QString>
#include <QVariant>

#include <memory>

// A conversion of values between a model and a view, used by bindings, and
// the registry of transformers by name. Transformers are immutable once
// registered; the registry is used from the main thread.
class PLValueTransformer
{
public:
    virtual ~PLValueTransformer() = default;

    virtual QVariant transformedValue(const QVariant &value) const = 0;

    // Whether reverseTransformedValue() may be asked; no by default.
    virtual bool allowsReverseTransformation() const;

    // The base answers transformedValue(), which suits transformers that are
    // their own inverse.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;

    // The transformer registered under the name, or null.
    static std::shared_ptr<PLValueTransformer> valueTransformerForName(const QString &name);
    // Registers (or, with null, removes) the transformer under the name.
    static void setValueTransformer(std::shared_ptr<PLValueTransformer> transformer, const QString &name);
};

Q_DECLARE_METATYPE(std::shared_ptr<PLValueTransformer>)
