#include "TSFileHashCache.h"

#include "TSActivityCounter.h"
#include "TSActivityManager.h"
#include "TSChunkedFileHash.h"
#include "TSCoreAdditions.h"
#include "TSFolderScanDefaults.h"
#include "TSHashMixing.h"
#include "TSLargePageArena.h"
#include "TSNonCryptoHashValue.h"
#include "TSReadableFile.h"

#include <QDebug>
#include <QThreadPool>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

static constexpr quint64 kMiB = 1048576;
// The bounds of the size classes: 1 MiB, 15 MiB and 30 MiB.
static constexpr std::array<quint64, 3> kSizeClassBounds = {kMiB, 15 * kMiB, 30 * kMiB};
// Files up to one chunk are read whole and can go in batches: up to 16 files
// or 1 MiB a batch, a few milliseconds of work, enough to keep every hashing
// thread busy with one hand-off per batch.
static constexpr quint64 kBatchedFileSizeLimit = 1048576;
static constexpr qsizetype kBatchFileCount = 16;
static constexpr quint64 kBatchByteCount = kMiB;
// Keeps the hash of a size apart from the hash of a file that holds that number.
static constexpr quint64 kQuickHashSalt = 0x51ce5ce0f1e512e5ULL;

static std::function<void()> &beforeFileReadHook()
{
    static std::function<void()> hook;
    return hook;
}

void TSFileHashCache::setBeforeFileReadHookForTesting(std::function<void()> hook)
{
    beforeFileReadHook() = std::move(hook);
}

static bool isStopped(const std::atomic<bool> *stop)
{
    return stop && stop->load();
}

static std::optional<quint64> loggedSizeOfURL(const QUrl &url, PLError *error)
{
    const std::optional<quint64> size = TSReadableFile::sizeOfFile(url, error);
    if (!size)
        qCritical().noquote() << QStringLiteral("Error getting file size for '%1': %2")
                                     .arg(url.toString(), error->localizedDescription());
    return size;
}

static quint64 quickHash(quint64 size)
{
    return TSHashAvoidingNotComputed(TSHashMix(size ^ kQuickHashSalt));
}

TSFileHashCache &TSFileHashCache::sharedCache()
{
    static TSFileHashCache cache;
    return cache;
}

TSFileHashCache::TSFileHashCache()
    : m_largeFileSizeLimit(
          TSFolderScanUserDefault(TSFolderScopeHashLargeFileLimitKey, TSFolderScopeHashLargeFileLimitDefault).toLongLong())
{
    const int m = TSActivityManager::machineBasedConcurrencyMultiplier();
    const std::array<int, 4> slotCounts = {4 * m, 2 * m, m, m};
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i] = Slots::make(slotCounts[i]);
}

TSFileHashCache::~TSFileHashCache()
{
    resetCache();
}

static bool isKeptInArena(qsizetype pathSize)
{
    return quint64(pathSize) + 1 <= TSLargePageArena::kLargestObject;
}

// A key whose bytes live in the arena, NUL-terminated like any QByteArray's.
static QByteArray storedPathKey(const QByteArray &path)
{
    if (!isKeptInArena(path.size()))
        return path;
    auto *bytes = static_cast<char *>(TSLargePageArena::allocate(size_t(path.size()) + 1));
    std::memcpy(bytes, path.constData(), size_t(path.size()) + 1);
    return QByteArray::fromRawData(bytes, path.size());
}

static void releaseStoredPathKey(const QByteArray &key)
{
    if (isKeptInArena(key.size()))
        TSLargePageArena::deallocate(const_cast<char *>(key.constData()));
}

TSFileHashCache::Slots &TSFileHashCache::slotsForSize(quint64 size)
{
    size_t index = 0;
    while (index < kSizeClassBounds.size() && size >= kSizeClassBounds[index])
        ++index;
    return *m_slots[index];
}

