#pragma once

#include <QHash>
#include <QMultiHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class TSAsyncObject;

// Loaded data representations, keyed weakly by the asynchronous object that
// owns them and then by data type. Owners are compared with their own
// equality, so two equal files share one entry; an owner's data goes when
// the owner goes. No size limit and no eviction of its own. Main thread only.
class TSCache
{
public:
    // Null when nothing is stored.
    QVariant dataForObject(const TSAsyncObject *object, const QString &dataType) const;
    // Nothing for a null object or data type; null data removes the data type.
    void cacheData(const QVariant &data, const std::shared_ptr<TSAsyncObject> &object, const QString &dataType);
    // The object's entry stays, possibly empty.
    void removeDataForObject(const TSAsyncObject *object, const QString &dataType);
    void removeAllDataForObject(const TSAsyncObject *object);
    // Everything stored for the object, in no set order; empty when nothing.
    QVariantList itemsForObject(const TSAsyncObject *object) const;

private:
    struct Entry
    {
        std::weak_ptr<TSAsyncObject> owner;
        QHash<QString, QVariant> dataByType;
    };

    const Entry *entryFor(const TSAsyncObject *object) const;
    Entry *entryFor(const TSAsyncObject *object);
    // Drops the entries of owners that are gone.
    void purgeExpired();

    QMultiHash<size_t, Entry> m_entries;
};
