/*
 * Turns files and folders into shared items, lists folder trees in parallel and tells how two
 * items differ. An item is made either singly by makeWithURL() or in bulk by listDirectory(); both
 * routes fill it in takeAttributes() before it enters the item cache, and reuse what the cache
 * already holds where they can. calculateContents() drives a ListingWalk, whose tasks call
 * listForWalk() on one folder after another and keep each result with setContents(). Listings read
 * the scan settings once at their start, and a change of those settings empties the caches.
 */
#include "TSFileSystemItemRep.h"

#include "TSAbstractOperation.h"
#include "TSCoreAdditions.h"
#include "TSDataType.h"
#include "TSFileAttributes.h"
#include "TSFileHashCache.h"
#include "TSFileSystemItemCache.h"
#include "TSFileSystemItemNotificationCenter.h"
#include "TSFinderNameOrder.h"
#include "TSFolderScanDefaults.h"
#include "TSIgnoredNameRegex.h"
#include "TSLargePageAllocator.h"
#include "TSSharedObjectLocks.h"
#include "VLObjectAdditions.h"
#include "VLRange.h"
#include "VLStringAdditions.h"

#include "TSRolePool.h"

#include <QDebug>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The class-wide scan settings, read from the user's settings on first use.
struct ScanSettings
{
    ScanSettings();

    // Guards the three fields below. The accessors copy a field out under it, so no caller holds a
    // reference into the settings.
    std::mutex mutex;
    bool scanHiddenFiles = false;
    QStringList ignoredNames;
    // Compiled from ignoredNames and replaced together with it under one lock. It may be the
    // shorter list, so the indexes of the two need not match.
    QList<std::shared_ptr<const TSIgnoredNameRegex>> ignoredNamesRegexes;
};

} // namespace

// A pattern that does not compile costs only itself: of three patterns with a bad second one, the
// first and third are returned, in that order.
static QList<std::shared_ptr<const TSIgnoredNameRegex>> constructIgnoredNameRegexes(const QStringList &ignoredNames)
{
    QList<std::shared_ptr<const TSIgnoredNameRegex>> regexes;
    for (const QString &pattern : ignoredNames) {
        PLError error;
        if (auto regex = TSIgnoredNameRegex::compile(pattern, &error)) {
            regexes.append(std::move(regex));
            continue;
        }
        qCritical().noquote() << QStringLiteral("Could not construct name regex from '%1': %2")
                                     .arg(pattern, error.localizedDescription());
    }
    return regexes;
}

// The last initializer reads the member ignoredNames, and members are initialized in the order of
// their declaration, so ignoredNames must stay declared before ignoredNamesRegexes.
ScanSettings::ScanSettings()
    : scanHiddenFiles(TSFolderScanUserDefault(TSFileSystemItemRepScanHiddenFilesKey, false).toBool())
    , ignoredNames(TSFolderScanUserDefault(TSFileSystemItemRepScanIgnoredFileNamesKey, QStringList()).toStringList())
    , ignoredNamesRegexes(constructIgnoredNameRegexes(ignoredNames))
{
}

// A function-local static is constructed once, on the first call, even when several threads make
// that call together.
static ScanSettings &scanSettings()
{
    static ScanSettings settings;
    return settings;
}

// Hashes and listings made under other settings, and hashes kept while their
// files were ignored (the ignore list suppresses their invalidation), must not
// outlive a change of the settings.
static void resetCachesAfterScanSettingsChange()
{
    // The setters store the new value before calling this, so a listing that begins after the
    // reset already follows the new rules.
    TSFileSystemItemRep::resetFileRepCache();
    TSFileHashCache::sharedCache().resetCache();
}