// A folder held open while its files are read by name through it.
struct TSFileHashCache::OpenFolder {
    explicit OpenFolder(const QByteArray &path)
        : descriptor(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~OpenFolder()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    const int descriptor;
};

bool TSFileHashCache::completesAtOnce(const QUrl &url, const CompletionBlock &completionBlock, quint64 *size) const
{
    PLError error;
    const std::optional<quint64> found = loggedSizeOfURL(url, &error);
    if (!found) {
        completionBlock(0, false, error);
        return true;
    }
    *size = *found;
    return completesWithSize(TSNativePathOfFileURL(url), *found, completionBlock);
}

bool TSFileHashCache::completesWithSize(const QByteArray &path, quint64 size,
                                        const CompletionBlock &completionBlock) const
{
    const qint64 limit = largeFileSizeLimit();
    if (limit > 0 && size >= quint64(limit) * kMiB) {
        completionBlock(quickHash(size), true, PLError());
        return true;
    }
    if (const std::optional<quint64> stored = storedHash(path)) {
        completionBlock(*stored, false, PLError());
        return true;
    }
    return false;
}

// Only a complete hash of a request that was not stopped is stored and reported.
void TSFileHashCache::deliverReadHash(const QByteArray &path, quint64 hash, const PLError &hashError,
                                      const std::atomic<bool> *stop, const CompletionBlock &completionBlock)
{
    if (isStopped(stop))
        return completionBlock(0, false, PLError::userCancelled());
    if (!hashError.isNull())
        return completionBlock(0, false, hashError);
    storeHash(path, hash);
    completionBlock(hash, false, PLError());
}

void TSFileHashCache::contentHashForFileURL(const QUrl &url, std::atomic<bool> *stop, CompletionBlock completionBlock)
{
    quint64 size = 0;
    if (!completesAtOnce(url, completionBlock, &size))
        startReading(url, size, stop, std::move(completionBlock));
}

void TSFileHashCache::startReading(const QUrl &url, quint64 size, std::atomic<bool> *stop,
                                   CompletionBlock completionBlock)
{
    Slots &slot = slotsForSize(size);
    slot.wait();
    if (isStopped(stop)) {
        slot.signal();
        return completionBlock(0, false, PLError::userCancelled());
    }
    auto completion = [this, path = TSNativePathOfFileURL(url), stop, &slot,
                       completionBlock = std::move(completionBlock)](quint64 hash, const PLError &hashError) {
        slot.signal();
        deliverReadHash(path, hash, hashError, stop, completionBlock);
    };
    TSNonCryptoHashValue::hashFile(url, TSNonCryptoHashValueTypeDJB2XOR, std::move(completion),
                                   [stop] { return isStopped(stop); });
}

void TSFileHashCache::contentHashesForListedFiles(const QByteArray &folderPath, QList<ListedFile> files,
                                                  std::atomic<bool> *stop)
{
    const auto folder = std::make_shared<const OpenFolder>(folderPath);
    // Batches are runs of the one list, which lives until its last batch is
    // done: a folder's files cost no list per batch. A file completed here
    // leaves an empty completion block, which its batch skips.
    const auto listed = std::make_shared<QList<ListedFile>>(std::move(files));
    ListedFile *const entries = listed->data();
    qsizetype batchStart = 0;
    qsizetype batchFiles = 0;
    quint64 batchBytes = 0;
    for (qsizetype index = 0; index < listed->size(); ++index) {
        ListedFile &file = entries[index];
        // A file read by its path: too large for a batch, or its folder could not be opened.
        const bool byPath = file.size > kBatchedFileSizeLimit || folder->descriptor < 0;
        if (completesWithSize(file.path, file.size, file.completionBlock)) {
            file.completionBlock = nullptr;
        } else if (byPath) {
            startReading(TSFileURLWithNativePath(file.path), file.size, stop, std::move(file.completionBlock));
            file.completionBlock = nullptr;
        } else {
            batchBytes += file.size;
            ++batchFiles;
        }
        if (batchFiles < kBatchFileCount && batchBytes < kBatchByteCount)
            continue;
        startListedBatch(folder, listed, entries + batchStart, entries + index + 1, batchFiles, stop);
        batchStart = index + 1;
        batchFiles = 0;
        batchBytes = 0;
    }
    if (batchFiles > 0)
        startListedBatch(folder, listed, entries + batchStart, entries + listed->size(), batchFiles, stop);
}

void TSFileHashCache::startListedBatch(std::shared_ptr<const OpenFolder> folder,
                                       std::shared_ptr<const QList<ListedFile>> listed, ListedFile *begin,
                                       ListedFile *end, qsizetype fileCount, std::atomic<bool> *stop)
{
    Slots &slot = slotsForSize(0);
    slot.wait();
    if (isStopped(stop)) {
        slot.signal();
        for (const ListedFile *file = begin; file != end; ++file) {
            if (file->completionBlock)
                file->completionBlock(0, false, PLError::userCancelled());
        }
        return;
    }
    // The slot is given back after the batch's last file: a file that has to
    // be read by its path may complete later, on another thread.
    auto remaining = std::make_shared<std::atomic<qsizetype>>(fileCount);
    TSNonCryptoHashValue::nonCryptoHashValueWorkQueue().start([this, folder = std::move(folder),
                                                               listed = std::move(listed), begin, end, stop, &slot,
                                                               remaining] {
        TSActivityCounter::sharedCounter().beginTaskOfType(TSActivityTaskTypeNonCryptoHash);
        for (ListedFile *next = begin; next != end; ++next) {
            ListedFile &file = *next;
            if (!file.completionBlock)
                continue;
            std::optional<quint64> hash;
            if (!isStopped(stop)) {
                if (beforeFileReadHook())
                    beforeFileReadHook()();
                if (file.name)
                    hash = TSChunkedFileHash::hashOfListedFile(folder->descriptor, file.name, file.size);
            }
            const bool readsByPath = !hash && !isStopped(stop);
            const QUrl url = readsByPath ? TSFileURLWithNativePath(file.path) : QUrl();
            auto completion = [this, path = std::move(file.path), stop, &slot, remaining,
                               completionBlock = std::move(file.completionBlock)](quint64 hash, const PLError &error) {
                if (--*remaining == 0)
                    slot.signal();
                deliverReadHash(path, hash, error, stop, completionBlock);
            };
            if (hash)
                completion(*hash, PLError());
            else if (readsByPath)
                TSChunkedFileHash::startOnThisThread(url, std::move(completion), [stop] { return isStopped(stop); });
            else
                completion(0, PLError::userCancelled());
        }
        TSActivityCounter::sharedCounter().endTaskOfType(TSActivityTaskTypeNonCryptoHash);
    });
}

quint64 TSFileHashCache::contentHashForFileURL(const QUrl &url, PLError *error)
{
    const QByteArray path = TSNativePathOfFileURL(url);
    if (const std::optional<quint64> stored = storedHash(path))
        return *stored;
    PLError hashError;
    const quint64 hash = TSNonCryptoHashValue::chunkedHashOfFile(url, &hashError);
    if (!hashError.isNull()) {
        if (error)
            *error = hashError;
        return 0;
    }
    storeHash(path, hash);
    return hash;
}

TSFileHashCache::Stripe &TSFileHashCache::stripeOf(const StoredPath &key) const
{
    return m_stripes[TSHashMix(key.hash) % kStripeCount];
}

std::optional<quint64> TSFileHashCache::storedHash(const QByteArray &path) const
{
    const StoredPath key(path);
    Stripe &stripe = stripeOf(key);
    std::lock_guard lock(stripe.mutex);
    const auto found = stripe.hashes.find(key);
    if (found == stripe.hashes.end())
        return std::nullopt;
    return found->second;
}

void TSFileHashCache::storeHash(const QByteArray &path, quint64 hash)
{
    const StoredPath key(path);
    Stripe &stripe = stripeOf(key);
    std::lock_guard lock(stripe.mutex);
    const auto found = stripe.hashes.find(key);
    if (found != stripe.hashes.end()) {
        found->second = hash;
        return;
    }
    stripe.hashes.emplace(StoredPath(storedPathKey(path), key.hash), hash);
}

template <class Predicate>
void TSFileHashCache::forgetHashesWhere(const Predicate &predicate)
{
    for (Stripe &stripe : m_stripes) {
        std::lock_guard lock(stripe.mutex);
        std::erase_if(stripe.hashes, [&predicate](const auto &entry) {
            if (!predicate(entry.first.path))
                return false;
            releaseStoredPathKey(entry.first.path);
            return true;
        });
    }
}

void TSFileHashCache::resetCache()
{
    for (Stripe &stripe : m_stripes) {
        std::lock_guard lock(stripe.mutex);
        for (const auto &entry : stripe.hashes)
            releaseStoredPathKey(entry.first.path);
        stripe.hashes.clear();
    }
}

void TSFileHashCache::invalidateContentHashForFileURL(const QUrl &url, bool isDirectory)
{
    if (isOnIgnoreList(url))
        return;
    const QByteArray path = TSNativePathOfFileURL(url);
    if (!isDirectory) {
        const StoredPath key(path);
        Stripe &stripe = stripeOf(key);
        std::lock_guard lock(stripe.mutex);
        const auto found = stripe.hashes.find(key);
        if (found != stripe.hashes.end()) {
            releaseStoredPathKey(found->first.path);
            stripe.hashes.erase(found);
        }
        return;
    }
    forgetHashesWhere([&path](const QByteArray &entry) { return isParentDirectoryOf(path, entry); });
}

void TSFileHashCache::invalidateContentHashForFileURL(const QUrl &url, const QList<QUrl> &urlsToExclude)
{
    if (isOnIgnoreList(url))
        return;
    const QByteArray path = TSNativePathOfFileURL(url);
    QList<QByteArray> excludedPaths;
    for (const QUrl &excluded : urlsToExclude)
        excludedPaths.append(TSNativePathOfFileURL(excluded));
    forgetHashesWhere([&path, &excludedPaths](const QByteArray &entry) {
        if (!isParentDirectoryOf(path, entry))
            return false;
        return std::none_of(excludedPaths.cbegin(), excludedPaths.cend(),
                            [&entry](const QByteArray &excluded) { return isParentDirectoryOf(excluded, entry); });
    });
}

void TSFileHashCache::addToIgnoreList(const QUrl &url)
{
    addToIgnoreList(TSNativePathOfFileURL(url));
}

void TSFileHashCache::addToIgnoreList(const QByteArray &nativePath)
{
    std::lock_guard lock(m_ignoreListMutex);
    m_ignoreList.insert(nativePath);
}

void TSFileHashCache::removeFromIgnoreList(const QUrl &url)
{
    // With nothing ignored (the usual case) the path is not even worked out.
    if (!isIgnoreListEmpty())
        removeFromIgnoreList(TSNativePathOfFileURL(url));
}

void TSFileHashCache::removeFromIgnoreList(const QByteArray &nativePath)
{
    std::lock_guard lock(m_ignoreListMutex);
    m_ignoreList.remove(nativePath);
}

bool TSFileHashCache::isIgnoreListEmpty() const
{
    std::lock_guard lock(m_ignoreListMutex);
    return m_ignoreList.isEmpty();
}

bool TSFileHashCache::isOnIgnoreList(const QUrl &url) const
{
    const QByteArray path = TSNativePathOfFileURL(url);
    std::lock_guard lock(m_ignoreListMutex);
    return std::any_of(m_ignoreList.cbegin(), m_ignoreList.cend(),
                       [&path](const QByteArray &listed) { return isParentDirectoryOf(listed, path); });
}

quint64 TSFileHashCache::fileSizeOfURL(const QUrl &url)
{
    PLError error;
    return loggedSizeOfURL(url, &error).value_or(0);
}
