#pragma once

#include "PLError.h"
#include "TSHashMixing.h"
#include "TSLargePageAllocator.h"
#include "VLSemaphore.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// The user's folder preference for the large-file limit, in MiB, and its default.
inline const QString TSFolderScopeHashLargeFileLimitKey = QStringLiteral("TSFolderScopeHashLargeFileLimit");
inline constexpr qint64 TSFolderScopeHashLargeFileLimitDefault = 30;

// The code of the general domain's error for a request that was stopped.
inline constexpr qint64 TSUserCancelledErrorCode = PLError::UserCancelledCode;

// Where folder comparisons get the content hash of a file: it remembers every
// content hash it computed, by the file's path, so that a file is read once
// however often it is asked for; it limits how many files are hashed at once
// by size class; it gives files at or above the large-file limit a hash of
// their size instead of reading them (and says so); and it keeps an ignore
// list of paths whose invalidation is skipped. Every stored value is the
// chunked hash of TSNonCryptoHashValue, and nothing but a complete hash of a
// file is ever stored. One shared instance; every member may be called from
// any thread.
class TSFileHashCache
{
public:
    // comparedBySizeOnly: the hash stands for the file's size, not its content.
    // On an error the hash is 0.
    using CompletionBlock = std::function<void(quint64 hash, bool comparedBySizeOnly, const PLError &error)>;

    static TSFileHashCache &sharedCache();

    // Takes the large-file limit from the user's settings
    // (TSFolderScopeHashLargeFileLimitKey) and sizes the slots from the
    // concurrency multiplier m: 4m files below 1 MiB, 2m below 15 MiB, m below
    // 30 MiB and m at or above.
    TSFileHashCache();
    ~TSFileHashCache();
    TSFileHashCache(const TSFileHashCache &) = delete;
    TSFileHashCache &operator=(const TSFileHashCache &) = delete;

    // The content hash of the file. The completion block is called once: at
    // once on this thread for a quick hash, a stored value or a failure to read
    // the size; else after the file was read, on a thread of the hashing pools.
    // May block the caller until a slot of the file's size class is free;
    // callers must not run on those pools. A stop flag that is set (null means
    // never) ends the request with TSUserCancelledErrorCode in the general
    // domain, whether before or after the file was read.
    void contentHashForFileURL(const QUrl &url, std::atomic<bool> *stop, CompletionBlock completionBlock);

    // A file of a listed folder: its path, its name in the folder (null for a
    // file elsewhere, read by its path) and the size the listing found. A
    // file named in the folder may leave its path empty: it is then the
    // folder's path and the name, and built only if the file is read by its path.
    struct ListedFile
    {
        QByteArray path;
        const char *name = nullptr;
        quint64 size = 0;
        CompletionBlock completionBlock;
    };
    // The content hashes of files of one folder, each as contentHashForFileURL()
    // gives it. The folder is opened once; its files are opened by name
    // through it and read with the sizes the listing found, without another
    // look-up of their paths. Files of one chunk (1 MiB) or less go in
    // batches to one task each, which reads and hashes them one after another
    // and so holds one slot of the smallest class: a folder of small files
    // costs a few hand-offs instead of several per file. The names must stay
    // valid until each file's completion.
    // folderDescriptor, when not -1, is the folder already open (a listing's
    // descriptor, duplicated): the files are read through it instead of
    // opening the folder by its path again. The cache takes it over and
    // closes it once the last of these files is read.
    void contentHashesForListedFiles(const QByteArray &folderPath, QList<ListedFile> files, std::atomic<bool> *stop,
                                     int folderDescriptor = -1);

    // The stored hash, or the file read and hashed on this thread and stored;
    // 0 and the error when it cannot be read. No quick hash here.
    quint64 contentHashForFileURL(const QUrl &url, PLError *error = nullptr);

    void resetCache();
    // Nothing when the URL is on the ignore list. Otherwise forgets the file's
    // hash, or for a directory every hash at or below it.
    void invalidateContentHashForFileURL(const QUrl &url, bool isDirectory);
    // Nothing when the URL is on the ignore list. Otherwise forgets every hash
    // at or below it except those at or below one of urlsToExclude.
    void invalidateContentHashForFileURL(const QUrl &url, const QList<QUrl> &urlsToExclude);

    void addToIgnoreList(const QUrl &url);
    void addToIgnoreList(const QByteArray &nativePath);
    // Removes exactly that URL; listed URLs below it stay.
    void removeFromIgnoreList(const QUrl &url);
    void removeFromIgnoreList(const QByteArray &nativePath);
    bool isIgnoreListEmpty() const;
    // Whether the URL or a folder above it is listed.
    bool isOnIgnoreList(const QUrl &url) const;

    // The size the file system reports; on failure logs
    // "Error getting file size for '<url>': <error>" and returns 0.
    static quint64 fileSizeOfURL(const QUrl &url);

