// The hash operations of TSFileSystemItemRep: folder trees hashed to a granularity.

#include "TSFileSystemItemRep.h"

#include "TSActivityCounter.h"
#include "TSComparedFolders.h"
#include "TSFileHashCache.h"
#include "TSRolePool.h"

#include <QThread>

#include <fcntl.h>
#include <semaphore>
#include <sys/stat.h>
#include <unistd.h>

// A folder reports progress every 10 children at granularity 3 (it reads
// files) and every 100 otherwise.
static constexpr qsizetype kProgressStepWithFileContent = 10;
static constexpr qsizetype kProgressStep = 100;
// The share of a root's progress that its top-level children make up.
static constexpr double kRootProgressShare = 0.97;
// Threads, shared by every root, that walk folders besides the roots' own
// threads. A walk only examines entries and hands their files to the hashing
// pools, so walks keep up with the hashing when there are about as many as
// processors.
static int enumerationThreadCount()
{
    return QThread::idealThreadCount();
}

// What a hash hands to the item's parent.
struct TSFileSystemItemRep::HashOutcome
{
    // What the completion reports: the content hash (0 for an item that was
    // not hashed at this granularity, the metadata hash for a link).
    quint64 contentHash = 0;
    // What the parent adds up.
    quint64 compositeHash = 0;
    quint64 fileSize = TSHashNotComputed;
    bool comparedBySizeOnly = false;
    PLError error;
    // A file's content, or one below a folder, was not read (see TSComparedFolders).
    bool leftUnread = false;
};

static bool isUserCancelled(const PLError &error)
{
    return error == PLError::userCancelled();
}

namespace {

// The running totals of one folder's hash. Children report from any thread.
// The walk that starts them holds one count of its own until it has started
// them all, so the count reaches 0 exactly once, after the last report: whoever
// brings it there finishes the folder, and no thread waits for the children.
class FolderHashAccumulator
{
public:
    void childDidStart()
    {
        std::lock_guard lock(m_mutex);
        ++m_pending;
    }

    // The first error stops the walk: children not yet started are skipped,
    // running ones end with a stop. Children run in parallel, so the stops
    // that a failure causes may report before the failure itself; the
    // failure is what the folder reports.
    void addChildHash(const PLError &error, quint64 compositeHash, quint64 fileSize, bool comparedBySizeOnly,
                      bool leftUnread, std::atomic<bool> &stop)
    {
        std::lock_guard lock(m_mutex);
        if (error.isNull()) {
            add(compositeHash, fileSize, comparedBySizeOnly, leftUnread);
            return;
        }
        if (m_firstError.isNull() || (isUserCancelled(m_firstError) && !isUserCancelled(error)))
            m_firstError = error;
        stop = true;
    }

    void addUnhashedChild(const TSFileSystemItemRep &child)
    {
        std::lock_guard lock(m_mutex);
        add(child.compositeHash(), child.fileSize(), child.isContentComparedBySizeOnly(), child.isContentLeftUnread());
    }

    // A child's, or the walk's, last touch of the accumulator; true for the
    // last of them, after which the totals are settled.
    bool didFinish()
    {
        std::lock_guard lock(m_mutex);
        return --m_pending == 0;
    }

    // Read once didFinish() returned true.
    quint64 sum() const { return m_sum; }
    quint64 size() const { return m_size; }
    bool comparedBySizeOnly() const { return m_comparedBySizeOnly; }
    bool leftUnread() const { return m_leftUnread; }
    const PLError &firstError() const { return m_firstError; }

private:
    void add(quint64 compositeHash, quint64 fileSize, bool comparedBySizeOnly, bool leftUnread)
    {
        m_sum += TSHashMix(compositeHash);
        if (fileSize != TSHashNotComputed)
            m_size += fileSize;
        m_comparedBySizeOnly = m_comparedBySizeOnly || comparedBySizeOnly;
        m_leftUnread = m_leftUnread || leftUnread;
    }

