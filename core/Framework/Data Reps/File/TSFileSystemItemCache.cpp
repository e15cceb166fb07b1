/*
 * Gives back the item already made when the same path is asked for again under the same base
 * folder. The base folder's native path picks a container, the hash of the item's path picks a
 * stripe in it, and the item's own path then settles hash collisions. Look-ups, and listings filed
 * into an existing container, share the cache's lock and take one stripe's lock at a time.
 * Whatever makes or drops a container, sets a root item or invalidates holds the cache's lock
 * exclusively.
 */
#include "TSFileSystemItemCache.h"

#include "TSCoreAdditions.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderEntryNames.h"
#include "TSHashMixing.h"

#include <QDebug>
#include <QThreadPool>

#include <array>
#include <mutex>
#include <optional>

// Dropping a compared tree frees every item in it; that happens on a thread
// of the global pool (it waits for nothing) instead of the caller's.
template <class Removed> static void releaseInBackground(Removed &&removed)
{
    // Copies of the task share this one holder, so the removed tree is moved once and never
    // copied.
    auto holder = std::make_shared<std::decay_t<Removed>>(std::forward<Removed>(removed));
    QThreadPool::globalInstance()->start([holder]() mutable { holder.reset(); });
}

TSFileSystemItemCache::~TSFileSystemItemCache() = default;

// Taking the remainder by 64 keeps the low six bits. Without the mixing, all keys of one stripe
// would agree in those bits and crowd into the same buckets of its table.
size_t TSFileSystemItemCache::Container::stripeIndexOf(quint64 key)
{
    // The key is a path's FNV hash, whose low bits the tables' buckets use.
    return TSHashMix(key) % kStripeCount;
}

// A key among the collisions is always a key of the items too, so a miss
// costs one look-up.
template <class IsPath>
std::shared_ptr<TSFileSystemItemRep> TSFileSystemItemCache::Container::find(quint64 key, const IsPath &isPath) const
{
    const Stripe &stripe = stripes[stripeIndexOf(key)];
    // isPath() runs under this lock, which is not recursive, so it must not call back into the
    // container.
    std::lock_guard lock(stripe.mutex);
    const std::shared_ptr<TSFileSystemItemRep> *const found = stripe.items.find(key);
    if (!found)
        return nullptr;
    if (isPath(**found))
        return *found;
    // A multi-hash keeps equal keys next to each other, so the first other key ends the search.
    for (auto it = stripe.collisions.constFind(key); it != stripe.collisions.cend() && it.key() == key; ++it) {
        if (isPath(**it))
            return *it;
    }
    return nullptr;
}

std::shared_ptr<TSFileSystemItemRep> TSFileSystemItemCache::Container::find(const QByteArray &path) const
{
    return find(TSBytesHash(path), [&path](const TSFileSystemItemRep &item) { return item.nativePath() == path; });
}

void TSFileSystemItemCache::Container::insert(const std::shared_ptr<TSFileSystemItemRep> &item)
{
    const quint64 key = item->nativePathHash();
    Stripe &stripe = stripes[stripeIndexOf(key)];
    std::lock_guard lock(stripe.mutex);
    // A new key is filed without comparing paths. Otherwise the entry in place holds either the
    // same path, which is replaced, or another path with the same hash. If P and Q both hash to 7
    // and P came first, P stays among the items and Q goes to the collisions, where filing Q again
    // replaces it.
    const auto [found, inserted] = stripe.items.tryEmplace(key, item);
    if (inserted)
        return;
    const QByteArray path = item->nativePath();
    if ((*found)->nativePath() == path) {
        *found = item;
        return;
    }
    for (auto it = stripe.collisions.find(key); it != stripe.collisions.end() && it.key() == key; ++it) {
        if ((*it)->nativePath() == path) {
            *it = item;
            return;
        }
    }
    stripe.collisions.insert(key, item);
}

void TSFileSystemItemCache::Container::fileFolder(quint64 folderHash)
{
    // The folder's hash picks this stripe, which need not be the one its items go to. The lock is
    // released on return, before insert() takes the item's, so no thread holds two stripe locks at
    // once.
    Stripe &stripe = stripes[stripeIndexOf(folderHash)];
    std::lock_guard lock(stripe.mutex);
    stripe.folders.insert(folderHash);
}

bool TSFileSystemItemCache::Container::mayHoldItemsOfFolder(quint64 folderHash) const
{
    const Stripe &stripe = stripes[stripeIndexOf(folderHash)];
    std::lock_guard lock(stripe.mutex);
    return stripe.folders.contains(folderHash);
}