    // Called on the reading thread before each file of a listed folder is
    // read, so that a test can make reading slow; null (the default) for none.
    // Set it only while no hash runs.
    static void setBeforeFileReadHookForTesting(std::function<void()> hook);

    // In MiB: files of this size or more get the quick hash; 0 or less reads every file.
    qint64 largeFileSizeLimit() const { return m_largeFileSizeLimit; }
    void setLargeFileSizeLimit(qint64 limit) { m_largeFileSizeLimit = limit; }

private:
    // A waiting walk sleeps at once: it waits while the hashing threads are
    // busy, often for a whole batch, and std::counting_semaphore would first
    // spin through dozens of sched_yield calls, each one lost on a busy machine.
    using Slots = VLSemaphore;

    struct OpenFolder;

    Slots &slotsForSize(quint64 size);
    // What both calls above do first: a completion at once for a failure to
    // read the size, a quick hash or a stored value (true), or the size.
    bool completesAtOnce(const QUrl &url, const CompletionBlock &completionBlock, quint64 *size) const;
    // The same with the size known: a quick hash, or else the stored value.
    bool completesWithQuickHash(quint64 size, const CompletionBlock &completionBlock) const;
    static bool completesWithStoredHash(const std::optional<quint64> &stored, const CompletionBlock &completionBlock);
    void startReading(const QUrl &url, quint64 size, std::atomic<bool> *stop, CompletionBlock completionBlock);
    // Reads the files from begin to end, a run of the list that listed keeps
    // alive, that still have a completion block (fileCount of them).
    void startListedBatch(std::shared_ptr<const OpenFolder> folder, std::shared_ptr<const QList<ListedFile>> listed,
                          ListedFile *begin, ListedFile *end, qsizetype fileCount, std::atomic<bool> *stop);
    void deliverReadHash(const QByteArray &path, quint64 hash, const PLError &hashError, const std::atomic<bool> *stop,
                         const CompletionBlock &completionBlock);
    // The stored hashes are kept by folder, and within a folder by file
    // name: a folder's files are looked up and stored under one lock and one
    // look-up of the folder, and a tree's paths are kept once per folder
    // rather than once per file. The folders are spread over stripes by a
    // hash of their path, each under its own lock, because every hashing
    // thread looks up and stores at once.
    // A stored folder path or name (a raw-data key) has its bytes in
    // TSLargePageArena unless it is longer than the arena takes, and carries
    // its hash, worked out once per request: the stripe, the bucket and most
    // mismatches come from it, and growing a table never reads a key again.
    // The tables' entries lie in large pages too, not on fresh pages of the heap.
    struct StoredKey
    {
        explicit StoredKey(QByteArray bytes)
            : bytes(std::move(bytes))
            , hash(TSBytesHash(this->bytes))
        {
        }
        StoredKey(QByteArray bytes, quint64 hash)
            : bytes(std::move(bytes))
            , hash(hash)
        {
        }
        bool operator==(const StoredKey &other) const { return hash == other.hash && bytes == other.bytes; }
        QByteArray bytes;
        quint64 hash;
    };
    struct StoredKeyHasher
    {
        size_t operator()(const StoredKey &key) const { return key.hash; }
    };
    template <class Value>
    using StoredTable = std::unordered_map<StoredKey, Value, StoredKeyHasher, std::equal_to<StoredKey>,
                                           TSLargePageAllocator<std::pair<const StoredKey, Value>>>;
    // A folder's stored hashes by file name.
    using StoredNames = StoredTable<quint64>;
    struct Stripe
    {
        std::mutex mutex;
        StoredTable<StoredNames> folders;
    };
    static constexpr size_t kStripeCount = 64;
    Stripe &stripeOf(const StoredKey &folder) const;
    std::optional<quint64> storedHash(const QByteArray &path) const;
    void storeHash(const QByteArray &path, quint64 hash);
    // The stored hashes of listed files, in their order (nothing for a file
    // not stored); the files named in the folder are looked up under one lock.
    std::vector<std::optional<quint64>> storedHashesOfListedFiles(const QByteArray &folderPath,
                                                                  const QList<ListedFile> &files) const;
    // Stores the hashes of files of one folder, by their NUL-terminated
    // names, under one lock; a folder stored for the first time gets room for
    // expectedCount names.
    void storeHashesOfFolder(const QByteArray &folderPath, const QList<std::pair<const char *, quint64>> &hashes,
                             qsizetype expectedCount);
    void forgetHashOfFile(const QByteArray &path);
    // Forgets the stored hashes whose path is at or below top and that the
    // predicate (given the path) chooses.
    template <class Predicate> void forgetHashesAtOrBelow(const QByteArray &top, const Predicate &predicate);

    std::atomic<qint64> m_largeFileSizeLimit;
    std::array<std::unique_ptr<Slots>, 4> m_slots;

    mutable std::array<Stripe, kStripeCount> m_stripes;

    mutable std::mutex m_ignoreListMutex;
    QSet<QByteArray> m_ignoreList;
};