    std::mutex m_mutex;
    int m_pending = 1;
    quint64 m_sum = 0;
    quint64 m_size = 0;
    bool m_comparedBySizeOnly = false;
    bool m_leftUnread = false;
    PLError m_firstError;
};

// Passes a top-level child's progress on to its root, scaled to the child's
// share, and afterwards whatever of the share the child did not report, so
// that every child contributes exactly its share. Children of one root report
// from several threads; the root's handler hears them one at a time.
class RootProgressShare
{
public:
    RootProgressShare(TSFileSystemItemRep::ProgressHandler rootHandler, std::shared_ptr<std::mutex> rootLock,
                      double share)
        : m_rootHandler(std::move(rootHandler))
        , m_rootLock(std::move(rootLock))
        , m_remaining(share)
        , m_share(share)
    {
    }

    void report(double progress)
    {
        std::lock_guard lock(*m_rootLock);
        m_rootHandler(progress * m_share);
        m_remaining -= progress * m_share;
    }

    void reportRemainder()
    {
        std::lock_guard lock(*m_rootLock);
        m_rootHandler(m_remaining);
    }

private:
    const TSFileSystemItemRep::ProgressHandler m_rootHandler;
    const std::shared_ptr<std::mutex> m_rootLock;
    double m_remaining;
    const double m_share;
};

// The place of one walked folder below the other roots it is compared with,
// each open once for a look at its files' kinds and sizes: a file is read
// only when one of them could equal it.
class CounterpartFolders
{
public:
    // folderPath: the walked folder's path, whose first rootLength bytes are its root's.
    CounterpartFolders(const QByteArray &folderPath, qsizetype rootLength)
    {
        if (rootLength <= 0)
            return;
        const QList<QByteArray> partners = TSComparedFolders::shared().partnersOf(folderPath.left(rootLength));
        m_compared = !partners.isEmpty();
        for (const QByteArray &partner : partners) {
            const QByteArray path = partner + folderPath.mid(rootLength);
            const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (descriptor >= 0)
                m_descriptors.push_back(descriptor);
        }
    }
    ~CounterpartFolders()
    {
        for (const int descriptor : m_descriptors)
            ::close(descriptor);
    }
    CounterpartFolders(const CounterpartFolders &) = delete;
    CounterpartFolders &operator=(const CounterpartFolders &) = delete;

    // Whether the file named so in this folder must be read: nothing says
    // which roots it is compared with, its name is not plain ASCII (another
    // side may spell the same name in other bytes), or another root holds a
    // regular file of the same size at its place.
    bool mayHoldEqualFile(const char *name, quint64 size, bool followSymlink) const
    {
        if (!m_compared)
            return true;
        for (const char *byte = name; *byte; ++byte) {
            if (static_cast<unsigned char>(*byte) >= 0x80)
                return true;
        }
        struct stat status;
        const int flags = followSymlink ? 0 : AT_SYMLINK_NOFOLLOW;
        return std::any_of(m_descriptors.begin(), m_descriptors.end(), [&](int descriptor) {
            return ::fstatat(descriptor, name, &status, flags) == 0 && S_ISREG(status.st_mode)
                && quint64(status.st_size) == size;
        });
    }

private:
    bool m_compared = false;
    std::vector<int> m_descriptors;
};

} // namespace

static TSRolePool &enumerationPool()
{
    static TSRolePool pool(QStringLiteral("TSFileSystemItemRep.enumerationQueue"), enumerationThreadCount());
    return pool;
}

static PLError errorOfStoppedWalk(const PLError &firstError)
{
    return firstError.isNull() ? PLError::userCancelled() : firstError;
}

// A content-based composite: the metadata hash plus the mixed content hash. An
// empty folder (content 0) keeps its metadata hash.
static quint64 compositeOf(quint64 metadataHash, quint64 contentHash)
{
    return TSHashAvoidingNotComputed(metadataHash + TSHashMix(contentHash));
}

