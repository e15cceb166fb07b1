/*
 * Wraps a QHash so that each operation takes the one mutex on entry and holds it until its work is
 * done.
 */
#include "NVMutableDictionary.h"

#include <QMutexLocker>

void NVMutableDictionary::setObject(const QVariant &object, const QString &key)
{
    // An invalid object does not remove the key: a value stored earlier stays.
    if (!object.isValid() || key.isNull())
        return;
    const QMutexLocker locker(&m_mutex);
    m_internalDictionary.insert(key, object);
}

void NVMutableDictionary::removeObjectForKey(const QString &key)
{
    const QMutexLocker locker(&m_mutex);
    m_internalDictionary.remove(key);
}

QVariant NVMutableDictionary::objectForKey(const QString &key) const
{
    const QMutexLocker locker(&m_mutex);
    return m_internalDictionary.value(key);
}

QHash<QString, QVariant> NVMutableDictionary::copyDictionary() const
{
    const QMutexLocker locker(&m_mutex);
    // The returned copy is built before the locker is destroyed, so it is made under the lock.
    return m_internalDictionary;
}

quint64 NVMutableDictionary::count() const
{
    const QMutexLocker locker(&m_mutex);
    return quint64(m_internalDictionary.size());
}