// A path without "/" is returned whole, because lastIndexOf() then gives -1 and the cut begins at
// 0.
static QByteArray lastPathComponent(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The slash itself is dropped: "/a/b.txt" gives "/a", and "/b.txt" gives an empty path.
static QByteArray parentPath(const QByteArray &path)
{
    return path.left(path.lastIndexOf('/'));
}

// The root folder already ends in "/", so its child is "/etc" and not "//etc".
static QByteArray childPath(const QByteArray &folder, const char *name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

static bool isASCII(QByteArrayView text)
{
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as smaller than 0x80.
    return std::all_of(text.cbegin(), text.cend(), [](char byte) { return uchar(byte) < 0x80; });
}

// Brings the different Unicode spellings of a name to one form, so that an "é" stored as one
// character and an "é" stored as "e" with a combining accent compare as equal.
static QString precomposed(QByteArrayView nativeText)
{
    // Most names are plain ASCII, which is its own precomposed form.
    if (isASCII(nativeText))
        return QString::fromLatin1(nativeText);
    return QFile::decodeName(nativeText.toByteArray()).normalized(QString::NormalizationForm_C);
}

// Tests a path that lies in three pieces without joining them. With the prefix "/a/b" and the
// pieces "/a/", "b" and "/c", the first piece uses up three bytes, the second the remaining "b",
// and the third compares nothing, so the result is true. A prefix longer than all pieces together
// leaves a rest and gives false.
static bool piecesStartWith(const std::array<QByteArrayView, 3> &pieces, QByteArrayView prefix)
{
    for (const QByteArrayView piece : pieces) {
        const qsizetype length = qMin(piece.size(), prefix.size());
        if (piece.first(length) != prefix.first(length))
            return false;
        prefix = prefix.sliced(length);
    }
    return prefix.isEmpty();
}

// Gives for a bare path what relativePath() gives for an item, so that ignored names can be tested
// before an item exists. With the base "/a", "/a/docs/x" becomes "/docs/x" and "/a" itself becomes
// "."; a path outside the base stays whole.
static QString relativePathOf(const QByteArray &path, const QByteArray &basePath)
{
    const QString relativePath = precomposed(path.startsWith(basePath) ? path.mid(basePath.size()) : path);
    return relativePath.isEmpty() ? QStringLiteral(".") : relativePath;
}

static bool matchesIgnoredName(const QString &relativePath,
                               const QList<std::shared_ptr<const TSIgnoredNameRegex>> &regexes)
{
    for (const auto &regex : regexes) {
        // A fresh error for each pattern, so that the failure of one is not logged again for the
        // next.
        PLError error;
        if (regex->isFoundIn(relativePath, &error))
            return true;
        // A pattern that cannot decide (out of time) skips nothing: showing an
        // entry too many is better than hiding one.
        if (!error.isNull())
            qCritical().noquote() << QStringLiteral("Could not match name regex '%1' against '%2': %3")
                                         .arg(regex->pattern(), relativePath, error.localizedDescription());
    }
    return false;
}

struct DirectoryCloser
{
    // closedir() also closes the descriptor that fdopendir() took over, so a listing must not
    // close that one itself.
    void operator()(DIR *directory) const { ::closedir(directory); }
};

static QString dateDescription(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("(null)");
    // The "+0000" is fixed text in the format and holds only because the date is converted to UTC
    // first.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
}

QString NSStringFromFileSystemItemRepHashGranularity(FileSystemItemRepHashGranularity granularity)
{
    switch (granularity) {
    case FileSystemItemRepHashGranularityUnknown:
        return QStringLiteral("Unknown");
    case FileSystemItemRepHashGranularityBasic:
        return QStringLiteral("Basic");
    case FileSystemItemRepHashGranularityIncludesDirectoryContent:
        return QStringLiteral("IncludesDirectoryContent");
    case FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent:
        return QStringLiteral("IncludesFileAndDirectoryContent");
    // The granularity is a plain integer type, so values beyond the four names can arrive here.
    default:
        return QString();
    }
}

bool TSFileSystemItemRep::scanHiddenFiles()
{
    ScanSettings &settings = scanSettings();
    std::lock_guard lock(settings.mutex);
    return settings.scanHiddenFiles;
}

void TSFileSystemItemRep::setScanHiddenFiles(bool scanHiddenFiles)
{
    // Setting the value already in force returns early and leaves the caches filled. Otherwise the
    // inner block ends the lock before the caches are emptied.
    ScanSettings &settings = scanSettings();
    {
        std::lock_guard lock(settings.mutex);
        if (settings.scanHiddenFiles == scanHiddenFiles)
            return;
        settings.scanHiddenFiles = scanHiddenFiles;
    }
    resetCachesAfterScanSettingsChange();
}

QStringList TSFileSystemItemRep::ignoredNames()
{
    ScanSettings &settings = scanSettings();
    std::lock_guard lock(settings.mutex);
    // The returned copy is made before the lock is released.
    return settings.ignoredNames;
}

void TSFileSystemItemRep::setIgnoredNames(const QStringList &ignoredNames)
{
    ScanSettings &settings = scanSettings();
    // Compiled before the lock is taken, so that readers of the settings do not wait for it. When
    // the list turns out to be unchanged, the result is dropped.
    auto regexes = constructIgnoredNameRegexes(ignoredNames);
    {
        std::lock_guard lock(settings.mutex);
        if (settings.ignoredNames == ignoredNames)
            return;
        settings.ignoredNames = ignoredNames;
        settings.ignoredNamesRegexes = std::move(regexes);
    }
    resetCachesAfterScanSettingsChange();
}

QList<std::shared_ptr<const TSIgnoredNameRegex>> TSFileSystemItemRep::ignoredNamesRegexes()
{
    ScanSettings &settings = scanSettings();
    std::lock_guard lock(settings.mutex);
    // The copied list shares ownership of the patterns, so a listing can go on using them after
    // setIgnoredNames() has replaced them.
    return settings.ignoredNamesRegexes;
}

TSFileSystemItemCache &TSFileSystemItemRep::cache()
{
    static TSFileSystemItemCache cache;
    return cache;
}

void TSFileSystemItemRep::invalidateCachedFileRepsForURL(const QUrl &url, bool isDirectory)
{
    cache().invalidateFileRepsForURL(url, isDirectory);
}

void TSFileSystemItemRep::invalidateCachedFolderItemForURL(const QUrl &url)
{
    cache().invalidateFolderItemForURL(url);
}

void TSFileSystemItemRep::clearCacheForFileRepsWithRootObjectURL(const QUrl &url)
{
    cache().clearCacheForFileRepsWithRootObjectURL(url);
}

void TSFileSystemItemRep::resetFileRepCache()
{
    cache().reset();
}

TSFileSystemItemNotificationCenter &TSFileSystemItemRep::fileSystemItemNotificationCenter()
{
    static TSFileSystemItemNotificationCenter center;
    return center;
}

std::shared_ptr<TSFileSystemItemRep> TSFileSystemItemRep::itemRepWithURL(const QUrl &url, const QUrl &baseURL,
                                                                         bool followSymlink, bool rootObject)
{
    // An item made earlier with another followSymlink is returned as it is.
    if (auto cached = cache().cachedFileSystemItemRepForURL(url, rootObject, baseURL))
        return cached;
    return makeWithURL(url, baseURL, followSymlink, rootObject);
}

std::shared_ptr<TSFileSystemItemRep> TSFileSystemItemRep::makeWithURL(const QUrl &url, const QUrl &baseURL,
                                                                      bool followSymlink, bool rootObject)
{
    if (url.isEmpty())
        return nullptr;
    // allocate_shared needs a public constructor; the private MakeKey argument still keeps code
    // outside the class from making items.
    const auto item = std::allocate_shared<TSFileSystemItemRep>(TSLargePageAllocator<TSFileSystemItemRep>(), MakeKey());
    const QByteArray path = TSNativePathOfFileURL(url);
    quint32 nameOffset = 0;
    // A statement of its own, because it fills nameOffset, which the next call passes by value;
    // the order in which arguments are evaluated is not fixed.
    auto location = TSFolderEntryNames::forPath(path, &nameOffset);
    item->takeAttributes(std::move(location), nameOffset, TSNativePathOfFileURL(baseURL), TSFileAttributes::read(path),
                         baseURL, followSymlink, rootObject);
    // Announced here and not while the item is being constructed: shared_from_this() works only
    // once a shared pointer owns the item.
    if (item->m_resolvedPath)
        item->announceResolvedSymbolicLink();
    // Entered last, so that other threads find the item in the cache only with its fields set.
    cache().addFileSystemItemRep(item, baseURL);
    return item;
}

// Not yet cached: the listing files its new items together.
std::shared_ptr<TSFileSystemItemRep>
TSFileSystemItemRep::makeListedChild(const std::shared_ptr<const TSFolderEntryNames> &names, quint32 nameOffset,
                                     const QByteArray &basePath, std::optional<TSFileAttributes> attributes) const
{
    const auto item = std::allocate_shared<TSFileSystemItemRep>(TSLargePageAllocator<TSFileSystemItemRep>(), MakeKey());
    // A child takes over the base URL and the follow flag of its folder and is never a root. The
    // base path comes from the caller, which works it out once per listing.
    item->takeAttributes(names, nameOffset, basePath, std::move(attributes), m_baseURL, m_shouldFollowSymlink, false);
    if (item->m_resolvedPath)
        item->announceResolvedSymbolicLink();
    return item;
}

void TSFileSystemItemRep::announceResolvedSymbolicLink()
{
    // The original URL is the link's own place and url() the file it leads to; they differ because
    // m_resolvedPath is set by now.
    const QVariantMap userInfo = {{TSFileSystemItemBaseURLKey, m_baseURL},
                                  {TSFileSystemItemOriginalURLKey, TSFileURLWithNativePath(locationPath())},
                                  {TSFileSystemItemResolvedURLKey, url()},
                                  {TSFileSystemItemIsDirectoryKey, m_isDirectory}};
    fileSystemItemNotificationCenter().postNotificationName(TSFileSystemItemDidResolveSymbolicLink, shared_from_this(),
                                                            userInfo);
}

// A symbolic link is followed only to a file of the same name in another
// folder; the item then stands for that file. Its relative path stays the
// link's, which is where it sits in the compared tree.
void TSFileSystemItemRep::takeAttributes(std::shared_ptr<const TSFolderEntryNames> location, quint32 nameOffset,
                                         const QByteArray &basePath, std::optional<TSFileAttributes> attributes,
                                         const QUrl &baseURL, bool followSymlink, bool rootObject)
{
    m_baseURL = baseURL;
    m_shouldFollowSymlink = followSymlink;
    m_rootObject = rootObject;
    m_location = std::move(location);
    m_nameOffset = nameOffset;
    // The hashes are read from the path's pieces: a listing builds no path per entry.
    const std::array<QByteArrayView, 3> pieces = m_location->pathPieces(nameOffset);
    // With the base "/a" and the path "/a/b.txt" this is 2, so the relative path is "/b.txt". A
    // path that does not start with the base is taken whole, from 0.
    m_relativePathStart = piecesStartWith(pieces, basePath) ? quint32(basePath.size()) : 0;
    // Made straight from an ASCII path, which is the common case and its own precomposed form.
    qsizetype skipped = m_relativePathStart;
    qsizetype relativeSize = 0;
    bool relativeIsASCII = true;
    // Carried from piece to piece, so that the result covers the relative path as if it were one
    // string.
    quint64 relativeHash = TSFNVOffsetBasis;
    for (const QByteArrayView piece : pieces) {
        // Cuts the base off the front, across pieces if need be. With a start of 2 and the pieces
        // "/a/", "b.txt" and "", the first contributes "/", the second all of "b.txt" and the last
        // nothing, which makes a size of 6.
        const QByteArrayView relative = piece.sliced(qMin(skipped, piece.size()));
        skipped -= piece.size() - relative.size();
        relativeSize += relative.size();
        relativeIsASCII = relativeIsASCII && isASCII(relative);
        relativeHash = TSLatin1StringHash(relative, relativeHash);
    }
    // An empty rest is the base folder itself and is hashed as "."; a path with other than ASCII
    // bytes is hashed in its precomposed form. Both need the string built after all.
    m_relativePathHash = relativeSize > 0 && relativeIsASCII ? relativeHash : TSStringHash(relativePath());

    quint64 pathHash = m_location->pathHash(nameOffset);
    m_isSymbolicLink = attributes && attributes->isSymbolicLink;
    if (followSymlink && m_isSymbolicLink) {
        const QByteArray path = locationPath();
        // With a null buffer realpath() allocates the result, which free() must release. It
        // returns null for a link that leads nowhere or in a circle; the item then remains a
        // symbolic link.
        const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.constData(), nullptr), &std::free);
        const QByteArray resolvedPath = resolved ? QByteArray(resolved.get()) : QByteArray();
        const std::optional<TSFileAttributes> resolvedAttributes
            = resolved ? TSFileAttributes::read(resolvedPath) : std::nullopt;
        // A link to a directory is not followed. Of links to files, "/a/x.txt" leading to
        // "/b/x.txt" is followed, while one leading to "/b/y.txt" or staying within "/a" is not.
        const bool resolvedIsDirectory = resolvedAttributes && resolvedAttributes->isDirectory;
        if (resolved && !resolvedIsDirectory && lastPathComponent(resolvedPath) == lastPathComponent(path)
            && parentPath(resolvedPath) != parentPath(path)) {
            // nativePath() returns the resolved path from now on, and nativePathHash() must be the
            // hash of that same path.
            pathHash = TSBytesHash(resolvedPath);
            attributes = resolvedAttributes;
            m_isSymbolicLink = false;
            m_resolvedPath = std::make_shared<const QByteArray>(resolvedPath);
        }
    }

    // Without attributes the defaults stand: a file that is not readable, with no dates and its
    // size not computed. isHashedByMetadataOnly() is then true for it.
    if (attributes) {
        m_contentCreationDate = attributes->creationDate;
        m_contentModificationDate = attributes->modificationDate;
        m_isDirectory = attributes->isDirectory;
        m_isReadable = attributes->isReadable;
        // Only the type bits survive the shift and fit a byte: S_IFIFO (0x1000) becomes 1 and
        // S_IFSOCK (0xC000) becomes 12. specialEntryType() shifts them back.
        m_specialEntryType = attributes->specialEntryKind ? quint8(attributes->fileType >> kFileTypeShift) : 0;
        // A folder's size stays "not computed" here, since it is a sum that hashing finds.
        if (!m_isDirectory)
            m_fileSize = attributes->fileSize;
        // What a link holds is its content: two links are the same when they say the same.
        if (m_isSymbolicLink)
            m_contentOnlyHash = TSHashAvoidingNotComputed(attributes->symbolicLinkTargetHash);
        // A pipe, socket or device is never opened: what it gives is not a
        // content, and opening one may fail or wait. A device is the same as
        // another of its number; what passes through a pipe or socket cannot
        // be known, so its hash carries its own path and, as with diff, never
        // equals the other side's.
        if (isSpecialEntry()) {
            const bool isDevice = S_ISCHR(attributes->fileType) || S_ISBLK(attributes->fileType);
            m_contentOnlyHash = TSHashAvoidingNotComputed(attributes->specialEntryKind ^ (isDevice ? 0 : pathHash));
        }
    }
    // The root test comes first, so that the many listed children do not each build a URL. It has
    // to follow the link handling above, because url() depends on m_resolvedPath.
    m_filePackage = rootObject && filePackageCheck(url());
    // The flags are mixed in with XOR so that nativePathHash() can take them out again; a root
    // directory has its path hash XOR 5. This relies on both flags staying as they are once the
    // item is made.
    m_hash = pathHash ^ (m_isDirectory ? 4 : 0) ^ (rootObject ? 1 : 0);
}