void TSFileSystemItemRep::calculateHashWithGranularity(FileSystemItemRepHashGranularity granularity,
                                                       ProgressHandler progressHandler, std::atomic<bool> *stop,
                                                       CompletionHandler completionBlock)
{
    // Without a flag of the caller's, the walk still needs one to stop at a failure.
    std::shared_ptr<std::atomic<bool>> ownStop;
    if (!stop) {
        ownStop = std::make_shared<std::atomic<bool>>(false);
        stop = ownStop.get();
    }
    // Walks of subfolders report from several threads; the handler hears them one at a time.
    if (progressHandler) {
        progressHandler
            = [handler = std::move(progressHandler), lock = std::make_shared<std::mutex>()](double progress) {
                  std::lock_guard guard(*lock);
                  handler(progress);
              };
    }
    const auto report = [ownStop, completionBlock = std::move(completionBlock)](const HashOutcome &outcome) {
        completionBlock(outcome.error.isNull() ? outcome.contentHash : 0, outcome.error);
    };
    const bool walksFolder = !m_rootObject && m_isDirectory && !isHashedByMetadataOnly()
        && granularity >= FileSystemItemRepHashGranularityIncludesDirectoryContent;
    if (!walksFolder)
        return hashItem(granularity, progressHandler, *stop, report, false);
    // A folder below a root finishes on whichever thread ends its last child;
    // called from outside, it completes on the calling thread before returning.
    struct Result
    {
        HashOutcome outcome;
        std::binary_semaphore finished{0};
    };
    const auto result = std::make_shared<Result>();
    hashItem(
        granularity, progressHandler, *stop,
        [result](const HashOutcome &outcome) {
            result->outcome = outcome;
            result->finished.release();
        },
        false);
    result->finished.acquire();
    report(result->outcome);
}

void TSFileSystemItemRep::hashItem(FileSystemItemRepHashGranularity granularity, const ProgressHandler &progressHandler,
                                   std::atomic<bool> &stop, const OutcomeHandler &done, bool listedByParent)
{
    const auto self = shared_from_this();
    const OutcomeHandler finish = [self, granularity, done](const HashOutcome &outcome) {
        if (outcome.error.isNull())
            self->m_granularity = granularity;
        done(outcome);
    };
    if (isHashedByMetadataOnly()) {
        const quint64 metadataHash = calculateMetadataHashForDiffingWithGranularity(granularity);
        return finish({metadataHash, metadataHash, fileSize(), false, PLError()});
    }
    // Above "Basic" the walk reaches every folder of the tree, and each folder
    // is listed when its walk begins, so that listing and hashing overlap;
    // a folder listed before keeps its listing. What a completed walk leaves
    // listed is what calculateContents() would have listed.
    // A folder whose files are read next keeps the listing's descriptor for them.
    const bool readsOwnFiles = m_isDirectory && !m_rootObject
        && granularity == FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;
    int folderDescriptor = -1;
    if (granularity <= FileSystemItemRepHashGranularityBasic)
        calculateContents(granularity);
    else if (m_isDirectory)
        listUnlistedDirectory(readsOwnFiles ? &folderDescriptor : nullptr);
    else if (!listedByParent)
        setContents(std::nullopt);
    if (m_rootObject)
        return calculateRootObjectHashWithGranularity(granularity, progressHandler, stop, finish);
    if (m_isDirectory && granularity >= FileSystemItemRepHashGranularityIncludesDirectoryContent)
        return calculateDirectoryHashWithGranularity(granularity, progressHandler, stop, finish, folderDescriptor);
    if (!m_isDirectory && granularity == FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent)
        return calculateFileHashWithGranularity(granularity, stop, finish);
    // Not hashed at this granularity: the parent takes what is stored, or the
    // metadata hash at this granularity.
    m_granularity = granularity;
    finish({0, compositeHash(), fileSize(), m_contentComparedBySizeOnly, PLError()});
}

// What a file's hash stores and hands on, whether it was read alone or in a batch.
TSFileSystemItemRep::HashOutcome TSFileSystemItemRep::takeFileHash(FileSystemItemRepHashGranularity granularity,
                                                                   const std::atomic<bool> &stop, quint64 hash,
                                                                   bool comparedBySizeOnly, const PLError &error)
{
    if (!error.isNull())
        return {0, 0, fileSize(), false, error};
    if (stop)
        return {0, 0, fileSize(), false, PLError::userCancelled()};
    return storeFileHash(granularity, hash, comparedBySizeOnly, false);
}

// A file that no other compared root could equal is not read: its content
// hash stands for its size, under a salt of its own so that it never equals
// a read file's. Its place's counterpart, if any, has another size or kind,
// so the two composites differ whatever the bytes are.
TSFileSystemItemRep::HashOutcome TSFileSystemItemRep::takeUnreadFileHash(FileSystemItemRepHashGranularity granularity)
{
    static constexpr quint64 kUnreadSalt = 0x756e726561640005ULL;
    return storeFileHash(granularity, TSHashAvoidingNotComputed(TSHashMix(fileSize() ^ kUnreadSalt)), false, true);
}

