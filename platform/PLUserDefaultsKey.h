#pragma once

#include "PLUserDefaults.h"
#include "PLUserDefaultsCoding.h"

#include <QObject>

#include <functional>
#include <optional>

// A typed settings key: a name in a PLUserDefaults store, a value type and a
// default. Making the key registers its default in stored form (an optional
// key whose default is none registers nothing, so an absent entry keeps its
// meaning). value() answers the stored value converted back, or the default
// when there is none or it does not convert. The store outlives the key.
// Reads from any thread; writes and observation on the store's thread.
template <typename T> class PLUserDefaultsKey
{
public:
    PLUserDefaultsKey(QString name, T defaultValue, PLUserDefaults &store = PLUserDefaults::standardUserDefaults())
        : m_name(std::move(name))
        , m_defaultValue(std::move(defaultValue))
        , m_store(&store)
    {
        m_store->registerDefaults({{m_name, PLUserDefaultsCoding<T>::toStored(m_defaultValue)}});
    }

    const QString &name() const { return m_name; }
    const T &defaultValue() const { return m_defaultValue; }
    QVariant storedDefaultValue() const { return PLUserDefaultsCoding<T>::toStored(m_defaultValue); }

    T value() const
    {
        const QVariant stored = m_store->objectForKey(m_name);
        if (!stored.isValid())
            return m_defaultValue;
        return PLUserDefaultsCoding<T>::fromStored(stored).value_or(m_defaultValue);
    }

    void setValue(const T &value) const { m_store->setObject(PLUserDefaultsCoding<T>::toStored(value), m_name); }

    // Calls changed with the current value now and again after every change of
    // the key, whoever made it, until context is destroyed.
    QMetaObject::Connection observe(QObject *context, std::function<void(const T &)> changed) const
    {
        changed(value());
        return QObject::connect(m_store, &PLUserDefaults::valueChanged, context,
                                [this, changed = std::move(changed)](const QString &key) {
                                    if (key == m_name)
                                        changed(value());
                                });
    }

private:
    QString m_name;
    T m_defaultValue;
    PLUserDefaults *m_store;
};

// An optional key: none by default registers nothing; writing none removes the entry.
template <typename T> class PLUserDefaultsKey<std::optional<T>>
{
public:
    PLUserDefaultsKey(QString name, std::optional<T> defaultValue = std::nullopt,
                      PLUserDefaults &store = PLUserDefaults::standardUserDefaults())
        : m_name(std::move(name))
        , m_defaultValue(defaultValue)
        , m_store(&store)
    {
        if (defaultValue)
            m_store->registerDefaults({{m_name, PLUserDefaultsCoding<T>::toStored(*defaultValue)}});
    }

    const QString &name() const { return m_name; }
    const std::optional<T> &defaultValue() const { return m_defaultValue; }

    std::optional<T> value() const
    {
        const QVariant stored = m_store->objectForKey(m_name);
        if (!stored.isValid())
            return m_defaultValue;
        if (auto converted = PLUserDefaultsCoding<T>::fromStored(stored))
            return converted;
        return m_defaultValue;
    }

    void setValue(const std::optional<T> &value) const
    {
        if (value)
            m_store->setObject(PLUserDefaultsCoding<T>::toStored(*value), m_name);
        else
            m_store->removeObjectForKey(m_name);
    }

    QMetaObject::Connection observe(QObject *context, std::function<void(const std::optional<T> &)> changed) const
    {
        changed(value());
        return QObject::connect(m_store, &PLUserDefaults::valueChanged, context,
                                [this, changed = std::move(changed)](const QString &key) {
                                    if (key == m_name)
                                        changed(value());
                                });
    }

private:
    QString m_name;
    std::optional<T> m_defaultValue;
    PLUserDefaults *m_store;
};
