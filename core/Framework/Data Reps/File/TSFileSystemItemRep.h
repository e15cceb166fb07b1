#pragma once

#include "PLError.h"
#include "TSDataRep.h"
#include "TSFileAttributes.h"
#include "TSFolderEntryNames.h"
#include "TSHashMixing.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TSFileSystemItemCache;
class TSFileSystemItemNotificationCenter;
class TSIgnoredNameRegex;

// How deep a hash of a folder tree looks.
using FileSystemItemRepHashGranularity = quint64;
// Not hashed.
inline constexpr FileSystemItemRepHashGranularity FileSystemItemRepHashGranularityUnknown = 0;
// The top-level entries of the compared folder, by their metadata.
inline constexpr FileSystemItemRepHashGranularity FileSystemItemRepHashGranularityBasic = 1;
// The whole tree by names and metadata, without reading files.
inline constexpr FileSystemItemRepHashGranularity FileSystemItemRepHashGranularityIncludesDirectoryContent = 2;
// The whole tree and the content of every file (dates do not count).
inline constexpr FileSystemItemRepHashGranularity FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent = 3;

// "Unknown", "Basic", "IncludesDirectoryContent", "IncludesFileAndDirectoryContent";
// a null string above 3.
QString NSStringFromFileSystemItemRepHashGranularity(FileSystemItemRepHashGranularity granularity);

// The user's settings of which directory entries the scan takes.
inline const QString TSFileSystemItemRepScanHiddenFilesKey = QStringLiteral("TSFileSystemItemRepScanHiddenFilesKey");
inline const QString TSFileSystemItemRepScanIgnoredFileNamesKey
    = QStringLiteral("TSFileSystemItemRepScanIgnoredFileNamesKey");

// Posted on fileSystemItemNotificationCenter() when an item took the place a
// symbolic link leads to; the item is the object, and the user-info holds the
// four keys below (URLs, and the resolved item's directory flag).
inline const QString TSFileSystemItemDidResolveSymbolicLink = QStringLiteral("TSFileSystemItemResolvedSymbolicLink");
inline const QString TSFileSystemItemBaseURLKey = QStringLiteral("baseURL");
inline const QString TSFileSystemItemOriginalURLKey = QStringLiteral("originalURL");
inline const QString TSFileSystemItemResolvedURLKey = QStringLiteral("resolvedURL");
inline const QString TSFileSystemItemIsDirectoryKey = QStringLiteral("isDirectory");

// The difference flags of compareWithFileSystemItemRep(); 0x01 is never set.
inline constexpr quint8 TSFileSystemItemDifferenceFileName = 0x02;
inline constexpr quint8 TSFileSystemItemDifferenceModificationDate = 0x04;
inline constexpr quint8 TSFileSystemItemDifferenceFileSize = 0x08;
inline constexpr quint8 TSFileSystemItemDifferenceContent = 0x10;
inline constexpr quint8 TSFileSystemItemDifferenceNewer = 0x20;

// One file or folder of a folder comparison, and through contents() the tree
// below a compared folder. Items are shared: each enters the item cache
// (cache()) under its base folder when it is made, and itemRepWithURL() looks
// there first, so a second comparison of a folder reuses the items with the
// contents and hashes they hold. Held through std::shared_ptr.
//
// Hashing gives every item two values at a granularity: the content hash
// (contentOnlyHash()) and the composite hash (compositeHash()), which adds the
// item's metadata (relative path, size and, below granularity 3, the
// modification date). Two items at the same place in two trees count as the
// same exactly when their composite hashes are equal. A folder's content hash
// is the sum of the mixed composite hashes of its children, so it depends on
// every name, size and (at 3) content below it, not on the order of listing,
// and equal children never cancel. TSHashNotComputed in a hash or in
// fileSize() means "not computed"; no computed value equals it.
//
// An item is lean, because a compared tree may hold hundreds of thousands: it
// keeps its name once, in its folder's block of names (TSFolderEntryNames),
// and builds its path, URL and relative path only when asked; a name keeps the
// file system's bytes exactly, also when they are not UTF-8.
//
// Threads: the hash fields, fileSize() and granularity() are atomic and
// contents() is guarded by a lock, because two comparisons may hash the same
// cached items at once (the values they store are the same). The other fields
// are set when the item is made; their setters are for the item's maker and
// copies, not while a hash runs.
class TSFileSystemItemRep : public TSDataRep, public std::enable_shared_from_this<TSFileSystemItemRep>
{
    // Items are made only by the class itself, each in one allocation with its shared count.
    struct MakeKey
    {
        explicit MakeKey() = default;
    };

public:
    explicit TSFileSystemItemRep(MakeKey) { }

