#pragma once

#include "TSThemeProperty.h"

#include <QList>

// The key-value side of a theme class, from its table of archived properties
// (Derived::properties(), in the order the archive keeps them, so a class
// whose archive starts with its base class's keys lists those first):
// keys, converters, access by key and copying. Base is TSTheme or another
// theme class.
template <class Derived, class Base> class TSThemeClass : public Base
{
public:
    QString className() const override { return Derived::ClassName; }

    QStringList archivablePropertyKeys() const override
    {
        QStringList keys;
        for (const auto &property : Derived::properties())
            keys.append(property.key);
        return keys;
    }

    std::unique_ptr<PLValueTransformer> archivingValueTransformerForKey(const QString &key) const override
    {
        const auto *property = find(key);
        return property ? TSThemeValueTransformerForForm(property->form) : nullptr;
    }

    QVariant valueForKey(const QString &key) const override
    {
        const auto *property = find(key);
        return property ? property->get(static_cast<const Derived &>(*this)) : QVariant();
    }

    void setValueForKey(const QString &key, const QVariant &value) override
    {
        if (const auto *property = find(key))
            property->set(static_cast<Derived &>(*this), value);
    }

    std::shared_ptr<TSTheme> shallowCopy() const override
    {
        return std::make_shared<Derived>(static_cast<const Derived &>(*this));
    }

private:
    static const TSThemeProperty<Derived> *find(const QString &key)
    {
        for (const auto &property : Derived::properties()) {
            if (property.key == key)
                return &property;
        }
        return nullptr;
    }
};