QByteArray TSFileSystemItemRep::nativePath() const
{
    return m_resolvedPath ? *m_resolvedPath : locationPath();
}

quint64 TSFileSystemItemRep::nativeFolderHash() const
{
    if (!m_resolvedPath)
        return m_location->folderHash();
    const QByteArrayView path(*m_resolvedPath);
    // The slash is included: for "/b/x.txt" this hashes "/b/". A followed link lies in another
    // folder than the one it was listed in, so the location's own folder hash would not fit.
    return TSBytesHash(path.first(path.lastIndexOf('/') + 1));
}

QUrl TSFileSystemItemRep::url() const
{
    return TSFileURLWithNativePath(nativePath());
}

QString TSFileSystemItemRep::relativePath() const
{
    // Built from the place in the tree and not from nativePath(), so a followed link keeps the
    // relative path of the link.
    const QString relativePath = precomposed(locationPath().mid(m_relativePathStart));
    return relativePath.isEmpty() ? QStringLiteral(".") : relativePath;
}

QByteArray TSFileSystemItemRep::nativeFileName() const
{
    return m_resolvedPath ? lastPathComponent(*m_resolvedPath) : QByteArray(m_location->name(m_nameOffset));
}

QString TSFileSystemItemRep::fileName() const
{
    // A listed name is read where the listing keeps it, without a copy.
    return m_resolvedPath ? precomposed(nativeFileName()) : precomposed(m_location->name(m_nameOffset));
}