    using Contents = QList<std::shared_ptr<TSFileSystemItemRep>>;
    // Receives increments of progress.
    using ProgressHandler = std::function<void(double)>;
    // The content hash, or 0 and the error.
    using CompletionHandler = std::function<void(quint64 hash, const PLError &error)>;

    // Class-wide scan settings, read from the user's settings on first use.
    // Changing one empties the item cache and the file hash cache, so that no
    // hash made under the old settings (or kept while an entry was ignored)
    // survives. Any thread.
    static bool scanHiddenFiles();
    static void setScanHiddenFiles(bool scanHiddenFiles);
    // Case-insensitive ICU patterns; an entry whose path below the compared
    // folder contains a match is skipped. Patterns that do not compile are
    // logged and left out of ignoredNamesRegexes().
    static QStringList ignoredNames();
    static void setIgnoredNames(const QStringList &ignoredNames);
    static QList<std::shared_ptr<const TSIgnoredNameRegex>> ignoredNamesRegexes();

    // The one shared item cache.
    static TSFileSystemItemCache &cache();
    static void invalidateCachedFileRepsForURL(const QUrl &url, bool isDirectory);
    // See TSFileSystemItemCache::invalidateFolderItemForURL().
    static void invalidateCachedFolderItemForURL(const QUrl &url);
    static void clearCacheForFileRepsWithRootObjectURL(const QUrl &url);
    static void resetFileRepCache();
    static TSFileSystemItemNotificationCenter &fileSystemItemNotificationCenter();

    // The cached item (for a root request the base folder's root item), else
    // makeWithURL(). The follow flag is not part of the lookup.
    static std::shared_ptr<TSFileSystemItemRep> itemRepWithURL(const QUrl &url, const QUrl &baseURL, bool followSymlink,
                                                               bool rootObject);
    // A new item read from the file system and entered in the cache (not
    // cached with an empty base URL); null for an empty URL.
    static std::shared_ptr<TSFileSystemItemRep> makeWithURL(const QUrl &url, const QUrl &baseURL, bool followSymlink,
                                                            bool rootObject);

    // Whether a component of the URL's path is longer than 4 characters and
    // ends in ".app" in any case.
    static bool filePackageCheck(const QUrl &url);

    // A new item, not cached, with the same fields and a deep copy of the contents.
    std::shared_ptr<TSFileSystemItemRep> copy() const;

    QString representedDataType() const override;

    // Lists the tree: a file gets no contents; a listed directory has each
    // child list itself again; otherwise the directory is listed afresh. Below
    // "Basic" the listing goes one level, else the whole tree. Folders are
    // listed in parallel on a listing pool of their own while the calling
    // thread waits; it must not belong to that pool.
    void calculateContents(FileSystemItemRepHashGranularity granularity);
    // Lists the directory afresh, in the file system's order. Hidden entries
    // (names beginning with ".") when they are not scanned, and entries
    // matching an ignored pattern, are skipped, counted and put on the file
    // hash cache's ignore list; the other entries are taken off it. Errors of
    // the listing are not reported: what could be read is the result.
    Contents recreateDirectoryContentsForGranularity(FileSystemItemRepHashGranularity granularity,
                                                     quint64 *numberOfIgnoredContentItems);

    // Nothing until the item was listed (a file is never listed).
    std::optional<Contents> contents() const;
    void setContents(const std::optional<Contents> &contents);
    // contents() sorted by fileName() in file-browser order, made once per contents.
    std::optional<Contents> nameSortedContentsAscending() const;
    // The children, then the grandchildren, and so on, level by level.
    Contents flatContents() const;
    quint64 totalIgnoredContentItemsCount() const;

