/*
 * Supplies content hashes of files and remembers them by folder and name until they are
 * invalidated. An asynchronous request is answered at once from the file's size, when it reaches
 * the large file limit, or from the store; otherwise it waits for a slot of its size class and the
 * file is read, small listed files in batches and the rest one by one. A hash that was read is
 * stored before it is reported, and not at all once the request is stopped. The store is split
 * into stripes with a mutex each, and its keys may lie in an arena, so whoever drops an entry must
 * release its key bytes too.
 */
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
// Files up to one chunk are read whole and can go in batches: up to 64 files
// or 1 MiB a batch, a few milliseconds of work, enough to keep every hashing
// thread busy with one hand-off per batch. Every hand-off wakes a thread of
// the pool, which on few processors takes the processor from the walk that
// handed it over: a folder of small files is one batch rather than several.
static constexpr quint64 kBatchedFileSizeLimit = 1048576;
static constexpr qsizetype kBatchFileCount = 64;
static constexpr quint64 kBatchByteCount = kMiB;
// Keeps the hash of a size apart from the hash of a file that holds that number.
static constexpr quint64 kQuickHashSalt = 0x51ce5ce0f1e512e5ULL;

// Setter and batches share this one function object without a lock, so it has to be set while no
// batch is running.
static std::function<void()> &beforeFileReadHook()
{
    static std::function<void()> hook;
    return hook;
}

void TSFileHashCache::setBeforeFileReadHookForTesting(std::function<void()> hook)
{
    beforeFileReadHook() = std::move(hook);
}

// A null flag means that the request cannot be stopped.
static bool isStopped(const std::atomic<bool> *stop)
{
    return stop && stop->load();
}

// The log message reads the error, so the pointer must not be null here.
static std::optional<quint64> loggedSizeOfURL(const QUrl &url, PLError *error)
{
    const std::optional<quint64> size = TSReadableFile::sizeOfFile(url, error);
    if (!size)
        qCritical().noquote() << QStringLiteral("Error getting file size for '%1': %2")
                                     .arg(url.toString(), error->localizedDescription());
    return size;
}

// Depends on the size alone: two large files of equal size get the same hash whatever they hold.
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
        TSFolderScanUserDefault(TSFolderScopeHashLargeFileLimitKey, TSFolderScopeHashLargeFileLimitDefault)
            .toLongLong())
{
    const int m = TSActivityManager::machineBasedConcurrencyMultiplier();
    // The smaller the files, the more are read at once: with m = 2 there are 8 slots below 1 MiB,
    // 4 below 15 MiB, 2 below 30 MiB and 2 from there on.
    const std::array<int, 4> slotCounts = {4 * m, 2 * m, m, m};
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i] = Slots::make(slotCounts[i]);
}

// Keys in the arena are raw views that free nothing themselves, so destroying the tables alone
// would leave their bytes allocated.
TSFileHashCache::~TSFileHashCache()
{
    resetCache();
}

// The extra byte is the terminating NUL, which storedKeyBytes() adds to each copy in the arena.
static bool isKeptInArena(qsizetype pathSize)
{
    return quint64(pathSize) + 1 <= TSLargePageArena::kLargestObject;
}

// A key's own copy of the bytes, NUL-terminated like any QByteArray's: in
// the arena when it fits, else on the heap. The bytes may be a view into a
// longer path.
static QByteArray storedKeyBytes(const QByteArray &bytes)
{
    if (!isKeptInArena(bytes.size()))
        return QByteArray(bytes.constData(), bytes.size());
    auto *copy = static_cast<char *>(TSLargePageArena::allocate(size_t(bytes.size()) + 1));
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    copy[bytes.size()] = '\0';
    // The array does not own these bytes; they stay allocated until releaseStoredKeyBytes() gets
    // the key.
    return QByteArray::fromRawData(copy, bytes.size());
}

// Repeats the size test of storedKeyBytes(), so that a key goes back to where it came from; a heap
// key is freed by its own QByteArray. The bytes must not be read afterwards, so the entry has to
// be dropped right after.
static void releaseStoredKeyBytes(const QByteArray &key)
{
    if (isKeptInArena(key.size()))
        TSLargePageArena::deallocate(const_cast<char *>(key.constData()));
}

