#include "PLUserDefaults.h"

#include <QCoreApplication>

PLUserDefaults &PLUserDefaults::standardUserDefaults()
{
    static PLUserDefaults *defaults = [] {
        const QSettings located(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                                QCoreApplication::applicationName());
        return new PLUserDefaults(located.fileName(), QCoreApplication::instance());
    }();
    return *defaults;
}

PLUserDefaults::PLUserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

PLUserDefaults::~PLUserDefaults() = default;

QString PLUserDefaults::filePath() const
{
    return m_settings->fileName();
}

void PLUserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QStringList changed;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        const QVariant before = objectForKey(it.key());
        m_registeredDefaults.insert(it.key(), it.value());
        if (objectForKey(it.key()) != before)
            changed.append(it.key());
    }
    for (const QString &key : changed)
        emit valueChanged(key);
}

QVariant PLUserDefaults::objectForKey(const QString &key) const
{
    const QVariant stored = m_settings->value(key);
    return stored.isValid() ? stored : m_registeredDefaults.value(key);
}

void PLUserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    m_settings->setValue(key, value);
    emit valueChanged(key);
}

void PLUserDefaults::removeObjectForKey(const QString &key)
{
    if (!m_settings->contains(key))
        return;
    m_settings->remove(key);
    emit valueChanged(key);
}

qint64 PLUserDefaults::integerForKey(const QString &key) const
{
    return objectForKey(key).toLongLong();
}

bool PLUserDefaults::boolForKey(const QString &key) const
{
    return objectForKey(key).toBool();
}

double PLUserDefaults::doubleForKey(const QString &key) const
{
    return objectForKey(key).toDouble();
}

QString PLUserDefaults::stringForKey(const QString &key) const
{
    return objectForKey(key).toString();
}

void PLUserDefaults::synchronize()
{
    m_settings->sync();
}
