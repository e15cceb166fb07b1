/*
 * Moves a theme's values to and from a property list and copies themes, driven by
 * archivablePropertyKeys() and access by key, so the subclass decides what takes part. The
 * serializer converts single values; this code walks the keys and stops at the first error.
 */
#include "TSTheme.h"

#include "_TSPropertyListSerializer.h"

PLError TSTheme::initWithPropertyListRepresentation(const QVariantMap &properties, const TSThemeClassTable &classes)
{
    _TSPropertyListSerializer serializer(classes);
    serializer.setTarget(this);
    for (const QString &key : archivablePropertyKeys()) {
        const auto stored = properties.constFind(key);
        if (stored == properties.cend())
            continue;
        PLError error;
        const QVariant value = serializer.unarchivedRepresentationOfValue(*stored, key, &error);
        if (!error.isNull())
            return error;
        setValueForKey(key, value);
    }
    return {};
}

std::optional<QVariantMap> TSTheme::propertyListRepresentation(PLError *error) const
{
    _TSPropertyListSerializer serializer;
    serializer.setTarget(const_cast<TSTheme *>(this));
    QVariantMap properties;
    for (const QString &key : archivablePropertyKeys()) {
        PLError failure;
        const QVariant value = serializer.archivableRepresentationOfPropertyWithKey(key, &failure);
        if (!failure.isNull()) {
            if (error)
                *error = failure;
            return std::nullopt;
        }
        // An invalid value without an error leaves its key out; reading the result back then keeps
        // what the target already holds for it.
        if (value.isValid())
            properties.insert(key, value);
    }
    return properties;
}

std::shared_ptr<TSTheme> TSTheme::deepCopy() const
{
    std::shared_ptr<TSTheme> copy = shallowCopy();
    for (const QString &key : archivablePropertyKeys()) {
        // Property getters wrap a component as a shared pointer to TSTheme whatever its own class,
        // so this exact type test finds it.
        const QVariant value = copy->valueForKey(key);
        if (value.metaType() != QMetaType::fromType<std::shared_ptr<TSTheme>>())
            continue;
        // The recursion needs nesting without cycles. A component held under two keys becomes two
        // separate copies.
        if (const auto nested = value.value<std::shared_ptr<TSTheme>>())
            copy->setValueForKey(key, QVariant::fromValue(nested->deepCopy()));
    }
    return copy;
}
