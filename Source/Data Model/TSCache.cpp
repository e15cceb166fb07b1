/*
 * Stores data in a multi-hash under the owner's hash value, with the owner itself kept as a weak
 * pointer. Because different owners can share a hash value, a lookup compares owners with
 * isEqual() as well. Expired entries are skipped by lookups and removed at the next cacheData().
 */
#include "TSCache.h"

#include "TSAsyncObject.h"

const TSCache::Entry *TSCache::entryFor(const TSAsyncObject *object) const
{
    if (!object)
        return nullptr;
    // Equal keys lie next to each other in a QMultiHash, so the walk ends at the first different
    // key.
    for (auto it = m_entries.constFind(object->hash()); it != m_entries.cend() && it.key() == object->hash(); ++it) {
        const auto owner = it->owner.lock();
        if (owner && owner->isEqual(object))
            return &*it;
    }
    return nullptr;
}

TSCache::Entry *TSCache::entryFor(const TSAsyncObject *object)
{
    // std::as_const selects the const overload; without it this method would call itself without
    // end.
    return const_cast<Entry *>(std::as_const(*this).entryFor(object));
}

void TSCache::purgeExpired()
{
    m_entries.removeIf([](const std::pair<const size_t &, Entry &> &item) { return item.second.owner.expired(); });
}

QVariant TSCache::dataForObject(const TSAsyncObject *object, const QString &dataType) const
{
    const Entry *entry = entryFor(object);
    return entry ? entry->dataByType.value(dataType) : QVariant();
}

void TSCache::cacheData(const QVariant &data, const std::shared_ptr<TSAsyncObject> &object, const QString &dataType)
{
    if (!object || dataType.isEmpty())
        return;
    // Purged before the lookup, since removing entries could invalidate the pointer it returns.
    purgeExpired();
    Entry *entry = entryFor(object.get());
    if (!data.isValid()) {
        if (entry)
            entry->dataByType.remove(dataType);
        return;
    }
    // The entry lives as long as the object that first stored data; equal objects that store later
    // join it.
    if (!entry)
        entry = &*m_entries.insert(object->hash(), Entry{object, {}});
    entry->dataByType.insert(dataType, data);
}

void TSCache::removeDataForObject(const TSAsyncObject *object, const QString &dataType)
{
    if (Entry *entry = entryFor(object))
        entry->dataByType.remove(dataType);
}

void TSCache::removeAllDataForObject(const TSAsyncObject *object)
{
    if (!object)
        return;
    const size_t hash = object->hash();
    m_entries.removeIf([&](const std::pair<const size_t &, Entry &> &item) {
        if (item.first != hash)
            return false;
        const auto owner = item.second.owner.lock();
        // Expired entries under the same hash value go too, while a living owner that merely
        // collides keeps its data.
        return !owner || owner->isEqual(object);
    });
}

QVariantList TSCache::itemsForObject(const TSAsyncObject *object) const
{
    const Entry *entry = entryFor(object);
    return entry ? QVariantList(entry->dataByType.cbegin(), entry->dataByType.cend()) : QVariantList();
}