    // TSFileSystemItemDifference flags against the other side's item; 0 without one.
    quint8 compareWithFileSystemItemRep(const TSFileSystemItemRep *other) const;

    // Hash of the URL (bytes), XOR 4 for a directory, XOR 1 for a root.
    quint64 hash() const { return m_hash; }
    // TSBytesHash() of nativePath(), without building the path.
    quint64 nativePathHash() const { return m_hash ^ (m_isDirectory ? 4 : 0) ^ (m_rootObject ? 1 : 0); }
    // TSBytesHash() of nativePath() up to and with its last "/", where
    // nativePathHash() starts: the same for every item of a listed folder.
    quint64 nativeFolderHash() const;
    bool isEqual(const TSDataRep *object) const;
    // Equal directory and root flags and equal URLs.
    bool isEqualToFileSystemRep(const TSFileSystemItemRep &other) const;
    QString description() const;
    QString shortDescription() const;

    // Computes the item's hashes at the granularity and calls the completion
    // handler once. A root, and a directory at 2 or 3, do the work on the
    // calling thread and call the handler before returning; a file at 3 gets
    // its content hash from the file hash cache and may be completed on
    // another thread; an unreadable item, a symbolic link or a special entry completes at once
    // with its metadata hash, anything else with 0. The walk of a tree hands
    // its files to the hashing pools and goes on without waiting for them, so
    // files of many folders are hashed at once; a root hashes its top-level folders in parallel
    // on the enumeration pool when it has a free thread, else on the calling
    // thread, so that no comparison ever waits for another. The calling thread
    // must not belong to the hashing pools.
    //
    // stop: the caller's flag (null means never stopped), which must stay
    // valid until the completion. Hashing sets it when a child fails; the
    // caller may set it. A hash that fails or is stopped completes with 0 and
    // the error (the stop's is TSUserCancelledErrorCode in the general domain)
    // and stores nothing; only a complete hash is stored and reported.
    // Progress values are increments and may come from several threads, one
    // at a time; the handler must not wait for other work.
    void calculateHashWithGranularity(FileSystemItemRepHashGranularity granularity, ProgressHandler progressHandler,
                                      std::atomic<bool> *stop, CompletionHandler completionBlock);

    // The hash of the relative path, XOR the size when computed; for a file
    // also XOR the modification date's hash when the granularity is not 3 and
    // the file was modified at least 1 s after its creation (or its creation
    // date is unknown). A link's is the path's hash with its target's (what it
    // says, never followed), and a special entry's the path's hash with its
    // content-only hash (see isSpecialEntry()). An unreadable item's adds its own full path, so
    // that it never equals the other side's: its content cannot be known.
    quint64 calculateMetadataHashForDiffingWithGranularity(FileSystemItemRepHashGranularity granularity) const;

    // The stored composite hash, or while none is stored the metadata hash at granularity().
    quint64 compositeHash() const;
    void setCompositeHash(quint64 hash) { m_compositeHash = hash; }
    // A symbolic link's is the hash of its target as written, a special
    // entry's the hash of its kind, both set when the item is made.
    quint64 contentOnlyHash() const { return m_contentOnlyHash; }
    void setContentOnlyHash(quint64 hash) { m_contentOnlyHash = hash; }
    // The content hash stands, in part or whole, for file sizes instead of
    // contents: the file, or one below the folder, was at or above the large-file limit.
    bool isContentComparedBySizeOnly() const { return m_contentComparedBySizeOnly; }
    // The file's content was not read, or that of one below the folder: it
    // is larger than ReadWithoutLookingSize and no other root it is compared
    // with held a regular file of its size at its place (see
    // TSComparedFolders). Its content hash then stands for its size.
    bool isContentLeftUnread() const { return m_contentLeftUnread; }
    // Files up to this size are read without a look at the other compared
    // roots first: the look is a system call per file, about what reading
    // such a file costs, and it saves the read only where the two sizes
    // differ, which few files of a compared pair do.
    static constexpr quint64 ReadWithoutLookingSize = 64 * 1024;
    // Whether a file below the folder was left unread that a walk would read
    // now, because a root it is compared with holds a regular file of its size
    // at its place since (one of the two changed). Looks only into the
    // folders that left something unread.
    bool holdsUnreadFileWorthReading() const;
    // The granularity of the last hash that completed without error.
    FileSystemItemRepHashGranularity granularity() const { return m_granularity; }
    void setGranularity(FileSystemItemRepHashGranularity granularity) { m_granularity = granularity; }
    // A file's size; a folder's is the sum found by its last hash.
    quint64 fileSize() const { return m_fileSize; }
    void setFileSize(quint64 fileSize) { m_fileSize = fileSize; }
    // Entries skipped by the hidden-file and name rules in the last listing.
    quint64 numberOfIgnoredContentItems() const { return m_numberOfIgnoredContentItems; }