// Views into a path without copies.
static QByteArray viewOf(const char *bytes, qsizetype size)
{
    // The viewed bytes must outlive the result. They need not end in a NUL: a folder's view is
    // usually followed by the "/" of the longer path.
    return QByteArray::fromRawData(bytes, size);
}

// A folder path as the cache keeps it: without a trailing "/", so that the
// root is the empty folder.
static QByteArray folderKeyOf(const QByteArray &folderPath)
{
    // "/a/b//" becomes "/a/b", and "/" becomes empty.
    qsizetype size = folderPath.size();
    while (size > 0 && folderPath.at(size - 1) == '/')
        --size;
    return viewOf(folderPath.constData(), size);
}

// A file path's folder, as folderKeyOf() gives it, and its name.
static std::pair<QByteArray, QByteArray> folderAndNameOf(const QByteArray &path)
{
    // "/a/b.txt" gives "/a" and "b.txt", and "/b.txt" gives an empty folder and "b.txt". Without a
    // slash the index is -1, which the maximum keeps from becoming a negative size, and the whole
    // path is the name. The name runs to the end of the path and so shares its terminating NUL, on
    // which storeHash() relies.
    const qsizetype slash = path.lastIndexOf('/');
    return {folderKeyOf(viewOf(path.constData(), std::max<qsizetype>(slash, 0))),
            viewOf(path.constData() + slash + 1, path.size() - slash - 1)};
}

// The path of a listed file, built when it was left out.
static QByteArray pathOfListedFile(const QByteArray &folderPath, const TSFileHashCache::ListedFile &file)
{
    if (!file.path.isEmpty() || !file.name)
        return file.path;
    // Going through folderKeyOf() avoids a double slash when the folder is the root or was given
    // with a trailing "/".
    return folderKeyOf(folderPath) + '/' + file.name;
}

// The path of a stored name, as a look-up by path would have asked for it.
static QByteArray storedPathOf(const QByteArray &folder, const QByteArray &name)
{
    return folder + '/' + name;
}

TSFileHashCache::Slots &TSFileHashCache::slotsForSize(quint64 size)
{
    // A bound belongs to the class above it: 15 MiB passes the first two bounds and gets index 2,
    // and 30 MiB or more ends at index 3.
    size_t index = 0;
    while (index < kSizeClassBounds.size() && size >= kSizeClassBounds[index])
        ++index;
    return *m_slots[index];
}

