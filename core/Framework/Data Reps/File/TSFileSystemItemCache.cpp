#include "TSFileSystemItemCache.h"

#include "TSCoreAdditions.h"
#include "TSFileSystemItemRep.h"
#include "TSHashMixing.h"

#include <QDebug>
#include <QThreadPool>

#include <mutex>

// Dropping a compared tree frees every item in it; that happens on a thread
// of the global pool (it waits for nothing) instead of the caller's.
template <class Removed>
static void releaseInBackground(Removed &&removed)
{
    auto holder = std::make_shared<std::decay_t<Removed>>(std::forward<Removed>(removed));
    QThreadPool::globalInstance()->start([holder]() mutable { holder.reset(); });
}

TSFileSystemItemCache::~TSFileSystemItemCache() = default;

std::shared_ptr<TSFileSystemItemRep> TSFileSystemItemCache::Container::find(const QByteArray &path) const
{
    const quint64 key = TSBytesHash(path);
    for (auto it = repCache.constFind(key); it != repCache.cend() && it.key() == key; ++it) {
        if ((*it)->nativePath() == path)
            return *it;
    }
    return nullptr;
}

void TSFileSystemItemCache::Container::insert(const QByteArray &path, const std::shared_ptr<TSFileSystemItemRep> &item)
{
    remove(path);
    repCache.insert(TSBytesHash(path), item);
}

void TSFileSystemItemCache::Container::remove(const QByteArray &path)
{
    const quint64 key = TSBytesHash(path);
    for (auto it = repCache.find(key); it != repCache.end() && it.key() == key;)
        it = (*it)->nativePath() == path ? repCache.erase(it) : std::next(it);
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
    std::unique_lock lock(m_mutex);
    Container &container = m_containerCache[TSNativePathOfFileURL(baseURL)];
    if (item->isRootObject())
        container.rootObject = item;
    else
        container.insert(item->nativePath(), item);
}

void TSFileSystemItemCache::addFileSystemItemReps(
    const QList<std::pair<QByteArray, std::shared_ptr<TSFileSystemItemRep>>> &items, const QByteArray &basePath)
{
    if (items.isEmpty())
        return;
    std::unique_lock lock(m_mutex);
    Container &container = m_containerCache[basePath];
    for (const auto &[path, item] : items)
        container.insert(path, item);
}

std::shared_ptr<TSFileSystemItemRep> TSFileSystemItemCache::cachedFileSystemItemRepForURL(const QUrl &url,
                                                                                          bool isRootObject,
                                                                                          const QUrl &baseURL) const
{
    if (url.isEmpty() || baseURL.isEmpty())
        return nullptr;
    std::shared_lock lock(m_mutex);
    const auto container = m_containerCache.constFind(TSNativePathOfFileURL(baseURL));
    if (container == m_containerCache.cend())
        return nullptr;
    if (isRootObject)
        return container->rootObject;
    return container->find(TSNativePathOfFileURL(url));
}

QList<std::shared_ptr<TSFileSystemItemRep>>
TSFileSystemItemCache::cachedFileSystemItemRepsForPaths(const QList<QByteArray> &paths, const QByteArray &basePath) const
{
    QList<std::shared_ptr<TSFileSystemItemRep>> items(paths.size());
    std::shared_lock lock(m_mutex);
    const auto container = m_containerCache.constFind(basePath);
    if (container == m_containerCache.cend())
        return items;
    for (qsizetype i = 0; i < paths.size(); ++i)
        items[i] = container->find(paths.at(i));
    return items;
}

void TSFileSystemItemCache::reset()
{
    ContainerCache removed;
    {
        std::unique_lock lock(m_mutex);
        removed.swap(m_containerCache);
    }
    releaseInBackground(std::move(removed));
}

void TSFileSystemItemCache::invalidateFileRepsForURL(const QUrl &url, bool isDirectory)
{
    if (url.isEmpty())
        return;
    const QByteArray path = TSNativePathOfFileURL(url);
    std::unique_lock lock(m_mutex);
    m_containerCache.remove(path);
    for (Container &container : m_containerCache) {
        if (!isDirectory) {
            container.remove(path);
            continue;
        }
        container.repCache.removeIf(
            [&path](const auto &entry) { return isParentDirectoryOf(path, entry.value()->nativePath()); });
    }
}

void TSFileSystemItemCache::clearCacheForFileRepsWithRootObjectURL(const QUrl &url)
{
    if (url.isEmpty())
        return;
    Container removed;
    {
        std::unique_lock lock(m_mutex);
        removed = m_containerCache.take(TSNativePathOfFileURL(url));
    }
    releaseInBackground(std::move(removed));
}
