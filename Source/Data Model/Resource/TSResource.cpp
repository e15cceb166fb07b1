/*
 * Builds resources from local file URLs and keeps their location, type, names and repository in
 * step with what happens on disk. The factories construct an object first and then run
 * initWithURL(), which sets the shown and the read URL, takes a bookmark and can queue a type
 * detection whose result UTI() waits for and settles once. File events arrive as marks:
 * scheduleUpdate() starts a timer, update() takes the marks, and updatePath() follows the
 * bookmark, or makes a new one, before it reports to TSResourceManager. The application's own
 * saves are bracketed by willWriteToURL() and didWriteToURL(). The remaining code copies the file
 * and supplies menu entries, clipboard text and save panel proposals.
 */
#include "TSResource.h"

#include "NSErrorTSAdditions.h"
#include "NSURLGRNLAdditions.h"
#include "PLFileBookmark.h"
#include "PLFileSystemWatcher.h"
#include "PLPrivateTemporaryDirectory.h"
#include "PLUserDefaults.h"
#include "TSCLIFileName.h"
#include "TSFileUTIFetchTask.h"
#include "TSLAnalytics.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSResourceManager.h"
#include "TSResourceTypeKeys.h"
#include "UTType.h"
#include "VLMainThread.h"
#include "VLObjectAdditions.h"
#include "VLOperationQueue.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <mutex>

// Called by each constructor, but only the first call registers. It has to come before the
// constructor reads the key, or the read would miss the default.
static void registerResourceDefaults()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    PLUserDefaults::standardUserDefaults().registerDefaults(
        {{TSLInterpretUnknownFilesAsTextKey, TSLInterpretUnknownFilesAsTextDefault}});
}

std::shared_ptr<TSResource> TSResource::resourceWithURL(const QUrl &url, TSOriginValue origin,
                                                        const QString &displayNameValue)
{
    return makeResource(url, true, origin, displayNameValue);
}

std::shared_ptr<TSResource> TSResource::makeResource(const QUrl &url, bool fetchUTI, TSOriginValue origin,
                                                     const QString &displayNameValue)
{
    // The protected constructor is out of reach of std::make_shared, hence the plain new. The
    // set-up runs after construction because it calls virtual methods, which inside the
    // constructor would not reach a subclass's overrides.
    return initialised(std::shared_ptr<TSResource>(new TSResource), url, fetchUTI, origin, displayNameValue);
}

TSResource::TSResource()
{
    registerResourceDefaults();
    // A snapshot for threads other than the main one; see interpretUnknownFilesAsText().
    m_interpretUnknownFilesAsTextAtCreation
        = PLUserDefaults::standardUserDefaults().boolForKey(TSLInterpretUnknownFilesAsTextKey);
}

// Defined here, where PLFileBookmark is a complete type; the header only declares it, and
// std::unique_ptr needs the full type to delete it.
TSResource::~TSResource() = default;

// A missing file does not make this fail: the bookmark step marks the resource as deleted and the
// result is still true. Only an empty or non-local URL is refused, before any member is set.
bool TSResource::initWithURL(const QUrl &url, bool fetchUTI, TSOriginValue origin, const QString &displayNameValue)
{
    if (url.isEmpty() || !url.isLocalFile())
        return false;
    // Files in a cloud drive are local files here: there is nothing to download first.
    const QUrl pathURL = QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
    // The alias of a name Qt cannot reach lies in a private folder: the
    // file is shown where it lies.
    const QString aliasTarget = TSCLIFileName::isAlias(pathURL.toLocalFile())
        ? TSCLIFileName::readableTargetOfAlias(pathURL.toLocalFile())
        : QString();
    // The shown URL keeps a symbolic link while the read URL follows it. With /a/link.txt pointing
    // to /b/real.txt, the user sees /a/link.txt and the data comes from /b/real.txt.
    m_displayURL = aliasTarget.isEmpty() ? pathURL : QUrl::fromLocalFile(aliasTarget);
    m_dataURL = sanitizeDataURL(pathURL);
    m_origin = origin;
    resetBookmarkFromFileURL(m_dataURL);
    if (!displayNameValue.isEmpty())
        m_displayName = displayNameValue;
    if (fetchUTI)
        startUTIFetchOperation();
    return true;
}