// A folder held open while its files are read by name through it: the
// descriptor handed over, else one opened by its path.
struct TSFileHashCache::OpenFolder
{
    // Takes over a descriptor of 0 or more, which the caller must then not close. O_PATH is enough
    // to look up entries by name. If opening fails the descriptor stays negative, and the files
    // are read by their paths instead.
    OpenFolder(const QByteArray &path, int descriptor)
        : path(path)
        , descriptor(descriptor >= 0 ? descriptor : ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~OpenFolder()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // A copy would close the same descriptor a second time.
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    const QByteArray path;
    const int descriptor;
};

// True means that the completion block has been called, with a hash or an error; false means that
// *size is set and the file still has to be read. The size is asked first, so a file that can no
// longer be examined fails even when its hash is stored.
bool TSFileHashCache::completesAtOnce(const QUrl &url, const CompletionBlock &completionBlock, quint64 *size) const
{
    PLError error;
    const std::optional<quint64> found = loggedSizeOfURL(url, &error);
    if (!found) {
        completionBlock(0, false, error);
        return true;
    }
    *size = *found;
    return completesWithQuickHash(*found, completionBlock)
        || completesWithStoredHash(storedHash(TSNativePathOfFileURL(url)), completionBlock);
}

bool TSFileHashCache::completesWithQuickHash(quint64 size, const CompletionBlock &completionBlock) const
{
    // The limit counts MiB, and zero or less turns quick hashes off. With a limit of 30, files
    // from 31,457,280 bytes on are not read at all.
    const qint64 limit = largeFileSizeLimit();
    if (limit <= 0 || size < quint64(limit) * kMiB)
        return false;
    // The second argument marks a hash made from the size alone; the other completions pass false.
    completionBlock(quickHash(size), true, PLError());
    return true;
}

bool TSFileHashCache::completesWithStoredHash(const std::optional<quint64> &stored,
                                              const CompletionBlock &completionBlock)
{
    if (!stored)
        return false;
    completionBlock(*stored, false, PLError());
    return true;
}

// Only a complete hash of a request that was not stopped is stored and reported.
void TSFileHashCache::deliverReadHash(const QByteArray &path, quint64 hash, const PLError &hashError,
                                      const std::atomic<bool> *stop, const CompletionBlock &completionBlock)
{
    // Asked before the error, so a read that was broken off by the stop is reported as cancelled
    // and not as failed.
    if (isStopped(stop))
        return completionBlock(0, false, PLError::userCancelled());
    if (!hashError.isNull())
        return completionBlock(0, false, hashError);
    // Stored before it is reported, so a request made from within the completion block already
    // finds it.
    storeHash(path, hash);
    completionBlock(hash, false, PLError());
}

// May complete on the calling thread before it returns, and may block there while startReading()
// waits for a slot.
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
    // Blocks the caller until a file of the same class is done, which bounds the reads under way.
    slot.wait();
    // The wait can be long, so the flag is asked again before any work starts. The slot has been
    // taken by now and must be given back on this way out too.
    if (isStopped(stop)) {
        slot.signal();
        return completionBlock(0, false, PLError::userCancelled());
    }
    // The completion holds the flag and the slot by address, so the flag must stay alive until the
    // request completes.
    auto completion = [this, path = TSNativePathOfFileURL(url), stop, &slot,
                       completionBlock = std::move(completionBlock)](quint64 hash, const PLError &hashError) {
        // Given back before the completion block runs, so a slow block holds up no other read, and
        // one that starts a new request does not wait for its own slot.
        slot.signal();
        deliverReadHash(path, hash, hashError, stop, completionBlock);
    };
    TSNonCryptoHashValue::hashFile(url, TSNonCryptoHashValueTypeDJB2XOR, std::move(completion),
                                   [stop] { return isStopped(stop); });
}

// Goes through the list once, completing what needs no reading, handing files that cannot be
// batched to startReading() and gathering the rest into runs for startListedBatch(). Each batch
// shares the open folder, so its descriptor is closed only when the last of them is done.
void TSFileHashCache::contentHashesForListedFiles(const QByteArray &folderPath, QList<ListedFile> files,
                                                  std::atomic<bool> *stop, int folderDescriptor)
{
    const auto folder = std::make_shared<const OpenFolder>(folderPath, folderDescriptor);
    // Batches are runs of the one list, which lives until its last batch is
    // done: a folder's files cost no list per batch. A file completed here
    // leaves an empty completion block, which its batch skips.
    const auto listed = std::make_shared<QList<ListedFile>>(std::move(files));
    // The whole folder is looked up in one go before the loop, rather than with one lock per file.
    const std::vector<std::optional<quint64>> stored = storedHashesOfListedFiles(folderPath, *listed);
    // data() detaches the list if the caller still shares it, so the address is taken once, before
    // the batches hold on to it. The list must not be resized afterwards, because batches point
    // into it.
    ListedFile *const entries = listed->data();
    qsizetype batchStart = 0;
    qsizetype batchFiles = 0;
    quint64 batchBytes = 0;
    for (qsizetype index = 0; index < listed->size(); ++index) {
        ListedFile &file = entries[index];
        // A file read by its path: too large for a batch, or its folder could not be opened.
        const bool byPath = file.size > kBatchedFileSizeLimit || folder->descriptor < 0;
        // The quick hash goes first, so a large file gets the hash of its size even if a content
        // hash is stored.
        if (completesWithQuickHash(file.size, file.completionBlock)
            || completesWithStoredHash(stored[size_t(index)], file.completionBlock)) {
            file.completionBlock = nullptr;
        } else if (byPath) {
            startReading(TSFileURLWithNativePath(pathOfListedFile(folderPath, file)), file.size, stop,
                         std::move(file.completionBlock));
            // A moved-from std::function may still hold something, so it is emptied explicitly;
            // otherwise a batch spanning this entry could complete it again.
            file.completionBlock = nullptr;
        } else {
            // Only files left to the batch are counted, so batchFiles can be smaller than the
            // length of the run.
            batchBytes += file.size;
            ++batchFiles;
        }
        // Tested after the file is added, so the file that reaches a limit still belongs to the
        // batch: files of 600,000 and 700,000 bytes make one batch of 1,300,000. Such a batch
        // stays below 2 MiB, as no file in it exceeds 1 MiB.
        if (batchFiles < kBatchFileCount && batchBytes < kBatchByteCount)
            continue;
        startListedBatch(folder, listed, entries + batchStart, entries + index + 1, batchFiles, stop);
        batchStart = index + 1;
        batchFiles = 0;
        batchBytes = 0;
    }
    // The last run, which reached neither limit. If all its files were completed above there is
    // nothing to start.
    if (batchFiles > 0)
        startListedBatch(folder, listed, entries + batchStart, entries + listed->size(), batchFiles, stop);
}