TSFileSystemItemRep::HashOutcome TSFileSystemItemRep::storeFileHash(FileSystemItemRepHashGranularity granularity,
                                                                    quint64 hash, bool comparedBySizeOnly,
                                                                    bool leftUnread)
{
    const quint64 composite = compositeOf(calculateMetadataHashForDiffingWithGranularity(granularity), hash);
    m_contentOnlyHash = hash;
    m_compositeHash = composite;
    m_contentComparedBySizeOnly = comparedBySizeOnly;
    m_contentLeftUnread = leftUnread;
    m_granularity = granularity;
    return {hash, composite, fileSize(), comparedBySizeOnly, PLError(), leftUnread};
}

void TSFileSystemItemRep::calculateFileHashWithGranularity(FileSystemItemRepHashGranularity granularity,
                                                           std::atomic<bool> &stop, const OutcomeHandler &done)
{
    const auto self = shared_from_this();
    TSFileHashCache::sharedCache().contentHashForFileURL(
        url(), &stop, [self, granularity, &stop, done](quint64 hash, bool comparedBySizeOnly, const PLError &error) {
            done(self->takeFileHash(granularity, stop, hash, comparedBySizeOnly, error));
        });
}

void TSFileSystemItemRep::calculateDirectoryHashWithGranularity(FileSystemItemRepHashGranularity granularity,
                                                                const ProgressHandler &progressHandler,
                                                                std::atomic<bool> &stop, const OutcomeHandler &done,
                                                                int folderDescriptor)
{
    // One folder's walk, made once for all its children. It keeps itself
    // alive until the last of them (or the walk itself) reports, which
    // finishes the folder; until then a child's report may name it by a plain
    // pointer, so that a file's completion carries two pointers and nothing
    // to allocate.
    struct Walk
    {
        std::shared_ptr<TSFileSystemItemRep> folder;
        Contents children;
        FileSystemItemRepHashGranularity granularity;
        std::atomic<bool> *stop;
        OutcomeHandler done;
        FolderHashAccumulator accumulator;
        std::shared_ptr<Walk> keepAlive;

        void childDidReport(const HashOutcome &outcome)
        {
            accumulator.addChildHash(outcome.error, outcome.compositeHash, outcome.fileSize, outcome.comparedBySizeOnly,
                                     outcome.leftUnread, *stop);
            finishIfLast();
        }
        void finishIfLast()
        {
            if (!accumulator.didFinish())
                return;
            const std::shared_ptr<Walk> last = std::move(keepAlive);
            folder->storeFolderHash(granularity, accumulator, *stop, done);
        }
    };
    const auto walk = std::make_shared<Walk>();
    walk->folder = shared_from_this();
    walk->children = contents().value_or(Contents());
    walk->granularity = granularity;
    walk->stop = &stop;
    walk->done = done;
    walk->keepAlive = walk;

    const Contents &children = walk->children;
    const qsizetype count = children.size();
    const bool readsFiles = granularity == FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;
    const qsizetype progressStep = readsFiles ? kProgressStepWithFileContent : kProgressStep;
    const OutcomeHandler childDone = [walk](const HashOutcome &outcome) { walk->childDidReport(outcome); };

    const QByteArray folderPath = nativePath();
    const std::optional<CounterpartFolders> counterparts = readsFiles
        ? std::optional<CounterpartFolders>(std::in_place, folderPath, qsizetype(m_relativePathStart))
        : std::nullopt;
    QList<TSFileHashCache::ListedFile> files;
    files.reserve(count);
    // Subfolders are walked on this thread and files are handed to the
    // hashing pools; nothing here waits for them, so the walk goes on to the
    // next folder while the files of this one are still being read.
    for (qsizetype index = 0; index < count; ++index) {
        if (index > 0 && index % progressStep == 0 && progressHandler)
            progressHandler(double(progressStep) / double(count));
        if (stop)
            break;
        const auto &child = children.at(index);
        if (!readsFiles && !child->isDirectory()) {
            walk->accumulator.addUnhashedChild(*child);
            continue;
        }
        walk->accumulator.childDidStart();
        // Files whose content is read are collected and handed over together.
        if (!child->isDirectory() && !child->isHashedByMetadataOnly()) {
            // A file followed through a link lies elsewhere and is read by its path.
            const bool inThisFolder = !child->m_resolvedPath && child->m_location->folderPath() == folderPath;
            const char *const name = child->m_location->name(child->m_nameOffset);
            if (inThisFolder && child->fileSize() > ReadWithoutLookingSize
                && !counterparts->mayHoldEqualFile(name, child->fileSize(), child->m_shouldFollowSymlink)) {
                walk->childDidReport(child->takeUnreadFileHash(granularity));
                continue;
            }
            TSFileSystemItemRep *const file = child.get();
            Walk *const folderWalk = walk.get();
            files.append({inThisFolder ? QByteArray() : child->nativePath(), inThisFolder ? name : nullptr,
                          child->fileSize(),
                          [folderWalk, file](quint64 hash, bool comparedBySizeOnly, const PLError &error) {
                              folderWalk->childDidReport(file->takeFileHash(folderWalk->granularity, *folderWalk->stop,
                                                                            hash, comparedBySizeOnly, error));
                          }});
            continue;
        }
        // A subfolder's walk goes to the enumeration pool when it has a free
        // thread, else this thread walks it; walks wait for nothing but a
        // slot of the file hash cache, so folders are examined many at once.
        if (child->isDirectory()) {
            const std::function<void()> subfolderWalk = [child, granularity, progressHandler, &stop, childDone] {
                child->hashItem(granularity, progressHandler, stop, childDone, true);
            };
            if (enumerationPool().tryStart(subfolderWalk))
                continue;
        }
        child->hashItem(granularity, progressHandler, stop, childDone, true);
    }
    if (!files.isEmpty())
        TSFileHashCache::sharedCache().contentHashesForListedFiles(folderPath, std::move(files), &stop,
                                                                   folderDescriptor);
    else if (folderDescriptor >= 0)
        ::close(folderDescriptor);
    walk->finishIfLast();
}

