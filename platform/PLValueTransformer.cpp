/*
 * Keeps the transformers in a static table inside a function, so a registration made while other
 * statics are being initialised finds it ready.
 */
#include "PLValueTransformer.h"

#include <QHash>

static QHash<QString, std::shared_ptr<PLValueTransformer>> &registry()
{
    static QHash<QString, std::shared_ptr<PLValueTransformer>> transformers;
    return transformers;
}

bool PLValueTransformer::allowsReverseTransformation() const
{
    return false;
}

QVariant PLValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    return transformedValue(value);
}

std::shared_ptr<PLValueTransformer> PLValueTransformer::valueTransformerForName(const QString &name)
{
    return registry().value(name);
}

void PLValueTransformer::setValueTransformer(std::shared_ptr<PLValueTransformer> transformer, const QString &name)
{
    // insert() replaces an earlier entry of the name; whoever still shares the old transformer
    // keeps it alive.
    if (transformer)
        registry().insert(name, std::move(transformer));
    else
        registry().remove(name);
}