// A folder is filed before its items, so that a listing that finds no
// folder also could not have found an item.
template <class ItemList> void TSFileSystemItemCache::Container::insertWithFolders(const ItemList &items)
{
    // An empty optional differs from every hash, even 0, so the first item always files its
    // folder. A run of 500 items from one folder then files it just once.
    std::optional<quint64> lastFolder;
    for (const auto &item : items) {
        const quint64 folder = item->nativeFolderHash();
        if (folder != lastFolder)
            fileFolder(folder);
        lastFolder = folder;
        insert(item);
    }
}

void TSFileSystemItemCache::Container::remove(const QByteArray &path)
{
    const quint64 key = TSBytesHash(path);
    Stripe &stripe = stripes[stripeIndexOf(key)];
    std::lock_guard lock(stripe.mutex);
    std::shared_ptr<TSFileSystemItemRep> *const found = stripe.items.find(key);
    // No item under the key means no collisions under it either, so there is nothing to remove.
    if (!found)
        return;
    for (auto it = stripe.collisions.find(key); it != stripe.collisions.end() && it.key() == key;)
        it = (*it)->nativePath() == path ? stripe.collisions.erase(it) : std::next(it);
    // The item in the main table belongs to another path; only a collision could have matched, and
    // that is already gone.
    if ((*found)->nativePath() != path)
        return;
    // A collision of the same key takes the removed item's place.
    const auto promoted = stripe.collisions.find(key);
    // With P among the items and Q among the collisions of key 7, removing P has to move Q up:
    // find() gives up when the items lack the key and would never reach Q.
    if (promoted == stripe.collisions.end()) {
        stripe.items.erase(key);
        return;
    }
    *found = *promoted;
    stripe.collisions.erase(promoted);
}

template <class Predicate> void TSFileSystemItemCache::Container::removeIf(const Predicate &predicate)
{
    // Stripes are worked through one after another, so the whole pass is one step to other threads
    // only because the caller holds the cache's lock exclusively.
    for (Stripe &stripe : stripes) {
        std::lock_guard lock(stripe.mutex);
        stripe.items.eraseIf([&predicate](quint64, const auto &item) { return predicate(item); });
        stripe.collisions.removeIf([&predicate](const auto &entry) { return predicate(entry.value()); });
        // A collision whose key lost its item takes its place.
        for (auto it = stripe.collisions.begin(); it != stripe.collisions.end();) {
            if (stripe.items.contains(it.key())) {
                ++it;
                continue;
            }
            // When two collisions wait under the same lost key, the first moves up here; the
            // second then finds the key taken and stays a collision.
            stripe.items.tryEmplace(it.key(), it.value());
            it = stripe.collisions.erase(it);
        }
    }
}

void TSFileSystemItemCache::addFileSystemItemRep(const std::shared_ptr<TSFileSystemItemRep> &item, const QUrl &baseURL)
{
    if (!item) {
        qCritical().noquote() << "Attempted to cache nil file system rep";
        return;
    }
    if (baseURL.isEmpty()) {
        qCritical().noquote() << "Attempted to cache file system rep with nil baseURL";
        return;
    }
    // Exclusive even for a single item, as this may add a container or set the root item.
    std::unique_lock lock(m_mutex);
    std::shared_ptr<Container> &container = m_containerCache[TSNativePathOfFileURL(baseURL)];
    if (!container)
        container = std::make_shared<Container>();
    if (item->isRootObject())
        container->rootObject = item;
    else
        container->insertWithFolders(std::array{item});
}

// The base path must be the same bytes TSNativePathOfFileURL() gives for the base URL, because
// both ways of adding and finding share these keys.
void TSFileSystemItemCache::addFileSystemItemReps(const QList<std::shared_ptr<TSFileSystemItemRep>> &items,
                                                  const QByteArray &basePath)
{
    if (items.isEmpty())
        return;
    {
        // Held until the items are filed, so that no invalidation runs halfway through. It ends
        // with the block, since a shared lock cannot be turned into an exclusive one.
        std::shared_lock lock(m_mutex);
        if (const std::shared_ptr<Container> container = m_containerCache.value(basePath)) {
            container->insertWithFolders(items);
            return;
        }
    }
    // The base folder's first items make its container.
    std::unique_lock lock(m_mutex);
    // Another thread may have made the container between the two locks, so it is looked up again
    // and made only if still absent.
    std::shared_ptr<Container> &container = m_containerCache[basePath];
    if (!container)
        container = std::make_shared<Container>();
    container->insertWithFolders(items);
}