// The queue is made on first use and released from its owner, so no static destructor ever deletes
// it while its threads may still run.
VLOperationQueue &TSResource::UTIFetchQueue()
{
    static VLOperationQueue *queue = [] {
        VLOperationQueue *made = VLOperationQueue::concurrentQueue().release();
        made->setName(UTIFetchQueueName());
        return made;
    }();
    return *queue;
}

// The fetches read Qt's type database and our type tables, which are torn
// down with the process's statics once main returns; the queue's threads are
// not. So every fetch ends while the application object is being destroyed,
// before any of that goes. The queue itself stays for a later application,
// which registers the drain again.
static std::mutex UTIFetchDrainMutex;
// Guarded by UTIFetchDrainMutex; true while finishUTIFetches() is registered with Qt and has not
// yet run.
static bool UTIFetchDrainRegistered = false;

static void finishUTIFetches()
{
    {
        // The lock covers only the flag. Held during the wait below, it would block any thread
        // that starts a fetch meanwhile until the queue was empty.
        std::lock_guard lock(UTIFetchDrainMutex);
        UTIFetchDrainRegistered = false;
    }
    TSResource::UTIFetchQueue().waitUntilAllOperationsAreFinished();
}

static void drainUTIFetchesWhenTheApplicationEnds()
{
    std::lock_guard lock(UTIFetchDrainMutex);
    if (UTIFetchDrainRegistered)
        return;
    UTIFetchDrainRegistered = true;
    // Qt runs this routine from the destructor of the application object and then forgets it,
    // which is why finishUTIFetches() lowers the flag for the next application.
    qAddPostRoutine(finishUTIFetches);
}

// The drain is registered before the task is queued, so no fetch runs without it. The task is
// stored before it is queued too, so UTI() can find and await it. A type that UTI() has already
// settled is not replaced by a later fetch.
void TSResource::startUTIFetchOperation()
{
    drainUTIFetchesWhenTheApplicationEnds();
    auto operation = std::make_shared<TSFileUTIFetchTask>(dataURL());
    {
        std::lock_guard lock(m_UTIMutex);
        m_UTIFetchOperation = operation;
    }
    UTIFetchQueue().addOperation(operation);
}

std::shared_ptr<TSFileUTIFetchTask> TSResource::UTIFetchOperation() const
{
    std::lock_guard lock(m_UTIMutex);
    return m_UTIFetchOperation;
}

QUrl TSResource::dataURL() const
{
    return m_dataURL;
}

void TSResource::setDataURL(const QUrl &url)
{
    if (url == m_dataURL)
        return;
    m_dataURL = sanitizeDataURL(url);
    // Done before the signal, so that a slot asking for gitRepository() gets a lookup from the new
    // place, not the old answer.
    forgetGitRepository();
    emit dataURLChanged();
}