bool TSFileSystemItemRep::filePackageCheck(const QUrl &url)
{
    // Every component is looked at, so an item inside a bundle counts too: "/opt/Foo.app/Contents"
    // passes. A component that is just ".app" has 4 characters and does not.
    const QStringList components = url.path().split(QLatin1Char('/'));
    return std::any_of(components.cbegin(), components.cend(), [](const QString &component) {
        return component.size() > 4 && component.endsWith(QLatin1String(".app"), Qt::CaseInsensitive);
    });
}

std::shared_ptr<TSFileSystemItemRep> TSFileSystemItemRep::copy() const
{
    // The fields are copied one by one, so a new member has to be added below as well. The block
    // of names is shared with the original, not duplicated.
    const auto item = std::allocate_shared<TSFileSystemItemRep>(TSLargePageAllocator<TSFileSystemItemRep>(), MakeKey());
    item->m_baseURL = m_baseURL;
    item->m_location = m_location;
    item->m_nameOffset = m_nameOffset;
    item->m_relativePathStart = m_relativePathStart;
    item->m_resolvedPath = m_resolvedPath;
    item->m_relativePathHash = m_relativePathHash;
    item->m_contentCreationDate = m_contentCreationDate;
    item->m_contentModificationDate = m_contentModificationDate;
    item->m_hash = m_hash;
    item->m_isAlias = m_isAlias;
    item->m_isSymbolicLink = m_isSymbolicLink;
    item->m_isReadable = m_isReadable;
    item->m_shouldFollowSymlink = m_shouldFollowSymlink;
    item->m_isDirectory = m_isDirectory;
    item->m_isPackage = m_isPackage;
    item->m_rootObject = m_rootObject;
    item->m_filePackage = m_filePackage;
    item->m_specialEntryType = m_specialEntryType;
    // Atomics cannot be copied, so each value is loaded and stored on its own; the copy is not one
    // snapshot if a hash runs meanwhile.
    item->m_compositeHash = m_compositeHash.load();
    item->m_contentOnlyHash = m_contentOnlyHash.load();
    item->m_fileSize = m_fileSize.load();
    item->m_granularity = m_granularity.load();
    item->m_numberOfIgnoredContentItems = m_numberOfIgnoredContentItems.load();
    item->m_contentComparedBySizeOnly = m_contentComparedBySizeOnly.load();
    item->m_contentLeftUnread = m_contentLeftUnread.load();
    // contents() has released the item's lock before the children are copied, so the recursion
    // holds no lock. The name order is not carried over; the copy sorts anew when asked.
    if (const std::optional<Contents> children = contents()) {
        Contents copies;
        for (const auto &child : *children)
            copies.append(child->copy());
        item->setContents(copies);
    }
    return item;
}

