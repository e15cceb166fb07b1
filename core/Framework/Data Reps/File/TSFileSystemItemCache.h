#pragma once

#include "TSKeyedPointerTable.h"

#include <QByteArray>
#include <QHash>
#include <QUrl>

#include <array>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>
#include <utility>
#include <vector>

class TSFileSystemItemRep;
class TSFolderEntryNames;

// Every file-system item representation made so far, grouped by the compared
// (base) folder it belongs to, so that an item asked for again is the same
// object with the contents and hashes it already holds. Items are found by
// their paths in the file system's own bytes: two names that differ on disk
// never share an entry. A tree's paths are not kept twice: items are filed
// under a hash of their path and each find checks the item's own path. The
// one shared instance is TSFileSystemItemRep::cache(); every member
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
    // Files items that are not roots, each under its own native path, in the
    // base folder of a native path, under one lock: what a listing makes of one folder.
    void addFileSystemItemReps(const QList<std::shared_ptr<TSFileSystemItemRep>> &items, const QByteArray &basePath);

    // For a root request the base folder's root item (whatever the URL), else
    // the item filed under the URL's path; null when there is none or an
    // argument is empty.
    std::shared_ptr<TSFileSystemItemRep> cachedFileSystemItemRepForURL(const QUrl &url, bool isRootObject,
                                                                       const QUrl &baseURL) const;
    // For each entry of a listed folder (its names and their offsets) the
    // item filed under its path in the base folder of a native path, or null;
    // one look-up for a whole listing, without building the entries' paths.
    QList<std::shared_ptr<TSFileSystemItemRep>> cachedFileSystemItemRepsForNames(const TSFolderEntryNames &names,
                                                                                 const std::vector<quint32> &offsets,
                                                                                 const QByteArray &basePath) const;

    // Empties the cache. The removed items are released on a background thread.
    void reset();
    // Removes the base folder whose path is the URL's; then in every other base
    // folder, for a directory every item at or below the URL, for a file the
    // item of that path. Root items of other base folders stay.
    void invalidateFileRepsForURL(const QUrl &url, bool isDirectory);
    // Removes a folder's own item, whose listing no longer holds, and keeps
    // the items below it with theirs: for a base folder its root item, in
    // every other base folder the item of that path.
    void invalidateFolderItemForURL(const QUrl &url);
    // Removes the base folder of that path with all its items (released on a background thread).
    void clearCacheForFileRepsWithRootObjectURL(const QUrl &url);

private:
    // The items of one base folder, under the hashes of their paths, spread
    // over stripes by that hash, each under its own lock: the listings of a
    // tree, many at once, file their items side by side. An item whose hash
    // another path already holds waits among its stripe's collisions, which
    // are almost always empty: a tree costs no allocation per item.
    struct Container
    {
        // A tree's worth of entries, the largest table a comparison fills.
        using Items = TSKeyedPointerTable<TSFileSystemItemRep>;
        struct Stripe
        {
            mutable std::mutex mutex;
            Items items;
            QMultiHash<quint64, std::shared_ptr<TSFileSystemItemRep>> collisions;
            // The nativeFolderHash() of every folder an item was ever filed
            // in, spread over the stripes by that hash: the listing of a
            // folder none was filed in looks up none of its names. Kept
            // when items go; a folder left here costs only look-ups.
            std::unordered_set<quint64> folders;
        };
        static constexpr size_t kStripeCount = 64;

        // Set and read under the cache's lock, held exclusively to set it.
        std::shared_ptr<TSFileSystemItemRep> rootObject;
        std::array<Stripe, kStripeCount> stripes;

        static size_t stripeIndexOf(quint64 key);
        // The item whose path hashes to the key and is the path isPath() accepts.
        template <class IsPath> std::shared_ptr<TSFileSystemItemRep> find(quint64 key, const IsPath &isPath) const;
        std::shared_ptr<TSFileSystemItemRep> find(const QByteArray &path) const;
        // Replaces the item of that path. Its folder must have been filed first.
        void insert(const std::shared_ptr<TSFileSystemItemRep> &item);
        void fileFolder(quint64 folderHash);
        // Whether an item may have been filed in the folder of that nativeFolderHash().
        bool mayHoldItemsOfFolder(quint64 folderHash) const;
        // Files the items, each after its folder.
        template <class ItemList> void insertWithFolders(const ItemList &items);
        void remove(const QByteArray &path);
        template <class Predicate> void removeIf(const Predicate &predicate);
    };
    using ContainerCache = QHash<QByteArray, std::shared_ptr<Container>>;

    // Held shared to find, add and look up items, which the containers'
    // stripes keep apart, and exclusively to make or drop a base folder, set
    // a root or invalidate: an invalidation never overlaps an addition.
    mutable std::shared_mutex m_mutex;
    ContainerCache m_containerCache;
};