QString TSResource::_dataFilePath() const
{
    const QUrl url = dataURL();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// Only a link in the last path component triggers the resolution; a file reached through a linked
// folder keeps its path as given. For a broken link canonicalFilePath() is empty, and the URL of
// the link itself is kept.
QUrl TSResource::sanitizeDataURL(const QUrl &url) const
{
    // Linux has no alias files; a symbolic link is read through its target,
    // but for the link that stands for a name Qt cannot reach.
    const QFileInfo info(url.toLocalFile());
    if (!info.isSymLink() || TSCLIFileName::isAlias(info.filePath()))
        return url;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? url : QUrl::fromLocalFile(target);
}

QUrl TSResource::displayURL() const
{
    if (isTemporaryResource()) {
        if (!m_relativePath || m_relativePath->isEmpty())
            return m_displayURL;
        // A temporary resource shows its relative path against the process's working directory: in
        // /work, "src/a.c" is shown as /work/src/a.c, not as the temporary file's place.
        return QUrl::fromLocalFile(QDir::current().absoluteFilePath(*m_relativePath));
    }
    if (!m_relativePath)
        return m_displayURL;
    return grnl_URLWithBaseURLForTrailingRelativePath(m_displayURL, *m_relativePath);
}

void TSResource::setDisplayURL(const QUrl &url)
{
    m_displayURL = url;
}

QString TSResource::displayName() const
{
    if (m_displayName)
        return *m_displayName;
    return grnl_displayNameForLastPathComponent(displayURL());
}

// A null string removes the override, and displayName() derives the name from the display URL
// again. An empty but non-null string is stored and shown as empty. setFilename() and
// setRelativePath() make the same distinction.
void TSResource::setDisplayName(const QString &name)
{
    if (name.isNull())
        m_displayName.reset();
    else
        m_displayName = name;
}

QString TSResource::filename() const
{
    if (m_filename)
        return *m_filename;
    return grnl_lastPathComponent(displayURL());
}

void TSResource::setFilename(const QString &name)
{
    if (name.isNull())
        m_filename.reset();
    else
        m_filename = name;
}

// An explicit path wins. Otherwise the answer depends on an earlier call of gitRepository(): until
// that has found a repository, the result is empty.
QString TSResource::relativePath() const
{
    if (m_relativePath)
        return *m_relativePath;
    // The lookup of the repository is not started from here.
    if (!m_gitRepository || m_displayURL.isEmpty() || m_gitRepository->workingCopyURL().isEmpty())
        return {};
    const std::optional<QStringList> paths
        = grnl_relativePathsForDivergentComponentsOfURLs(m_gitRepository->workingCopyURL(), m_displayURL);
    if (!paths)
        return {};
    // An empty first part means that nothing of the working copy's path is left over, so the
    // second part is the path inside it: for /w/repo and /w/repo/src/a.c that is "src/a.c".
    if (paths->first().isEmpty())
        return paths->last();
    // The service names the working copy by its real path: a file reached
    // through a linked folder lies in it only once the folder's links are
    // resolved ("link/repo/file" was shown as if link and repo were folders
    // of the repository).
    const std::optional<QString> inRepository = m_gitRepository->repositoryRelativePathOfURL(m_displayURL);
    return inRepository && *inRepository != QLatin1String(".") ? *inRepository : QString();
}

void TSResource::setRelativePath(const QString &path)
{
    if (path.isNull())
        m_relativePath.reset();
    else
        m_relativePath = path;
}

// Takes only what follows the last dot, so "archive.tar.gz" gives "gz". It comes from the display
// URL, not from a name set with setFilename().
QString TSResource::fileExtension() const
{
    return QFileInfo(displayURL().path()).suffix();
}

QString TSResource::UTI()
{
    // The atomic flag spares later calls the wait, but the strings are still read under the lock.
    // UTI() raises the flag before it has chosen the override, and the lock keeps other threads
    // from seeing that half-finished state.
    if (m_UTIHasBeenSet) {
        std::lock_guard lock(m_UTIMutex);
        return m_overrideUTI.isEmpty() ? m_detectedUTI : m_overrideUTI;
    }
    std::shared_ptr<TSFileUTIFetchTask> operation = UTIFetchOperation();
    // Wait outside the lock: the task never needs it, and other threads may read the marks.
    if (operation)
        operation->waitUntilFinished();
    std::lock_guard lock(m_UTIMutex);
    // Several threads may have waited for the same task, so the flag is checked again under the
    // lock and only the first one settles the type. Without a started fetch the detected type is
    // settled as empty.
    if (!m_UTIHasBeenSet) {
        m_detectedUTI = operation ? operation->UTI() : QString();
        m_UTIHasBeenSet = true;
        // Both no type and a dynamic one count as unknown. With the preference on, an empty result
        // becomes "public.plain-text" through the override, while m_detectedUTI keeps what the
        // detection said; with it off, callers get the detected value.
        const bool unknown = m_detectedUTI.isEmpty() || UTType::typeWithIdentifier(m_detectedUTI).isDynamic();
        if (unknown && interpretUnknownFilesAsText())
            m_overrideUTI = PlainTextUTI;
    }
    return m_overrideUTI.isEmpty() ? m_detectedUTI : m_overrideUTI;
}

// The preference lives on the main thread; other threads get the value it had
// when the resource was made.
bool TSResource::interpretUnknownFilesAsText() const
{
    if (!VL_isMainThread())
        return m_interpretUnknownFilesAsTextAtCreation;
    return PLUserDefaults::standardUserDefaults().boolForKey(TSLInterpretUnknownFilesAsTextKey);
}

// Does not wait for the detection, so it is empty until UTI() has settled the type, and stays
// empty if no override was needed.
QString TSResource::overrideUTI() const
{
    std::lock_guard lock(m_UTIMutex);
    return m_overrideUTI;
}

std::shared_ptr<TSLGitRepository> TSResource::gitRepository()
{
    // The second flag remembers a lookup that found nothing, so files outside a repository do not
    // search again on each call. forgetGitRepository() clears both.
    if (m_gitRepository || m_didCheckForGitRepository)
        return m_gitRepository;
    m_gitRepository = TSLGitRepositoryCache::sharedCache().repositoryForURL(gitRepositoryLookupURL(), false, false);
    m_didCheckForGitRepository = true;
    return m_gitRepository;
}

void TSResource::forgetGitRepository()
{
    m_gitRepository.reset();
    m_didCheckForGitRepository = false;
}

bool TSResource::isDirectory()
{
    if (m_isDirectory)
        return *m_isDirectory;
    // A missing file answers false without storing it, so a later call looks again once the file
    // exists.
    const QFileInfo info(dataURL().toLocalFile());
    if (!info.exists())
        return false;
    m_isDirectory = info.isDir();
    return *m_isDirectory;
}

QDateTime TSResource::contentModificationDate()
{
    if (!m_contentModificationDate)
        m_contentModificationDate = QFileInfo(dataURL().toLocalFile()).lastModified();
    return *m_contentModificationDate;
}

void TSResource::scheduleUpdate()
{
    // A running timer is not restarted, so a steady stream of events cannot push the update back
    // for ever. Events at 0, 100 and 400 ms are handled together at about 500 ms.
    if (m_updateTimer)
        return;
    m_updateTimer = new QTimer(this);
    m_updateTimer->setSingleShot(true);
    connect(m_updateTimer, &QTimer::timeout, this, &TSResource::update);
    m_updateTimer->start(UpdateDelayMilliseconds);
}

void TSResource::schedulePathUpdateWithDirtyFlag(bool dirty)
{
    // The flag is only ever raised here: a request with dirtying followed by one without still
    // dirties. updatePath() lowers it once the update is done.
    if (dirty)
        m_pathUpdateShouldDirty = true;
    if (m_pathUpdateTimer)
        return;
    m_pathUpdateTimer = new QTimer(this);
    m_pathUpdateTimer->setSingleShot(true);
    connect(m_pathUpdateTimer, &QTimer::timeout, this, &TSResource::pathUpdateTimerFired);
    m_pathUpdateTimer->start(UpdateDelayMilliseconds);
}

void TSResource::pathUpdateTimerFired()
{
    updatePath();
}

void TSResource::updatePathImmediatelyWithoutDirtying()
{
    // Also cancels the dirtying that a pending scheduled update had asked for.
    m_pathUpdateShouldDirty = false;
    updatePath();
}

// Follows the bookmark to the file's current place; true when the data URL was
// taken from it.
bool TSResource::updatePathFromBookmark(const QUrl &previousDataURL)
{
    // Without a usable bookmark the answer is false, and updatePath() then makes a new one from
    // the current data URL.
    if (!m_bookmark || m_bookmarkURL.isEmpty())
        return false;
    PLError error;
    const QString path = m_bookmark->resolve(&error);
    if (path.isEmpty()) {
        if (isFileNotFound(error))
            setDeleted(true);
        else {
            qWarning("%s: Bookmark resolution error: %s", Q_FUNC_INFO, qPrintable(error.localizedDescription()));
            TSLAnalytics::sharedAnalytics().captureError(error);
        }
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    setDataURL(url);
    // A file name that merely repeated the old name on disk follows the move, and the display name
    // is derived anew. If "a.txt" becomes "b.txt", a stored "a.txt" turns into "b.txt", but a
    // stored "Draft" stays, together with its display name.
    if (m_filename && *m_filename == grnl_lastPathComponent(previousDataURL)) {
        m_filename = grnl_lastPathComponent(url);
        m_displayName.reset();
    }
    m_bookmarkURL = url;
    m_bookmarkData = m_bookmark->data();
    m_displayURL = url;
    return true;
}

void TSResource::updatePath()
{
    if (isTemporaryResource()) {
        m_ignoreNextRenameEvent = false;
        m_pathUpdateShouldDirty = false;
        return;
    }
    // Taken before the bookmark is followed, since that may overwrite the data URL; both the name
    // check and pathChanged need the old value.
    const QUrl previousDataURL = dataURL();
    if (!updatePathFromBookmark(previousDataURL))
        resetBookmarkFromFileURL(dataURL());

    delete m_pathUpdateTimer;
    m_pathUpdateTimer = nullptr;
    const bool pathChanged = dataURL() != previousDataURL;
    // Set by willWriteToURL(). The flag suppresses one report to the manager and is used up by it,
    // so the next path update is reported as usual.
    if (m_ignoreNextRenameEvent) {
        m_ignoreNextRenameEvent = false;
    } else {
        TSResourceManager::sharedManager().pathUpdateFinishedForResource(this, pathChanged, m_pathUpdateShouldDirty);
        if (pathChanged)
            forgetGitRepository();
    }
    m_pathUpdateShouldDirty = false;
}

void TSResource::update()
{
    if (m_updateTimer) {
        m_updateTimer->deleteLater();
        m_updateTimer = nullptr;
    }
    // exchange() reads and clears each mark in one step, so a mark set by another thread just
    // afterwards stays for the next update instead of being lost.
    const bool renamed = m_markAsRenamed.exchange(false);
    const bool dirty = m_markAsDirty.exchange(false);
    const bool deleted = m_markAsDeleted.exchange(false);
    // A rename or change outranks a deletion. A file replaced by a save can leave both kinds of
    // mark, and the deleted mark is then dropped.
    if (renamed || dirty) {
        m_pathUpdateShouldDirty = true;
        updatePath();
        // The file was found again.
        setDeleted(false);
    } else if (deleted) {
        setDeleted(true);
    }
}

void TSResource::setDeleted(bool deleted)
{
    // exchange() returns the previous value, so the signal goes out only on a real change, however
    // often the same state is set.
    if (m_deleted.exchange(deleted) != deleted)
        emit deletedChanged();
}

// Call before the write and didWriteToURL() after it. The flag must be up before the file changes,
// or the path update caused by the save would be reported to the manager.
void TSResource::willWriteToURL(const QUrl &url)
{
    m_ignoreNextRenameEvent = true;
    PLFileSystemWatcher::noteWriteByThisProcess(url.toLocalFile());
}

void TSResource::didWriteToURL(const QUrl &url)
{
    PLFileSystemWatcher::noteWriteByThisProcessFinished(url.toLocalFile());
    // Only a write to the resource's own file; a copy written elsewhere leaves it alone.
    if (url == dataURL())
        resetBookmarkFromFileURL(url);
}

// Temporary and dynamic resources are not tracked and return at once. On failure the bookmark, its
// data and its URL are all emptied together, so updatePathFromBookmark() sees that there is
// nothing to follow.
void TSResource::resetBookmarkFromFileURL(const QUrl &url)
{
    if (isTemporaryResource() || isDynamicResource() || url.isEmpty())
        return;
    PLError error;
    m_bookmark = PLFileBookmark::create(url.toLocalFile(), &error);
    if (!m_bookmark) {
        m_bookmarkData.clear();
        m_bookmarkURL.clear();
        if (error.domain() == PLError::CocoaDomain && error.code() == TSResourceManager::FileReadNoSuchFileErrorCode)
            setDeleted(true);
        else {
            qWarning("%s: Bookmark Creation Error: %s", Q_FUNC_INFO, qPrintable(error.localizedDescription()));
            TSLAnalytics::sharedAnalytics().captureError(error);
        }
        return;
    }
    m_bookmarkData = m_bookmark->data();
    PLError resolutionError;
    const QString resolved = m_bookmark->resolve(&resolutionError);
    // If resolving fails, the bookmark is kept with an empty URL; the next updatePath() then makes
    // a new bookmark rather than following this one.
    m_bookmarkURL = resolved.isEmpty() ? QUrl() : QUrl::fromLocalFile(resolved);
    if (resolved.isEmpty() && !isFileNotFound(resolutionError)) {
        qWarning("%s: Bookmark Resolution Error: %s", Q_FUNC_INFO, qPrintable(resolutionError.localizedDescription()));
        // Codes 4 and 260 (the file went away while it was resolved) are no fault of ours.
        if (resolutionError.code() != 4 && resolutionError.code() != 260)
            TSLAnalytics::sharedAnalytics().captureError(resolutionError);
    }
}

bool TSResource::copyResourceToURL(const QUrl &destination, PLError *error) const
{
    const QString source = dataURL().toLocalFile();
    // The partial file sits in the destination folder because a rename can replace a file in one
    // step only within one file system. For /out/a.txt it is /out/.a.txt. followed by a unique
    // string.
    const QString target = destination.toLocalFile();
    // The user's file at the destination stays until the copy is complete.
    const QString partial = QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
        + QLatin1Char('.') + PLPrivateTemporaryDirectory::globallyUniqueString();
    QFile sourceFile(source);
    if (!sourceFile.copy(partial)) {
        if (error)
            *error = PLError(PLError::CocoaDomain, QFileInfo::exists(source) ? 512 : 260,
                             {{PLError::LocalizedDescriptionKey, sourceFile.errorString()}});
        QFile::remove(partial);
        return false;
    }
    // std::rename() replaces an existing target on Linux, whereas QFile::rename() refuses to.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        // Saved at once, because removing the partial file may overwrite errno.
        const int code = errno;
        QFile::remove(partial);
        if (error)
            *error = PLError(PLError::POSIXDomain, code);
        return false;
    }
    return true;
}

QList<TSResourceMenuEntry> TSResource::menuEntriesForDocument(bool hasDocument) const
{
    using Action = TSResourceMenuEntry::Action;
    QList<TSResourceMenuEntry> entries;
    if (!isTemporaryResource())
        entries.append({Action::CopyFilePath, QStringLiteral("Copy Path"),
                        QStringLiteral("Copies the full path of this item to the clipboard."),
                        QStringLiteral("arrow.right.page.on.clipboard")});
    // Present only if a path was set or the repository has already been looked up, since
    // relativePath() does not start the lookup.
    if (!relativePath().isEmpty())
        entries.append({Action::CopyRelativePath, QStringLiteral("Copy Relative Path"), QString(), QString()});
    if (hasDocument) {
        if (isDynamicResource())
            entries.append({Action::SaveToFile, QStringLiteral("Save As\u2026"),
                            QStringLiteral("Saves content to file and replaces in comparison"),
                            QStringLiteral("square.and.arrow.down.on.square")});
        else
            entries.append({Action::SaveToFile, QStringLiteral("Save a Copy As\u2026"),
                            QStringLiteral("Saves content to a new file."),
                            QStringLiteral("square.and.arrow.down.on.square")});
    }
    return entries;
}

static void writePlainTextToClipboard(const QString &text)
{
    // Without a graphical application there is no clipboard to write to.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::clipboard()->setText(text);
}

void TSResource::copyFilePath() const
{
    // Copies the path of the file that is read; for a symbolic link that is the target's path, not
    // the one shown.
    writePlainTextToClipboard(dataURL().toLocalFile());
}

void TSResource::copyRelativePath() const
{
    writePlainTextToClipboard(relativePath());
}

// With no label, the file name "archive.tar.gz" and the context "HEAD", the proposal is
// "archive.tar HEAD.gz"; without context it is "archive.tar", with no extension.
QString TSResource::proposedSaveFileName(const QString &contextInformation) const
{
    QString name = m_label;
    if (name.isEmpty() && !isDynamicResource())
        name = QFileInfo(filename()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    if (contextInformation.isEmpty())
        return name;
    // The three-argument arg() replaces all places in one pass, so a "%2" within a file name is
    // left as it is.
    return QStringLiteral("%1 %2.%3").arg(name, contextInformation, fileExtension());
}

// Calls UTI() and so may wait for the detection. The resource's own type comes first, and the
// check for duplicates keeps it from being listed again among the "txt" types.
QStringList TSResource::allowedContentTypesForSaving()
{
    const QString identifier = UTI();
    if (identifier.isEmpty())
        return {};
    QStringList types{identifier};
    const UTType type = UTType::typeWithIdentifier(identifier);
    if (type.conformsToType(UTType::text())) {
        for (const UTType &textType : UTType::typesWithFilenameExtension(QStringLiteral("txt"), type)) {
            if (!types.contains(textType.identifier()))
                types.append(textType.identifier());
        }
    }
    return types;
}

QString TSResource::description()
{
    return QStringLiteral("<%1 %2 UTI:%3>").arg(className(), QStringLiteral("0x%1").arg(quintptr(this), 0, 16), UTI());
}

// Unlike description(), this does not ask for the type and so never waits for the detection.
QString TSResource::shortDescription() const
{
    return QStringLiteral("<%1 %2>").arg(className(), VL_shortLoggingID(this));
}