QString TSFileSystemItemRep::representedDataType() const
{
    return TSDataTypeTSFileSystemItemRep;
}

// One listing of a tree. Each folder is listed by one task of the listing
// pool, which starts a task for every folder in it but one, and goes on with
// that one itself; the tasks wait for nothing, so the calling thread (never
// one of the pool's) just waits until no task is left. Many folders are
// listed at once, and both sides of a comparison walk their trees in parallel.
struct TSFileSystemItemRep::ListingWalk : std::enable_shared_from_this<ListingWalk>
{
    explicit ListingWalk(FileSystemItemRepHashGranularity granularity)
        : granularity(granularity)
    {
    }

    void start(std::shared_ptr<TSFileSystemItemRep> folder)
    {
        {
            // Counted before the task is queued. The task that calls this is itself still counted,
            // so pending cannot reach 0 while a folder waits to be listed. A folder with three
            // subfolders raises it from 1 to 3 and goes on with the remaining one itself.
            std::lock_guard lock(mutex);
            ++pending;
        }
        // The task holds the walk by shared pointer: the waiting thread may wake and let go of it
        // while the last task is still leaving walk().
        listingPool().start(
            [walk = shared_from_this(), folder = std::move(folder)]() mutable { walk->walk(std::move(folder)); });
    }

    void walk(std::shared_ptr<TSFileSystemItemRep> folder)
    {
        // A loop and not a recursion, so a deep chain of folders does not use up the stack.
        while (folder)
            folder = folder->listForWalk(*this);
        std::lock_guard lock(mutex);
        if (--pending == 0)
            finished.notify_all();
    }

