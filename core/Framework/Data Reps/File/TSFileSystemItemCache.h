#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>

#include <memory>
#include <utility>
#include <shared_mutex>

class TSFileSystemItemRep;

// Every file-system item representation made so far, grouped by the compared
// (base) folder it belongs to, so that an item asked for again is the same
// object with the contents and hashes it already holds. Items are found by
// their paths in the file system's own bytes: two names that differ on disk
// never share an entry. A tree's paths are not kept twice: items are filed
// under a hash of their path and each find checks the item's own path. The one shared instance is TSFileSystemItemRep::cache(); every member
// may be called from any thread. Changes take effect before the call returns,
// so no lookup ever finds an item that an earlier invalidation removed.
class TSFileSystemItemCache
{
public:
    TSFileSystemItemCache() = default;
    ~TSFileSystemItemCache();
    TSFileSystemItemCache(const TSFileSystemItemCache &) = delete;
    TSFileSystemItemCache &operator=(const TSFileSystemItemCache &) = delete;

    // Files the item as its base folder's root item when it is a root object,
    // else under its URL's path (replacing what was there). A null item or an
    // empty base URL is logged and ignored.
    void addFileSystemItemRep(const std::shared_ptr<TSFileSystemItemRep> &item, const QUrl &baseURL);
    // Files items that are not roots under native paths in the base folder of
    // a native path, under one lock: what a listing makes of one folder.
    void addFileSystemItemReps(const QList<std::pair<QByteArray, std::shared_ptr<TSFileSystemItemRep>>> &items,
                               const QByteArray &basePath);

    // For a root request the base folder's root item (whatever the URL), else
    // the item filed under the URL's path; null when there is none or an
    // argument is empty.
    std::shared_ptr<TSFileSystemItemRep> cachedFileSystemItemRepForURL(const QUrl &url, bool isRootObject,
                                                                       const QUrl &baseURL) const;
    // For each native path the item filed under it in the base folder of a
    // native path, or null; one look-up for a whole listing.
    QList<std::shared_ptr<TSFileSystemItemRep>> cachedFileSystemItemRepsForPaths(const QList<QByteArray> &paths,
                                                                               const QByteArray &basePath) const;

    // Empties the cache. The removed items are released on a background thread.
    void reset();
    // Removes the base folder whose path is the URL's; then in every other base
    // folder, for a directory every item at or below the URL, for a file the
    // item of that path. Root items of other base folders stay.
    void invalidateFileRepsForURL(const QUrl &url, bool isDirectory);
    // Removes the base folder of that path with all its items (released on a background thread).
    void clearCacheForFileRepsWithRootObjectURL(const QUrl &url);

private:
    // The items of one base folder, under the hashes of their paths.
    struct Container {
        std::shared_ptr<TSFileSystemItemRep> rootObject;
        QMultiHash<quint64, std::shared_ptr<TSFileSystemItemRep>> repCache;

        std::shared_ptr<TSFileSystemItemRep> find(const QByteArray &path) const;
        // Replaces the item of that path.
        void insert(const QByteArray &path, const std::shared_ptr<TSFileSystemItemRep> &item);
        void remove(const QByteArray &path);
    };
    using ContainerCache = QHash<QByteArray, Container>;

    mutable std::shared_mutex m_mutex;
    ContainerCache m_containerCache;
};