std::shared_ptr<TSFileSystemItemRep>
TSFileSystemItemCache::cachedFileSystemItemRepForURL(const QUrl &url, bool isRootObject, const QUrl &baseURL) const
{
    if (url.isEmpty() || baseURL.isEmpty())
        return nullptr;
    std::shared_lock lock(m_mutex);
    const std::shared_ptr<Container> container = m_containerCache.value(TSNativePathOfFileURL(baseURL));
    if (!container)
        return nullptr;
    if (isRootObject)
        return container->rootObject;
    return container->find(TSNativePathOfFileURL(url));
}

QList<std::shared_ptr<TSFileSystemItemRep>> TSFileSystemItemCache::cachedFileSystemItemRepsForNames(
    const TSFolderEntryNames &names, const std::vector<quint32> &offsets, const QByteArray &basePath) const
{
    // Starts as one null per offset, so the early return below still gives a list that matches the
    // offsets one to one.
    QList<std::shared_ptr<TSFileSystemItemRep>> items(qsizetype(offsets.size()));
    std::shared_lock lock(m_mutex);
    const std::shared_ptr<Container> container = m_containerCache.value(basePath);
    // A folder listed for the first time, the usual case, costs one look-up.
    if (!container || !container->mayHoldItemsOfFolder(names.folderHash()))
        return items;
    // The hash from names must equal the item's nativePathHash(), under which insert() filed it;
    // with a different hash the item would not be found.
    for (size_t i = 0; i < offsets.size(); ++i) {
        // A path is built only to confirm an item found under its hash.
        items[qsizetype(i)] = container->find(names.pathHash(offsets[i]), [&](const TSFileSystemItemRep &item) {
            return item.nativePath() == names.path(offsets[i]);
        });
    }
    return items;
}

void TSFileSystemItemCache::reset()
{
    ContainerCache removed;
    {
        std::unique_lock lock(m_mutex);
        // Only the swap happens under the lock, so other threads need not wait while a large tree
        // is freed.
        removed.swap(m_containerCache);
    }
    releaseInBackground(std::move(removed));
}

void TSFileSystemItemCache::invalidateFileRepsForURL(const QUrl &url, bool isDirectory)
{
    if (url.isEmpty())
        return;
    const QByteArray path = TSNativePathOfFileURL(url);
    const quint64 pathHash = TSBytesHash(path);
    std::unique_lock lock(m_mutex);
    m_containerCache.remove(path);
    // Apart from the folder itself, whether an item lies below it depends on
    // the item's folder alone: a path is made once per folder, not once for
    // each of a large tree's items.
    QHash<quint64, bool> folderLiesBelow;
    for (const std::shared_ptr<Container> &container : std::as_const(m_containerCache)) {
        if (!isDirectory) {
            container->remove(path);
            continue;
        }
        container->removeIf([&](const std::shared_ptr<TSFileSystemItemRep> &item) {
            // The folder itself is tested before the shared answers: /a/b lies in /a, whose other
            // items stay, so its result must not be stored for /a.
            if (item->nativePathHash() == pathHash && item->nativePath() == path)
                return true;
            const quint64 folder = item->nativeFolderHash();
            auto found = folderLiesBelow.constFind(folder);
            // For /a/b, the first item met in /a/b/c decides for that folder, and its other items
            // reuse the answer, in later containers too.
            if (found == folderLiesBelow.constEnd())
                found = folderLiesBelow.insert(folder, isParentDirectoryOf(path, item->nativePath()));
            return *found;
        });
    }
}

void TSFileSystemItemCache::invalidateFolderItemForURL(const QUrl &url)
{
    if (url.isEmpty())
        return;
    const QByteArray path = TSNativePathOfFileURL(url);
    std::unique_lock lock(m_mutex);
    // Constant iterators avoid detaching the map; the containers they point to can still be
    // changed.
    for (auto it = m_containerCache.cbegin(); it != m_containerCache.cend(); ++it) {
        if (it.key() == path)
            it.value()->rootObject.reset();
        else
            it.value()->remove(path);
    }
}

void TSFileSystemItemCache::clearCacheForFileRepsWithRootObjectURL(const QUrl &url)
{
    if (url.isEmpty())
        return;
    std::shared_ptr<Container> removed;
    {
        std::unique_lock lock(m_mutex);
        // Gives null when no base folder has this path. Items that callers still hold outlive the
        // container.
        removed = m_containerCache.take(TSNativePathOfFileURL(url));
    }
    if (removed)
        releaseInBackground(std::move(removed));
}