    void waitUntilDone()
    {
        std::unique_lock lock(mutex);
        // The condition is checked before waiting, so a walk that the calling thread finished
        // alone returns at once, although its notification has already passed.
        finished.wait(lock, [this] { return pending == 0; });
    }

    static TSRolePool &listingPool()
    {
        // One pool shared by all walks, with as many threads as the machine runs well at once.
        static TSRolePool pool(QStringLiteral("TSFileSystemItemRep.listingQueue"), QThread::idealThreadCount());
        return pool;
    }

    const FileSystemItemRepHashGranularity granularity;
    std::mutex mutex;
    std::condition_variable finished;
    // Tasks queued or running, including the calling thread's own share. Guarded by mutex.
    int pending = 0;
};

void TSFileSystemItemRep::calculateContents(FileSystemItemRepHashGranularity granularity)
{
    if (!m_isDirectory) {
        setContents(std::nullopt);
        return;
    }
    const auto walk = std::make_shared<ListingWalk>(granularity);
    {
        // walk() takes one off pending when it ends, so the calling thread counts itself first, as
        // start() does for a pooled task. Without this the count would fall below zero.
        std::lock_guard lock(walk->mutex);
        ++walk->pending;
    }
    walk->walk(shared_from_this());
    walk->waitUntilDone();
}

// A listed folder has its children list themselves again; an unlisted one is
// listed, and below "Basic" that is all. Returns the folder this task goes on with.
std::shared_ptr<TSFileSystemItemRep> TSFileSystemItemRep::listForWalk(ListingWalk &walk)
{
    std::optional<Contents> children = contents();
    if (!children) {
        listUnlistedDirectory();
        children = contents();
        // Calling calculateContents() twice at "Basic" therefore goes one level deeper: the first
        // call lists the folder and stops here, the second finds it listed and lists its
        // subfolders. Above "Basic" a single call continues down to the leaves.
        if (!children || walk.granularity <= FileSystemItemRepHashGranularityBasic)
            return nullptr;
    }
    // The first subfolder stays with this task and only the others go to the pool, which saves a
    // queued task per folder.
    std::shared_ptr<TSFileSystemItemRep> next;
    for (const auto &child : std::as_const(*children)) {
        if (!child->m_isDirectory)
            child->setContents(std::nullopt);
        else if (!next)
            next = child;
        else
            walk.start(child);
    }
    return next;
}

void TSFileSystemItemRep::listUnlistedDirectory(int *folderDescriptor)
{
    // *folderDescriptor is left untouched in this case, so the caller has to set it to -1
    // beforehand.
    if (contents())
        return;
    quint64 ignoredCount = 0;
    setContents(listDirectory(&ignoredCount, folderDescriptor));
    m_numberOfIgnoredContentItems = ignoredCount;
}

TSFileSystemItemRep::Contents
TSFileSystemItemRep::recreateDirectoryContentsForGranularity(FileSystemItemRepHashGranularity granularity,
                                                             quint64 *numberOfIgnoredContentItems)
{
    // The new list is only returned: neither this item's contents nor its ignored count change.
    // The children may still be cached items that others share.
    const Contents children = listDirectory(numberOfIgnoredContentItems);
    if (granularity > FileSystemItemRepHashGranularityBasic) {
        // Each call waits for its own walk, so the subtrees follow one another while the folders
        // within each are listed in parallel.
        for (const auto &child : children)
            child->calculateContents(granularity);
    }
    return children;
}