    const QUrl &baseURL() const { return m_baseURL; }
    // Where the item is: its path in the file system's own bytes, and as a
    // URL. Both are built when asked; the item keeps only its name.
    QByteArray nativePath() const;
    QUrl url() const;
    // The path below baseURL() in precomposed form ("/docs/a.txt"); "." for the base folder itself.
    QString relativePath() const;
    // The name in precomposed form (names that are not UTF-8 decoded with QFile::decodeName).
    QString fileName() const;
    // The name exactly as the file system has it.
    QByteArray nativeFileName() const;
    const QDateTime &contentCreationDate() const { return m_contentCreationDate; }
    void setContentCreationDate(const QDateTime &date) { m_contentCreationDate = date; }
    const QDateTime &contentModificationDate() const { return m_contentModificationDate; }
    void setContentModificationDate(const QDateTime &date) { m_contentModificationDate = date; }

    // Linux has no alias files or packages: both are always false.
    bool isAlias() const { return m_isAlias; }
    bool isPackage() const { return m_isPackage; }
    bool isSymbolicLink() const { return m_isSymbolicLink; }
    // A named pipe, socket or device: never opened. A device equals one of
    // the same number; a pipe or socket never equals another (what passes
    // through it cannot be compared).
    bool isSpecialEntry() const { return m_specialEntryType != 0; }
    // Its file type (S_IFIFO, S_IFSOCK, S_IFCHR or S_IFBLK); 0 for anything else.
    quint32 specialEntryType() const { return quint32(m_specialEntryType) << kFileTypeShift; }
    bool isReadable() const { return m_isReadable; }
    bool isDirectory() const { return m_isDirectory; }
    bool shouldFollowSymlink() const { return m_shouldFollowSymlink; }
    bool isRootObject() const { return m_rootObject; }
    // A root item that is, or lies inside, an application bundle.
    bool isFilePackage() const { return m_filePackage; }

private:
    struct HashOutcome;
    using OutcomeHandler = std::function<void(const HashOutcome &)>;

    struct ListingWalk;

    void takeAttributes(std::shared_ptr<const TSFolderEntryNames> location, quint32 nameOffset,
                        const QByteArray &basePath, std::optional<TSFileAttributes> attributes, const QUrl &baseURL,
                        bool followSymlink, bool rootObject);
    void announceResolvedSymbolicLink();
    std::shared_ptr<TSFileSystemItemRep> makeListedChild(const std::shared_ptr<const TSFolderEntryNames> &names,
                                                         quint32 nameOffset, const QByteArray &basePath,
                                                         std::optional<TSFileAttributes> attributes) const;
    // The path of the place in the tree (a followed link's own path, not its target's).
    QByteArray locationPath() const { return m_location->path(m_nameOffset); }
    // The directory's entries as items, without listing below them. With
    // folderDescriptor, also a descriptor of the listed folder (-1 when it
    // could not be opened), which the caller closes.
    Contents listDirectory(quint64 *numberOfIgnoredContentItems, int *folderDescriptor = nullptr) const;
    std::shared_ptr<TSFileSystemItemRep> listForWalk(ListingWalk &walk);
    // Lists the directory's own entries unless it holds a listing; a
    // descriptor of the folder when it listed it, as listDirectory() gives it.
    void listUnlistedDirectory(int *folderDescriptor = nullptr);
    bool isHashedByMetadataOnly() const { return !m_isReadable || m_isAlias || m_isSymbolicLink || isSpecialEntry(); }