void TSFileHashCache::startListedBatch(std::shared_ptr<const OpenFolder> folder,
                                       std::shared_ptr<const QList<ListedFile>> listed, ListedFile *begin,
                                       ListedFile *end, qsizetype fileCount, std::atomic<bool> *stop)
{
    // Size 0 selects the class of the smallest files; a whole batch takes one slot of it, however
    // many files it has.
    Slots &slot = slotsForSize(0);
    slot.wait();
    if (isStopped(stop)) {
        slot.signal();
        // Nothing was handed to the pool, so the run's waiting files are cancelled here, on the
        // calling thread.
        for (const ListedFile *file = begin; file != end; ++file) {
            if (file->completionBlock)
                file->completionBlock(0, false, PLError::userCancelled());
        }
        return;
    }
    // The slot is given back after the batch's last file: a file that has to
    // be read by its path may complete later, on another thread.
    auto remaining = std::make_shared<std::atomic<qsizetype>>(fileCount);
    // The task keeps the folder and the list alive, since begin and end point into that list.
    TSNonCryptoHashValue::nonCryptoHashValueWorkQueue().start([this, folder = std::move(folder),
                                                               listed = std::move(listed), begin, end, stop, &slot,
                                                               remaining] {
        // Paired with endTaskOfType() at the end; the task must not return in between, or the
        // activity would count as running for good.
        TSActivityCounter::sharedCounter().beginTaskOfType(TSActivityTaskTypeNonCryptoHash);
        // What was read through the folder, by name, and whose it is.
        QList<std::pair<const char *, quint64>> readHashes;
        // Runs parallel to readHashes: the file at an index is the one whose hash has that index
        // there.
        QList<ListedFile *> readFiles;
        readHashes.reserve(end - begin);
        readFiles.reserve(end - begin);
        // The files read by name are read together, up to the first stop.
        std::vector<const char *> names;
        std::vector<quint64> sizes;
        std::vector<std::optional<quint64>> hashes(size_t(end - begin));
        // Maps the dense list of names back to positions in the run: with three entries of which
        // the middle one is already completed, two names are read and the indexes are 0 and 2.
        std::vector<size_t> readIndexes;
        // Files after a stop are not gathered, keep an empty hash and are cancelled in the second
        // loop.
        for (ListedFile *next = begin; next != end && !isStopped(stop); ++next) {
            if (!next->completionBlock)
                continue;
            if (beforeFileReadHook())
                beforeFileReadHook()();
            // Without a name the file cannot be looked up in the folder; its hash stays empty, so
            // it is read by its path below.
            if (!next->name)
                continue;
            names.push_back(next->name);
            sizes.push_back(next->size);
            readIndexes.push_back(size_t(next - begin));
        }
        std::vector<std::optional<quint64>> readHashesByName(names.size());
        // An entry that is still empty afterwards is tried again by its path, and that attempt
        // supplies the error to report.
        TSChunkedFileHash::hashListedFiles(folder->descriptor, names, sizes, readHashesByName);
        for (size_t i = 0; i < readIndexes.size(); ++i)
            hashes[readIndexes[i]] = readHashesByName[i];
        for (ListedFile *next = begin; next != end; ++next) {
            ListedFile &file = *next;
            if (!file.completionBlock)
                continue;
            const std::optional<quint64> hash = hashes[size_t(next - begin)];
            if (hash) {
                readHashes.append({file.name, *hash});
                readFiles.append(&file);
                continue;
            }
            // Asked anew for each file, so a stop during the batch also spares the remaining reads
            // by path.
            const bool readsByPath = !isStopped(stop);
            const QByteArray path = pathOfListedFile(folder->path, file);
            const QUrl url = readsByPath ? TSFileURLWithNativePath(path) : QUrl();
            auto completion = [this, path, stop, &slot, remaining,
                               completionBlock = std::move(file.completionBlock)](quint64 hash, const PLError &error) {
                // The decrement is atomic, so exactly one completion sees zero and gives the slot
                // back, whichever thread finishes last.
                if (--*remaining == 0)
                    slot.signal();
                deliverReadHash(path, hash, error, stop, completionBlock);
            };
            if (readsByPath)
                TSChunkedFileHash::startOnThisThread(url, std::move(completion), [stop] { return isStopped(stop); });
            else
                completion(0, PLError::userCancelled());
        }
        // The batch's hashes are stored together, under one lock, and only
        // when the request still stands; each is reported after.
        const bool stopped = isStopped(stop);
        // One reading of the flag decides both storing and reporting, so a hash reported from here
        // has been stored. The size of the whole list is passed along, so the folder's table has
        // room for the other batches as well.
        if (!stopped && !readHashes.isEmpty())
            storeHashesOfFolder(folder->path, readHashes, listed->size());
        for (qsizetype i = 0; i < readFiles.size(); ++i) {
            // Moved out of the list, so that what the block holds is freed right after its call
            // and not with the last batch.
            const CompletionBlock completionBlock = std::move(readFiles.at(i)->completionBlock);
            if (--*remaining == 0)
                slot.signal();
            if (stopped)
                completionBlock(0, false, PLError::userCancelled());
            else
                completionBlock(readHashes.at(i).second, false, PLError());
        }
        TSActivityCounter::sharedCounter().endTaskOfType(TSActivityTaskTypeNonCryptoHash);
    });
}