void TSFileSystemItemRep::calculateRootObjectHashWithGranularity(FileSystemItemRepHashGranularity granularity,
                                                                 const ProgressHandler &progressHandler,
                                                                 std::atomic<bool> &stop, const OutcomeHandler &done)
{
    const Contents children = contents().value_or(Contents());
    const double share = children.isEmpty() ? 0 : kRootProgressShare / double(children.size());
    const auto progressLock = std::make_shared<std::mutex>();
    const auto accumulator = std::make_shared<FolderHashAccumulator>();
    const auto childrenFinished = std::make_shared<std::binary_semaphore>(0);
    TSActivityCounter &activities = TSActivityCounter::sharedCounter();

    for (const auto &child : children) {
        if (stop)
            break;
        activities.beginTaskOfType(TSActivityTaskTypeFolderContentEnumeration);
        accumulator->childDidStart();
        std::shared_ptr<RootProgressShare> childShare;
        ProgressHandler childProgress;
        if (progressHandler) {
            childShare = std::make_shared<RootProgressShare>(progressHandler, progressLock, share);
            childProgress = [childShare](double progress) { childShare->report(progress); };
        }
        const OutcomeHandler childDone
            = [accumulator, childShare, childrenFinished, &stop](const HashOutcome &outcome) {
                  accumulator->addChildHash(outcome.error, outcome.compositeHash, outcome.fileSize,
                                            outcome.comparedBySizeOnly, outcome.leftUnread, stop);
                  if (childShare)
                      childShare->reportRemainder();
                  TSActivityCounter::sharedCounter().endTaskOfType(TSActivityTaskTypeFolderContentEnumeration);
                  if (accumulator->didFinish())
                      childrenFinished->release();
              };
        const std::function<void()> hashChild = [child, granularity, childProgress, &stop, childDone] {
            child->hashItem(granularity, childProgress, stop, childDone, true);
        };
        // A top-level folder goes to the enumeration pool when it has a free
        // thread, else this thread walks it: every root moves on by itself,
        // however many comparisons run at once. Walks hand out work and wait
        // for none of it, so a pool thread is soon free again.
        const bool walksTree
            = child->isDirectory() && granularity >= FileSystemItemRepHashGranularityIncludesDirectoryContent;
        if (walksTree && enumerationPool().tryStart(hashChild))
            continue;
        hashChild();
    }
    // The root's thread is the caller's, never a pool's: it may wait.
    if (!accumulator->didFinish())
        childrenFinished->acquire();
    storeFolderHash(granularity, *accumulator, stop, done);
}