    void hashItem(FileSystemItemRepHashGranularity granularity, const ProgressHandler &progressHandler,
                  std::atomic<bool> &stop, const OutcomeHandler &done, bool listedByParent);
    void calculateRootObjectHashWithGranularity(FileSystemItemRepHashGranularity granularity,
                                                const ProgressHandler &progressHandler, std::atomic<bool> &stop,
                                                const OutcomeHandler &done);
    // folderDescriptor: the folder already open (or -1), taken over.
    void calculateDirectoryHashWithGranularity(FileSystemItemRepHashGranularity granularity,
                                               const ProgressHandler &progressHandler, std::atomic<bool> &stop,
                                               const OutcomeHandler &done, int folderDescriptor);
    void calculateFileHashWithGranularity(FileSystemItemRepHashGranularity granularity, std::atomic<bool> &stop,
                                          const OutcomeHandler &done);
    // Stores what a read of the file's content found and says what to hand on.
    HashOutcome takeFileHash(FileSystemItemRepHashGranularity granularity, const std::atomic<bool> &stop, quint64 hash,
                             bool comparedBySizeOnly, const PLError &error);
    // Stores and says the same for a file left unread.
    HashOutcome takeUnreadFileHash(FileSystemItemRepHashGranularity granularity);
    HashOutcome storeFileHash(FileSystemItemRepHashGranularity granularity, quint64 hash, bool comparedBySizeOnly,
                              bool leftUnread);
    template <class Accumulator>
    void storeFolderHash(FileSystemItemRepHashGranularity granularity, const Accumulator &accumulator,
                         const std::atomic<bool> &stop, const OutcomeHandler &done);

    QUrl m_baseURL;
    // The item's place: its folder's names and the offset of its own name.
    std::shared_ptr<const TSFolderEntryNames> m_location;
    quint32 m_nameOffset = 0;
    // Where the relative path begins in the location's path.
    quint32 m_relativePathStart = 0;
    // Set only for a symbolic link followed to a file elsewhere: that file's path.
    std::shared_ptr<const QByteArray> m_resolvedPath;
    quint64 m_relativePathHash = 0;
    QDateTime m_contentCreationDate;
    QDateTime m_contentModificationDate;
    quint64 m_hash = 0;
    bool m_isAlias = false;
    bool m_isSymbolicLink = false;
    bool m_isReadable = false;
    bool m_shouldFollowSymlink = false;
    bool m_isDirectory = false;
    bool m_isPackage = false;
    bool m_rootObject = false;
    bool m_filePackage = false;

    std::atomic<quint64> m_compositeHash{TSHashNotComputed};
    std::atomic<quint64> m_contentOnlyHash{TSHashNotComputed};
    std::atomic<quint64> m_fileSize{TSHashNotComputed};
    std::atomic<FileSystemItemRepHashGranularity> m_granularity{FileSystemItemRepHashGranularityUnknown};
    std::atomic<quint64> m_numberOfIgnoredContentItems{0};
    std::atomic<bool> m_contentComparedBySizeOnly{false};
    std::atomic<bool> m_contentLeftUnread{false};
    // Beside the byte above, where the item has room for it: a special
    // entry's file type, shifted down to fit.
    static constexpr int kFileTypeShift = 12;
    quint8 m_specialEntryType = 0;

    // A listed folder's entries, and the same in name order once asked for.
    // Files and unlisted folders hold none, so that the many file items of a
    // tree carry one pointer for it. Guarded by TSSharedLockForObject(this):
    // an item never holds that lock while taking another.
    struct Listing
    {
        Contents contents;
        std::optional<Contents> nameSorted;
    };
    std::unique_ptr<Listing> m_listing;
};