// Reads on the calling thread, without slots, a stop flag or the large file limit, so it returns
// the content hash even for files that the asynchronous requests answer by size. On failure it
// returns 0 and stores nothing; on success *error is left untouched.
quint64 TSFileHashCache::contentHashForFileURL(const QUrl &url, PLError *error)
{
    const QByteArray path = TSNativePathOfFileURL(url);
    if (const std::optional<quint64> stored = storedHash(path))
        return *stored;
    // A local error shows the failure even when the caller passed no pointer.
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

TSFileHashCache::Stripe &TSFileHashCache::stripeOf(const StoredKey &folder) const
{
    // Chosen by the folder alone, so all names of a folder share a stripe and one lock covers a
    // batch.
    return m_stripes[TSHashMix(folder.hash) % kStripeCount];
}

std::optional<quint64> TSFileHashCache::storedHash(const QByteArray &path) const
{
    // Both parts are views into path, so a look-up copies no bytes.
    const auto [folderBytes, name] = folderAndNameOf(path);
    const StoredKey folder(folderBytes);
    Stripe &stripe = stripeOf(folder);
    std::lock_guard lock(stripe.mutex);
    const auto storedFolder = stripe.folders.find(folder);
    if (storedFolder == stripe.folders.end())
        return std::nullopt;
    const auto found = storedFolder->second.find(StoredKey(name));
    if (found == storedFolder->second.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::optional<quint64>> TSFileHashCache::storedHashesOfListedFiles(const QByteArray &folderPath,
                                                                               const QList<ListedFile> &files) const
{
    std::vector<std::optional<quint64>> hashes(size_t(files.size()));
    const StoredKey folder(folderKeyOf(folderPath));
    {
        // This block ends before the loop below because storedHash() takes a stripe's lock itself,
        // possibly this very one, and would then wait for its own thread.
        Stripe &stripe = stripeOf(folder);
        std::lock_guard lock(stripe.mutex);
        const auto storedFolder = stripe.folders.find(folder);
        // Nothing of a folder seen for the first time is looked up file by file.
        if (storedFolder != stripe.folders.end()) {
            for (qsizetype i = 0; i < files.size(); ++i) {
                const char *name = files.at(i).name;
                if (!name)
                    continue;
                const auto found = storedFolder->second.find(StoredKey(viewOf(name, qsizetype(std::strlen(name)))));
                if (found != storedFolder->second.end())
                    hashes[size_t(i)] = found->second;
            }
        }
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Files listed by path alone may lie in any folder, so each is looked up on its own.
        if (!files.at(i).name)
            hashes[size_t(i)] = storedHash(files.at(i).path);
    }
    return hashes;
}

void TSFileHashCache::storeHash(const QByteArray &path, quint64 hash)
{
    // The name's length is measured again up to its NUL, which is why it has to be the tail of the
    // path.
    const auto [folder, name] = folderAndNameOf(path);
    storeHashesOfFolder(folder, {{name.constData(), hash}}, 1);
}

void TSFileHashCache::storeHashesOfFolder(const QByteArray &folderPath,
                                          const QList<std::pair<const char *, quint64>> &hashes,
                                          qsizetype expectedCount)
{
    // Looks up with a view, and copies the folder's bytes only when the folder is new to the
    // stripe.
    const StoredKey folder(folderKeyOf(folderPath));
    Stripe &stripe = stripeOf(folder);
    std::lock_guard lock(stripe.mutex);
    auto storedFolder = stripe.folders.find(folder);
    if (storedFolder == stripe.folders.end()) {
        storedFolder
            = stripe.folders.emplace(StoredKey(storedKeyBytes(folder.bytes), folder.hash), StoredNames()).first;
        // Grown once: the arena keeps every outgrown table until its block goes.
        storedFolder->second.reserve(size_t(expectedCount));
    }
    StoredNames &names = storedFolder->second;
    for (const auto &[nameBytes, hash] : hashes) {
        const StoredKey name(viewOf(nameBytes, qsizetype(std::strlen(nameBytes))));
        // A known name keeps its key and gets the new hash; a second copy of its bytes would never
        // be released.
        const auto found = names.find(name);
        if (found != names.end())
            found->second = hash;
        else
            names.emplace(StoredKey(storedKeyBytes(name.bytes), name.hash), hash);
    }
}

void TSFileHashCache::forgetHashOfFile(const QByteArray &path)
{
    const auto [folderBytes, nameBytes] = folderAndNameOf(path);
    const StoredKey folder(folderBytes);
    Stripe &stripe = stripeOf(folder);
    std::lock_guard lock(stripe.mutex);
    const auto storedFolder = stripe.folders.find(folder);
    if (storedFolder == stripe.folders.end())
        return;
    StoredNames &names = storedFolder->second;
    const auto found = names.find(StoredKey(nameBytes));
    if (found == names.end())
        return;
    // Released before the erase, after which the iterator no longer leads to the key.
    releaseStoredKeyBytes(found->first.bytes);
    names.erase(found);
    // A folder goes with its last name, so folders whose files were all forgotten don't pile up.
    if (!names.empty())
        return;
    releaseStoredKeyBytes(storedFolder->first.bytes);
    stripe.folders.erase(storedFolder);
}

// Drops the hashes whose full path satisfies the predicate, looking only into folders that can
// hold one. For top "/a/b" these are "/a", where "b" may itself be a file, then "/a/b" and the
// folders below it; "/x" is passed over without building a path for its names.
template <class Predicate>
void TSFileHashCache::forgetHashesAtOrBelow(const QByteArray &top, const Predicate &predicate)
{
    // Only a folder at or below top, or the one that holds top, can hold such a hash.
    const auto asPath = [](const QByteArray &folder) { return folder.isEmpty() ? QByteArray("/") : folder; };
    // The root is stored as an empty folder but has to be compared as "/".
    const QByteArray topFolder = asPath(folderAndNameOf(top).first);
    for (Stripe &stripe : m_stripes) {
        // Stripes are locked one at a time, so requests for folders in the others can go on
        // meanwhile.
        std::lock_guard lock(stripe.mutex);
        for (auto folder = stripe.folders.begin(); folder != stripe.folders.end();) {
            const QByteArray folderPath = asPath(folder->first.bytes);
            if (!isParentDirectoryOf(top, folderPath) && folderPath != topFolder) {
                ++folder;
                continue;
            }
            StoredNames &names = folder->second;
            std::erase_if(names, [&](const auto &entry) {
                // The predicate reads the name's bytes, so it has to run before they are released.
                if (!predicate(storedPathOf(folder->first.bytes, entry.first.bytes)))
                    return false;
                releaseStoredKeyBytes(entry.first.bytes);
                return true;
            });
            if (!names.empty()) {
                ++folder;
                continue;
            }
            releaseStoredKeyBytes(folder->first.bytes);
            // Erasing returns the next folder, so this branch must not advance the iterator as the
            // others do.
            folder = stripe.folders.erase(folder);
        }
    }
}

void TSFileHashCache::resetCache()
{
    for (Stripe &stripe : m_stripes) {
        std::lock_guard lock(stripe.mutex);
        // Clearing the tables would not free keys in the arena, so each name and folder is
        // released first.
        for (const auto &folder : stripe.folders) {
            for (const auto &entry : folder.second)
                releaseStoredKeyBytes(entry.first.bytes);
            releaseStoredKeyBytes(folder.first.bytes);
        }
        stripe.folders.clear();
    }
}

void TSFileHashCache::invalidateContentHashForFileURL(const QUrl &url, bool isDirectory)
{
    // For a path on the ignore list, or below one, the stored hashes stay valid and nothing is
    // forgotten.
    if (isOnIgnoreList(url))
        return;
    const QByteArray path = TSNativePathOfFileURL(url);
    // A single file is found directly by folder and name; a directory needs the walk over all
    // stripes.
    if (!isDirectory) {
        forgetHashOfFile(path);
        return;
    }
    forgetHashesAtOrBelow(path, [&path](const QByteArray &entry) { return isParentDirectoryOf(path, entry); });
}

void TSFileHashCache::invalidateContentHashForFileURL(const QUrl &url, const QList<QUrl> &urlsToExclude)
{
    if (isOnIgnoreList(url))
        return;
    const QByteArray path = TSNativePathOfFileURL(url);
    // Worked out once before the walk, as the predicate runs for many entries while a stripe is
    // locked.
    QList<QByteArray> excludedPaths;
    for (const QUrl &excluded : urlsToExclude)
        excludedPaths.append(TSNativePathOfFileURL(excluded));
    forgetHashesAtOrBelow(path, [&path, &excludedPaths](const QByteArray &entry) {
        if (!isParentDirectoryOf(path, entry))
            return false;
        // With "/a" invalidated and "/a/x" excluded, "/a/f" is forgotten and "/a/x/g" is kept.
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

// Removes just this exact path: with "/a" listed, removing "/a/b" changes nothing, and "/a/b"
// stays ignored through "/a".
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
    // The conversion needs no shared state, so it is done before the lock is taken.
    const QByteArray path = TSNativePathOfFileURL(url);
    std::lock_guard lock(m_ignoreListMutex);
    // Compares with each listed path in turn, since a folder on the list covers everything below
    // it and a plain set look-up would miss that.
    return std::any_of(m_ignoreList.cbegin(), m_ignoreList.cend(),
                       [&path](const QByteArray &listed) { return isParentDirectoryOf(listed, path); });
}

// A size that cannot be read is logged and given as 0, the same as for an empty file.
quint64 TSFileHashCache::fileSizeOfURL(const QUrl &url)
{
    PLError error;
    return loggedSizeOfURL(url, &error).value_or(0);
}
