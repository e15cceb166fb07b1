#include "TSFileHashCache.h"

#include "TSActivityManager.h"
#include "TSCoreAdditions.h"
#include "TSFolderScanDefaults.h"
#include "TSHashMixing.h"
#include "TSNonCryptoHashValue.h"
#include "TSReadableFile.h"

#include <QDebug>

static constexpr quint64 kMiB = 1048576;
// The bounds of the size classes: 1 MiB, 15 MiB and 30 MiB.
static constexpr std::array<quint64, 3> kSizeClassBounds = {kMiB, 15 * kMiB, 30 * kMiB};
// Keeps the hash of a size apart from the hash of a file that holds that number.
static constexpr quint64 kQuickHashSalt = 0x51ce5ce0f1e512e5ULL;

static bool isStopped(const std::atomic<bool> *stop)
{
    return stop && stop->load();
}

static PLError userCancelledError()
{
    return PLError(PLError::CocoaDomain, TSUserCancelledErrorCode);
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
        m_slots[i] = std::make_unique<Slots>(slotCounts[i]);
}

TSFileHashCache::Slots &TSFileHashCache::slotsForSize(quint64 size)
{
    size_t index = 0;
    while (index < kSizeClassBounds.size() && size >= kSizeClassBounds[index])
        ++index;
    return *m_slots[index];
}

void TSFileHashCache::contentHashForFileURL(const QUrl &url, std::atomic<bool> *stop, CompletionBlock completionBlock)
{
    PLError error;
    const std::optional<quint64> size = loggedSizeOfURL(url, &error);
    if (!size)
        return completionBlock(0, false, error);
    const qint64 limit = largeFileSizeLimit();
    if (limit > 0 && *size >= quint64(limit) * kMiB)
        return completionBlock(quickHash(*size), true, PLError());
    const QByteArray path = TSNativePathOfFileURL(url);
    if (const std::optional<quint64> stored = storedHash(path))
        return completionBlock(*stored, false, PLError());

    Slots &slot = slotsForSize(*size);
    slot.acquire();
    if (isStopped(stop)) {
        slot.release();
        return completionBlock(0, false, userCancelledError());
    }
    auto completion = [this, path, stop, &slot, completionBlock = std::move(completionBlock)](quint64 hash,
                                                                                               const PLError &hashError) {
        slot.release();
        if (isStopped(stop))
            return completionBlock(0, false, userCancelledError());
        if (!hashError.isNull())
            return completionBlock(0, false, hashError);
        storeHash(path, hash);
        completionBlock(hash, false, PLError());
    };
    TSNonCryptoHashValue::hashFile(url, TSNonCryptoHashValueTypeDJB2XOR, std::move(completion),
                                   [stop] { return isStopped(stop); });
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

std::optional<quint64> TSFileHashCache::storedHash(const QByteArray &path) const
{
    std::shared_lock lock(m_contentHashesMutex);
    const auto found = m_contentHashes.constFind(path);
    if (found == m_contentHashes.cend())
        return std::nullopt;
    return *found;
}

void TSFileHashCache::storeHash(const QByteArray &path, quint64 hash)
{
    std::unique_lock lock(m_contentHashesMutex);
    m_contentHashes.insert(path, hash);
}

template <class Predicate>
void TSFileHashCache::forgetHashesWhere(const Predicate &predicate)
{
    std::unique_lock lock(m_contentHashesMutex);
    m_contentHashes.removeIf([&predicate](const auto &entry) { return predicate(entry.key()); });
}

void TSFileHashCache::resetCache()
{
    std::unique_lock lock(m_contentHashesMutex);
    m_contentHashes.clear();
}

void TSFileHashCache::invalidateContentHashForFileURL(const QUrl &url, bool isDirectory)
{
    if (isOnIgnoreList(url))
        return;
    const QByteArray path = TSNativePathOfFileURL(url);
    if (!isDirectory) {
        std::unique_lock lock(m_contentHashesMutex);
        m_contentHashes.remove(path);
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
    std::lock_guard lock(m_ignoreListMutex);
    m_ignoreList.insert(TSNativePathOfFileURL(url));
}

void TSFileHashCache::removeFromIgnoreList(const QUrl &url)
{
    std::lock_guard lock(m_ignoreListMutex);
    m_ignoreList.remove(TSNativePathOfFileURL(url));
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