TSFileSystemItemRep::Contents TSFileSystemItemRep::listDirectory(quint64 *numberOfIgnoredContentItems,
                                                                 int *folderDescriptor) const
{
    const QByteArray path = nativePath();
    const QByteArray basePath = TSNativePathOfFileURL(m_baseURL);
    // Read once, so that all entries of this listing are judged by the same rules even if the
    // settings change meanwhile.
    const bool scansHiddenFiles = scanHiddenFiles();
    const auto regexes = ignoredNamesRegexes();
    TSFileHashCache &hashCache = TSFileHashCache::sharedCache();
    // Nothing of this folder can be on an empty ignore list, which is the usual case.
    const bool mayBeIgnored = !hashCache.isIgnoreListEmpty();

    quint64 ignoredCount = 0;
    // Entries are examined relative to the open folder, so that each costs
    // one look-up of its own name rather than a walk of its whole path; the
    // item cache is asked and filled once for the whole folder.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // When the folder cannot be opened, directory stays null, the loop below reads nothing and the
    // result is an empty list.
    const std::unique_ptr<DIR, DirectoryCloser> directory(descriptor >= 0 ? ::fdopendir(descriptor) : nullptr);
    // fdopendir() owns the descriptor only when it succeeds; after a failure it still has to be
    // closed here.
    if (descriptor >= 0 && !directory)
        ::close(descriptor);
    // One block holds the names of the whole folder, and each item made below keeps it alive
    // through its shared pointer.
    const auto names = std::make_shared<TSFolderEntryNames>(path);
    std::vector<quint32> nameOffsets;
    while (const dirent *entry = directory ? ::readdir(directory.get()) : nullptr) {
        const char *name = entry->d_name;
        // Must come before the test for hidden names, which would otherwise count both of these as
        // ignored entries.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (name[0] == '.' && !scansHiddenFiles) {
            hashCache.addToIgnoreList(childPath(path, name));
            ++ignoredCount;
            continue;
        }
        // An entry skipped by an earlier listing may be wanted now. If a pattern still matches, it
        // is put back on the list below.
        if (mayBeIgnored)
            hashCache.removeFromIgnoreList(childPath(path, name));
        // The path is built only if there are patterns. For the base "/b" a pattern sees
        // "/docs/a.tmp" and not just "a.tmp", so it can also match on the folders above the entry.
        if (!regexes.isEmpty() && matchesIgnoredName(relativePathOf(childPath(path, name), basePath), regexes)) {
            hashCache.addToIgnoreList(childPath(path, name));
            ++ignoredCount;
            continue;
        }
        nameOffsets.push_back(names->append(name));
    }
    names->squeeze();

    const auto count = qsizetype(nameOffsets.size());
    const bool cached = !m_baseURL.isEmpty();
    // Without a base URL the list starts as null pointers, so that every entry counts as not found
    // and is made below.
    Contents children
        = cached ? cache().cachedFileSystemItemRepsForNames(*names, nameOffsets, basePath) : Contents(count);
    Contents made;
    made.reserve(count);
    // The entries not found in the cache are examined together.
    std::vector<qsizetype> unmade;
    std::vector<const char *> unmadeNames;
    for (qsizetype i = 0; i < count; ++i) {
        if (children.at(i))
            continue;
        unmade.push_back(i);
        // These pointers lead into the block of names, so they are taken only now that no more
        // names are appended.
        unmadeNames.push_back(names->name(nameOffsets[size_t(i)]));
    }
    // Valid as long as directory is open, which is until this method returns. If it is -1, no
    // names were read and there is nothing to look up.
    const int folder = directory ? ::dirfd(directory.get()) : -1;
    std::vector<std::optional<TSFileAttributes>> attributes = TSFileAttributes::readAt(folder, unmadeNames);
    for (size_t i = 0; i < unmade.size(); ++i) {
        // If only the second of three entries was cached, unmade holds 0 and 2, and attributes[1]
        // belongs to entry 2. Filling the gaps by index keeps the order of the directory.
        const qsizetype index = unmade[i];
        children[index] = makeListedChild(names, nameOffsets[size_t(index)], basePath, std::move(attributes[i]));
        made.append(children.at(index));
    }
    if (cached) {
        cache().addFileSystemItemReps(made, basePath);
    } else {
        for (const auto &item : std::as_const(made))
            cache().addFileSystemItemRep(item, m_baseURL);
    }
    if (numberOfIgnoredContentItems)
        *numberOfIgnoredContentItems = ignoredCount;
    // A duplicate costs no look-up of the folder's path, as opening it again would.
    if (folderDescriptor)
        *folderDescriptor = directory ? ::fcntl(::dirfd(directory.get()), F_DUPFD_CLOEXEC, 0) : -1;
    return children;
}

std::optional<TSFileSystemItemRep::Contents> TSFileSystemItemRep::contents() const
{
    std::lock_guard lock(TSSharedLockForObject(this));
    if (!m_listing)
        return std::nullopt;
    // The caller gets its own list and can go through it without the lock, even while
    // setContents() puts another in place.
    return m_listing->contents;
}

void TSFileSystemItemRep::setContents(const std::optional<Contents> &contents)
{
    // Declared before the lock and so destroyed after it. After the swap it holds the old listing,
    // whose release may take a whole subtree with it. The new listing starts without a name order,
    // which drops the one made for the old contents.
    std::unique_ptr<Listing> listing = contents ? std::make_unique<Listing>(Listing{*contents, {}}) : nullptr;
    std::lock_guard lock(TSSharedLockForObject(this));
    // The old listing goes when the lock is released, not while it is held.
    m_listing.swap(listing);
}

std::optional<TSFileSystemItemRep::Contents> TSFileSystemItemRep::nameSortedContentsAscending() const
{
    std::lock_guard lock(TSSharedLockForObject(this));
    if (!m_listing)
        return std::nullopt;
    // Sorted under the lock, so that two callers do not both do the work. That is possible because
    // fileName() takes no item's lock.
    if (!m_listing->nameSorted) {
        const Contents &contents = m_listing->contents;
        QList<QString> names;
        names.reserve(contents.size());
        for (const auto &item : contents)
            names.append(item->fileName());
        Contents sorted;
        sorted.reserve(contents.size());
        // The sort yields positions, not names: for the entries "b", "a" it gives 1, 0, and the
        // items are picked in that order.
        for (const qsizetype index : TSFinderNameOrder(std::move(names)).sortedIndexes())
            sorted.append(contents.at(index));
        m_listing->nameSorted = std::move(sorted);
    }
    return m_listing->nameSorted;
}

