#pragma once

#include "PLValueTransformer.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// An object that the property-list serializer can write and read: the keys
// it archives, the converter of a key's value to its property-list form, and
// access to each value by key. Owners decide the threads; the serializer
// itself keeps no state between conversions.
class TSPropertyListRepresentation
{
public:
    virtual ~TSPropertyListRepresentation() = default;

    // The name written under "TSPlistClassName", and looked up on reading.
    virtual QString className() const = 0;
    // In field order.
    virtual QStringList archivablePropertyKeys() const = 0;
    // A new converter for the key, or none.
    virtual std::unique_ptr<PLValueTransformer> archivingValueTransformerForKey(const QString &key) const = 0;
    // An invalid QVariant for an absent value.
    virtual QVariant valueForKey(const QString &key) const = 0;
    // An invalid QVariant (or a value of another kind) clears the property.
    virtual void setValueForKey(const QString &key, const QVariant &value) = 0;
};