bool TSFileSystemItemRep::holdsUnreadFileWorthReading() const
{
    // Only folders that left something unread are looked into.
    std::vector<const TSFileSystemItemRep *> folders;
    if (m_isDirectory && isContentLeftUnread())
        folders.push_back(this);
    while (!folders.empty()) {
        const TSFileSystemItemRep *folder = folders.back();
        folders.pop_back();
        const QByteArray folderPath = folder->nativePath();
        const CounterpartFolders counterparts(folderPath, qsizetype(folder->m_relativePathStart));
        for (const auto &child : folder->contents().value_or(Contents())) {
            if (!child->isContentLeftUnread())
                continue;
            if (child->m_isDirectory) {
                folders.push_back(child.get());
                continue;
            }
            if (counterparts.mayHoldEqualFile(child->m_location->name(child->m_nameOffset), child->fileSize(),
                                              child->m_shouldFollowSymlink))
                return true;
        }
    }
    return false;
}

// A folder's content hash is the sum of its children's mixed composites; its
// composite adds its metadata, taken with the size just found.
template <class Accumulator>
void TSFileSystemItemRep::storeFolderHash(FileSystemItemRepHashGranularity granularity, const Accumulator &accumulator,
                                          const std::atomic<bool> &stop, const OutcomeHandler &done)
{
    if (stop)
        return done({0, 0, TSHashNotComputed, false, errorOfStoppedWalk(accumulator.firstError())});
    const quint64 content = TSHashAvoidingNotComputed(accumulator.sum());
    m_fileSize = accumulator.size();
    const quint64 composite = compositeOf(calculateMetadataHashForDiffingWithGranularity(granularity), content);
    m_compositeHash = composite;
    m_contentOnlyHash = content;
    m_contentComparedBySizeOnly = accumulator.comparedBySizeOnly();
    m_contentLeftUnread = accumulator.leftUnread();
    done({content, composite, accumulator.size(), accumulator.comparedBySizeOnly(), PLError(),
          accumulator.leftUnread()});
}

// Marks of the kinds of item hashed by metadata alone, so that such an item
// never matches a file or folder of the same place and size.
static constexpr quint64 kLinkKind = 0x6c696e6b00000001ULL;
static constexpr quint64 kUnreadableKind = 0x756e726400000002ULL;
static constexpr quint64 kSpecialEntryKind = 0x7370656300000003ULL;

quint64
TSFileSystemItemRep::calculateMetadataHashForDiffingWithGranularity(FileSystemItemRepHashGranularity granularity) const
{
    quint64 hash = m_relativePathHash;
    if (m_isSymbolicLink || m_isAlias)
        return hash ^ TSHashMix(kLinkKind ^ m_contentOnlyHash);
    if (isSpecialEntry())
        return hash ^ TSHashMix(kSpecialEntryKind ^ m_contentOnlyHash);
    const quint64 size = fileSize();
    if (size != TSHashNotComputed)
        hash ^= size;
    // What cannot be read may differ in any byte: the item's own path (which
    // differs between the two sides) keeps it from ever matching the other
    // side's. Its size and kind still tell what is known.
    if (!m_isReadable)
        return hash ^ TSHashMix(kUnreadableKind ^ m_hash);
    if (m_isDirectory)
        return hash;
    const bool datesCount = granularity != FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;
    // A file written within a second of its creation has no date of its own
    // worth comparing: copies of it differ only by when they were made.
    const bool modifiedAfterCreation
        = !m_contentCreationDate.isValid() || m_contentCreationDate.msecsTo(m_contentModificationDate) >= 1000;
    if (datesCount && m_contentModificationDate.isValid() && modifiedAfterCreation)
        hash ^= TSHashMix(quint64(m_contentModificationDate.toMSecsSinceEpoch()));
    return hash;
}

quint64 TSFileSystemItemRep::compositeHash() const
{
    const quint64 stored = m_compositeHash;
    return stored != TSHashNotComputed ? stored : calculateMetadataHashForDiffingWithGranularity(granularity());
}