TSFileSystemItemRep::Contents TSFileSystemItemRep::flatContents() const
{
    Contents flat;
    Contents level = contents().value_or(Contents());
    while (!level.isEmpty()) {
        // For a folder holding "a" and "b", with "x" inside "a", the levels are a, b and then x.
        // The loop ends at the first level without any items.
        flat.append(level);
        Contents next;
        for (const auto &item : std::as_const(level))
            next.append(item->contents().value_or(Contents()));
        level = std::move(next);
    }
    return flat;
}

quint64 TSFileSystemItemRep::totalIgnoredContentItemsCount() const
{
    // Only listed folders count entries they skipped: the walk visits those
    // alone, without a list of every item of the tree.
    quint64 count = 0;
    // Starts with this item, so its own skipped entries count too. The order of the visits does
    // not matter for a sum.
    std::vector<const TSFileSystemItemRep *> folders{this};
    while (!folders.empty()) {
        const TSFileSystemItemRep *folder = folders.back();
        folders.pop_back();
        count += folder->numberOfIgnoredContentItems();
        const std::optional<Contents> children = folder->contents();
        for (const auto &child : children.value_or(Contents())) {
            if (child->m_isDirectory)
                folders.push_back(child.get());
        }
    }
    return count;
}

quint8 TSFileSystemItemRep::compareWithFileSystemItemRep(const TSFileSystemItemRep *other) const
{
    if (!other)
        return 0;
    quint8 flags = 0;
    // Listed names are compared where the listings keep them, without copies.
    const auto nameBytes = [](const TSFileSystemItemRep &item) {
        if (item.m_resolvedPath)
            return item.nativeFileName();
        const char *name = item.m_location->name(item.m_nameOffset);
        // Points into the listing's block without a copy, so it is good only while the item keeps
        // that block; the comparison below needs it no longer than that.
        return QByteArray::fromRawData(name, qsizetype(std::strlen(name)));
    };
    // Equal bytes settle the matter cheaply. Only when they differ are the precomposed names
    // built, so that two spellings of the same accented name raise no flag.
    if (nameBytes(*this) != nameBytes(*other) && fileName() != other->fileName())
        flags |= TSFileSystemItemDifferenceFileName;
    if (m_contentModificationDate != other->m_contentModificationDate)
        flags |= TSFileSystemItemDifferenceModificationDate;
    if (fileSize() != other->fileSize())
        flags |= TSFileSystemItemDifferenceFileSize;
    // Two hashes that are both not computed are equal, so the flag says something about the
    // content only after both items were hashed.
    if (contentOnlyHash() != other->contentOnlyHash())
        flags |= TSFileSystemItemDifferenceContent;
    // Set in addition to the date flag: an item that differs only by a later date gives 0x04 |
    // 0x20 = 0x24, and seen from the other side 0x04.
    if (m_contentModificationDate > other->m_contentModificationDate)
        flags |= TSFileSystemItemDifferenceNewer;
    return flags;
}

bool TSFileSystemItemRep::isEqual(const TSDataRep *object) const
{
    if (object == this)
        return true;
    // The cast gives null for a null object as well as for another kind of data, and both compare
    // as unequal.
    const auto *other = dynamic_cast<const TSFileSystemItemRep *>(object);
    return other && isEqualToFileSystemRep(*other);
}

bool TSFileSystemItemRep::isEqualToFileSystemRep(const TSFileSystemItemRep &other) const
{
    // The flags come first because each nativePath() may have to build its path.
    return m_isDirectory == other.m_isDirectory && m_rootObject == other.m_rootObject
        && nativePath() == other.nativePath();
}

QString TSFileSystemItemRep::description() const
{
    // The last value printed is worked out anew from the metadata at the current granularity, so
    // it can differ from a stored compositeHash().
    const QString path = relativePath();
    return QStringLiteral("<%1: 0x%2 path:'%3', isDir:%4, FileSize:%5, Modified:%6, Granularity:%7, Hash:0x%8 "
                          "HashForDiffing:0x%9>")
        .arg(TSClassName(typeid(*this)))
        .arg(quintptr(this), 0, 16)
        .arg(path, VLStringFromBOOL(m_isDirectory))
        .arg(fileSize())
        .arg(dateDescription(m_contentModificationDate), NSStringFromFileSystemItemRepHashGranularity(granularity()))
        .arg(m_hash, 0, 16)
        .arg(calculateMetadataHashForDiffingWithGranularity(granularity()), 0, 16);
}

QString TSFileSystemItemRep::shortDescription() const
{
    // Like description(), but with a short logging ID in place of the address and without the
    // modification date.
    const QString path = relativePath();
    return QStringLiteral("<%1 %2 path:'%3' isDir:%4 FileSize:%5 Granularity:%6 hash:0x%7 hashForDiff:0x%8>")
        .arg(TSClassName(typeid(*this)), VL_shortLoggingID(this), path, VLStringFromBOOL(m_isDirectory))
        .arg(fileSize())
        .arg(NSStringFromFileSystemItemRepHashGranularity(granularity()))
        .arg(m_hash, 0, 16)
        .arg(calculateMetadataHashForDiffingWithGranularity(granularity()), 0, 16);
}
