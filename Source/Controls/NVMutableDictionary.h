#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>

// A dictionary that any thread may use: every access holds one lock, so each
// operation sees the state before or after every other, never a mix inside one
// pair. An invalid QVariant stands for no object. Must not be used from inside
// its own operations.
class NVMutableDictionary
{
public:
    // Does nothing for an invalid object or an empty key.
    void setObject(const QVariant &object, const QString &key);
    void removeObjectForKey(const QString &key);
    // A copy, so it stays valid whatever other threads do next; invalid when absent.
    QVariant objectForKey(const QString &key) const;
    QHash<QString, QVariant> copyDictionary() const;
    quint64 count() const;

private:
    mutable QMutex m_mutex;
    QHash<QString, QVariant> m_internalDictionary;
};
