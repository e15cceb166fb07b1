/*
 * Turns the state of a Git worktree into a live list of changed files. A file event, a resume or a
 * manual refresh goes through scheduleRefreshAfterDelay to the serial queue, where
 * refreshForGeneration reads HEAD and the status, writes HEAD contents to temporary files and
 * compares a signature with the previous one. A changed list is posted to the main thread, where
 * applySnapshot turns it into items, reusing resources by file path, and hands them to the
 * document's model. m_lock guards the scheduling fields; the snapshot signature is used on the
 * queue and the resource cache on the main thread.
 */
#include "TSWorkingCopyChangesetSource.h"

#include "PLPrivateTemporaryDirectory.h"
#include "PLUserDefaults.h"
#include "TSChangesetDocument.h"
#include "TSChangesetModel.h"
#include "TSDocumentController.h"
#include "TSHashMixing.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryMonitor.h"
#include "TSLUserNotificationCenter.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSWorkingCopyChangesetQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cstdio>

TSLLiveChangesetOptionsNotifier &TSLLiveChangesetOptionsNotifier::defaultNotifier()
{
    // Created on first use and never deleted, so it stays valid while other static objects are
    // destroyed at exit.
    static auto *notifier = new TSLLiveChangesetOptionsNotifier();
    return *notifier;
}

static QString newLiveChangesetUUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void TSWorkingCopyChangesetSource::registerDefaults()
{
    PLUserDefaults::standardUserDefaults().registerDefaults({{NotificationMinimumIntervalKey, 3.0},
                                                             {NotifiesFileChangesKey, true},
                                                             {NotifiesSourceControlChangesKey, true},
                                                             {PausedKey, false}});
}

std::shared_ptr<TSWorkingCopyChangesetSource>
TSWorkingCopyChangesetSource::make(TSChangesetDocument *document, const TSLGitWorktree &worktree, PLError *error)
{
    // Every call makes a new queue, so each source made this way has its own thread.
    return make(document, worktree, TSWorkingCopyChangesetQueue::makeSerialQueue(), error);
}

// HEAD contents of a private repository never go where other users could
// read or plant them: the folder lies inside the private temporary folder,
// and without it there is no source.
std::shared_ptr<TSWorkingCopyChangesetSource>
TSWorkingCopyChangesetSource::make(TSChangesetDocument *document, const TSLGitWorktree &worktree,
                                   std::shared_ptr<TSWorkingCopyChangesetQueue> queue, PLError *error)
{
    // A function-local static is initialised once per process, so the defaults are registered by
    // the first call and later calls skip it.
    static const bool registered = (registerDefaults(), true);
    Q_UNUSED(registered);
    PLError folderError;
    const QString parent = PLPrivateTemporaryDirectory::path(&folderError);
    if (parent.isEmpty()) {
        if (error)
            *error = folderError;
        return nullptr;
    }
    // The fresh UUID gives each source its own folder, so the destructor can remove it whole
    // without touching the files of another source.
    const QString folder = QDir(parent).filePath(TemporaryFolderFormat.arg(newLiveChangesetUUIDString()));
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = PLError(PLError::CocoaDomain, FolderWriteErrorCode,
                             {{PLError::LocalizedDescriptionKey,
                               QCoreApplication::translate("TSWorkingCopyChangesetSource",
                                                           "The folder for the committed files of the working copy "
                                                           "could not be made.")}});
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared. The source must still be owned
    // by a shared_ptr from the start, because scheduling a refresh calls shared_from_this().
    std::shared_ptr<TSWorkingCopyChangesetSource> source(
        new TSWorkingCopyChangesetSource(document, worktree, std::move(queue), folder));
    // The connection lasts until the destructor cuts it. A strong reference in the lambda would
    // keep the source alive, and so keep that destructor from ever running.
    const std::weak_ptr<TSWorkingCopyChangesetSource> weak = source;
    source->m_documentClosedConnection
        = QObject::connect(&TSDocumentController::sharedDocumentController(), &TSDocumentController::documentWasClosed,
                           [weak, document](TSDocument *closed) {
                               if (closed != document)
                                   return;
                               if (const auto strong = weak.lock())
                                   strong->documentDidClose();
                           });
    return source;
}

TSWorkingCopyChangesetSource::TSWorkingCopyChangesetSource(TSChangesetDocument *document,
                                                           const TSLGitWorktree &worktree,
                                                           std::shared_ptr<TSWorkingCopyChangesetQueue> queue,
                                                           QString temporaryDirectoryPath)
    : m_document(document)
    , m_worktree(worktree)
    , m_monitor(std::make_unique<TSLGitRepositoryMonitor>(worktree.repository()))
    , m_temporaryDirectoryPath(std::move(temporaryDirectoryPath))
    , m_queue(std::move(queue))
    , m_notificationThreadIdentifier(QStringLiteral("%1.%2").arg(
          TSLUserNotificationCenter::LiveChangesetThreadIdentifierPrefix, newLiveChangesetUUIDString()))
{
    // Monitoring does not start here: an event leads to shared_from_this(), which throws until
    // make() has put the source in its shared_ptr.
    m_monitor->setDelegate(this);
}

TSWorkingCopyChangesetSource::~TSWorkingCopyChangesetSource()
{
    QObject::disconnect(m_documentClosedConnection);
    // The monitor's watches belong to the main thread; the last task of the
    // queue may be what releases the source.
    TSLGitRepositoryMonitor *monitor = m_monitor.release();
    // The delegate is cleared before any hop to the main thread, because the monitor may outlive
    // this source until stopMonitor runs there.
    monitor->setDelegate(nullptr);
    // Captures the bare monitor and not the source, which no longer exists when a queued call
    // runs.
    auto stopMonitor = [monitor] {
        monitor->stopMonitoring();
        delete monitor;
    };
    if (QThread::currentThread() == qApp->thread())
        stopMonitor();
    else
        QMetaObject::invokeMethod(qApp, stopMonitor, Qt::QueuedConnection);
    QDir(m_temporaryDirectoryPath).removeRecursively();
}

// The model argument is not kept; applySnapshot asks the document for its current model each time.
// The first refresh is scheduled even while paused, so that the document gets a list to show, but
// then no watch is started.
void TSWorkingCopyChangesetSource::startProducingInto(const std::shared_ptr<TSChangesetModel> &)
{
    if (!isPaused())
        m_monitor->startMonitoringWorkingCopyAtURL(m_worktree.workingCopyURL());
    scheduleRefreshAfterDelay(0);
}

// Ends the flow of file events but does not cancel a refresh already queued. Such a refresh still
// runs, and applySnapshot drops its result if the document has closed by then.
void TSWorkingCopyChangesetSource::stop()
{
    m_monitor->stopMonitoring();
    m_monitor->setDelegate(nullptr);
}

bool TSWorkingCopyChangesetSource::notifiesFileChanges()
{
    return PLUserDefaults::standardUserDefaults().boolForKey(NotifiesFileChangesKey);
}

bool TSWorkingCopyChangesetSource::notifiesSourceControlChanges()
{
    return PLUserDefaults::standardUserDefaults().boolForKey(NotifiesSourceControlChangesKey);
}

bool TSWorkingCopyChangesetSource::isPaused()
{
    return PLUserDefaults::standardUserDefaults().boolForKey(PausedKey);
}

double TSWorkingCopyChangesetSource::notificationMinimumInterval()
{
    // A negative stored interval counts as zero, so -2 gives 0.
    return std::max(0.0, PLUserDefaults::standardUserDefaults().doubleForKey(NotificationMinimumIntervalKey));
}

// A setter given the stored value does nothing, so no option notice goes out for it.
static bool storeLiveChangesetOption(const QString &key, bool value)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    if (defaults.boolForKey(key) == value)
        return false;
    defaults.setObject(value, key);
    return true;
}

void TSWorkingCopyChangesetSource::setNotifiesFileChanges(bool notifies)
{
    if (storeLiveChangesetOption(NotifiesFileChangesKey, notifies))
        postOptionsDidChangeNotification();
}

void TSWorkingCopyChangesetSource::setNotifiesSourceControlChanges(bool notifies)
{
    if (storeLiveChangesetOption(NotifiesSourceControlChangesKey, notifies))
        postOptionsDidChangeNotification();
}

// The new value is stored before anything else because refreshForGeneration reads it on the queue.
// If the option still said paused when the resume's refresh ran, that refresh would return without
// building a list.
void TSWorkingCopyChangesetSource::setPaused(bool paused)
{
    if (!storeLiveChangesetOption(PausedKey, paused))
        return;
    if (paused) {
        m_monitor->stopMonitoring();
    } else {
        // stop() clears the delegate, so it is set again here before the watch starts.
        m_monitor->setDelegate(this);
        m_monitor->startMonitoringWorkingCopyAtURL(m_worktree.workingCopyURL());
        // Nothing was watched during the pause, so one refresh catches up with what changed
        // meanwhile. The watch is started first so that an edit made between the two steps still
        // raises an event.
        scheduleRefreshAfterDelay(0);
    }
    postOptionsDidChangeNotification();
}

void TSWorkingCopyChangesetSource::postOptionsDidChangeNotification()
{
    emit TSLLiveChangesetOptionsNotifier::defaultNotifier().liveChangesetOptionsDidChange(this);
}

quint64 TSWorkingCopyChangesetSource::generation() const
{
    std::lock_guard lock(m_lock);
    return m_generation;
}

// Bursts of events collapse into one refresh after the delay; events during a
// running refresh bump the generation and so get exactly one more.
void TSWorkingCopyChangesetSource::scheduleRefreshAfterDelay(double delay)
{
    {
        std::lock_guard lock(m_lock);
        // Counts every request, including those that find a refresh already scheduled. With the
        // generation at 4, three events within 0.35 s raise it to 7 but queue one task, which
        // reads 7 when it starts. The delay of the first request stands; those of the later ones
        // are ignored.
        ++m_generation;
        if (m_refreshScheduled)
            return;
        m_refreshScheduled = true;
    }
    // The task owns a reference, so the source cannot be destroyed between scheduling and the end
    // of the refresh.
    std::shared_ptr<TSWorkingCopyChangesetSource> self = shared_from_this();
    m_queue->enqueueAfter(delay, [self]() mutable {
        quint64 generation = 0;
        {
            // The flag is cleared before the work starts, not after it. An event that arrives
            // while the status is being read then queues another refresh instead of being taken as
            // covered by this one.
            std::lock_guard lock(self->m_lock);
            generation = self->m_generation;
            self->m_refreshScheduled = false;
        }
        self->refreshForGeneration(generation);
        // The source goes on the main thread if this was its last reference.
        self->m_queue->enqueueOnMainQueue([released = std::move(self)] {});
    });
}

// The changed file's URL is not needed, since a refresh rebuilds the whole list.
void TSWorkingCopyChangesetSource::repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *, const QUrl &)
{
    scheduleRefreshAfterDelay(FileEventRefreshDelay);
}

void TSWorkingCopyChangesetSource::refresh()
{
    // Reads the resource cache, so this must run on the main thread. Temporary resources are HEAD
    // copies, whose content does not follow the working copy, so they are skipped. A file that was
    // deleted and is back on disk loses its deleted mark before it is reported dirty.
    for (const std::shared_ptr<TSResource> &resource : std::as_const(m_liveResourceCache)) {
        if (!resource || resource->isTemporaryResource())
            continue;
        if (resource->isDeleted() && QFileInfo::exists(resource->dataURL().toLocalFile()))
            resource->setDeleted(false);
        TSResourceManager::sharedManager().postResourceDidBecomeDirty(resource);
    }
    // The request flag and the scheduling are set under one hold of the lock, so a starting
    // refresh sees both or neither. scheduleRefreshAfterDelay locks m_lock again on this thread,
    // which is why the mutex is recursive.
    std::lock_guard lock(m_lock);
    m_manualRefreshRequested = true;
    scheduleRefreshAfterDelay(0);
}

void TSWorkingCopyChangesetSource::documentDidClose()
{
    // Clearing the document's source below may drop the last other reference to this object while
    // the method is still running.
    const std::shared_ptr<TSWorkingCopyChangesetSource> keepAlive = shared_from_this();
    TSLUserNotificationCenter::defaultUserNotificationCenter().removeDeliveredNotificationsWithThreadIdentifier(
        m_notificationThreadIdentifier);
    stop();
    // Read by documentIsOpen, so snapshots that are already on their way to the main thread are
    // discarded. The document's source is cleared only if it is still this one, so that a
    // replacement is left alone.
    m_documentClosed = true;
    if (m_document && m_document->source().get() == this)
        m_document->setSource(nullptr);
}

bool TSWorkingCopyChangesetSource::documentIsOpen() const
{
    // m_document is a QPointer and turns null when the document is destroyed, so a late snapshot
    // finds null and not a dangling pointer. A document without a model, or with an abandoned one,
    // counts as closed too.
    return m_document && !m_documentClosed && m_document->changesetModel()
        && m_document->changesetModel()->status() != TSChangesetModel::Abandoned;
}

void TSWorkingCopyChangesetSource::refreshForGeneration(quint64 generation)
{
    bool manual = false;
    {
        std::lock_guard lock(m_lock);
        // Reading and clearing in one step uses up the request. A manual refresh asked for after
        // this point sets the flag again for the next run.
        manual = std::exchange(m_manualRefreshRequested, false);
    }
    // The first snapshot is built even while paused.
    if (isPaused() && m_lastSnapshotSignature && !manual)
        return;

    // HEAD is looked up once and passed on, so that the file contents, the names of their copies
    // and the hash kept for notifications all come from the same commit. Before the first commit
    // there is none, and the hash is empty.
    const std::shared_ptr<TSLGitCommit> headCommit = m_worktree.commitForHEADReference();
    const QString headHash = headCommit ? headCommit->commitHash() : QString();
    const QList<TSLLiveWorkingCopyEntry> entries = buildSnapshotWithHeadCommit(headCommit);
    const QStringList untrackedRoots = m_worktree.untrackedDirectoryRootRelativePaths();

    const QString signature = snapshotSignatureForEntries(entries);
    // An unchanged signature leaves the model and the notifications alone. On the first run the
    // optional is empty and differs from any string, so even a working copy without changes, whose
    // signature is an empty string, is applied once.
    if (signature != m_lastSnapshotSignature) {
        const bool hadPrevious = m_lastSnapshotSignature.has_value();
        m_lastSnapshotSignature = signature;
        const QMap<QString, QString> signatures = entrySignatureMapForEntries(entries);
        if (hadPrevious) {
            // Each newer snapshot overwrites the pending one, so several changes before a flush
            // leave just the latest state to be compared with what was last notified.
            m_pendingNotificationSignatures = signatures;
            m_pendingNotificationEntries = entries;
            m_pendingNotificationHeadCommitHash = headHash;
            m_hasPendingNotification = true;
        } else {
            // The first snapshot becomes the baseline without a notification: changes that were
            // there when the document opened are not news.
            m_lastNotifiedEntrySignatures = signatures;
            m_lastNotifiedHeadCommitHash = headHash;
            m_lastNotifiedStagedStates = stagedStateMapForEntries(entries);
        }
        // The lambda holds its own copies of the lists, since this refresh may have ended before
        // the main thread gets to them.
        std::shared_ptr<TSWorkingCopyChangesetSource> self = shared_from_this();
        m_queue->enqueueOnMainQueue([self, entries, untrackedRoots] { self->applySnapshot(entries, untrackedRoots); });
        if (hadPrevious)
            scheduleNotificationFlush();
    }

    std::lock_guard lock(m_lock);
    if (m_generation != generation && !m_refreshScheduled)
        scheduleRefreshAfterDelay(0);
}

QString TSWorkingCopyChangesetSource::headBlobRelativePathForStatusEntry(const TGIWorkingCopyStatusEntry &entry)
{
    switch (entry.changeKind) {
    case TGIWorkingCopyStatusEntry::Added:
    case TGIWorkingCopyStatusEntry::Untracked:
        return QString();
    case TGIWorkingCopyStatusEntry::Moved:
        return entry.oldRelativePath.isEmpty() ? entry.relativePath : entry.oldRelativePath;
    default:
        return entry.relativePath;
    }
}

static quint8 liveStagedStateForStatusEntry(const TGIWorkingCopyStatusEntry &entry)
{
    switch (entry.stagedState) {
    case TGIWorkingCopyStatusEntry::Staged:
        return TSChangesetItem::Staged;
    case TGIWorkingCopyStatusEntry::PartiallyStaged:
        return TSChangesetItem::PartiallyStaged;
    // Any state other than the two above counts as unstaged.
    default:
        return TSChangesetItem::Unstaged;
    }
}

static bool isRealDirectory(const QString &path)
{
    const QFileInfo info(path);
    // isDir() follows symbolic links, so a link to a folder has to be ruled out separately; Git
    // treats the link itself as a file.
    return info.isDir() && !info.isSymLink();
}

QList<TSLLiveWorkingCopyEntry>
TSWorkingCopyChangesetSource::buildSnapshotWithHeadCommit(const std::shared_ptr<TSLGitCommit> &headCommit)
{
    const QList<TGIWorkingCopyStatusEntry> statusEntries = m_worktree.workingCopyStatusEntriesIncludingUntracked(true);
    if (statusEntries.isEmpty())
        return {};
    // The HEAD paths are gathered first so that their contents are fetched in one request, not one
    // for each file.
    QStringList headPaths;
    for (const TGIWorkingCopyStatusEntry &entry : statusEntries) {
        const QString path = headBlobRelativePathForStatusEntry(entry);
        if (!path.isEmpty())
            headPaths.append(path);
    }
    QMap<QString, QByteArray> headContents;
    if (headCommit && !headPaths.isEmpty())
        headContents = m_worktree.repository()->contentsOfFilesAtRelativePaths(headPaths, headCommit);
    const QString headHash = headCommit ? headCommit->commitHash() : QString();
    // A path missing from the result becomes nullopt and yields no URL, while a file that is empty
    // in HEAD is found with zero bytes and still gets its copy. Keeping the two apart lets an
    // empty file have a left side.
    auto headFile = [&](const QString &path) {
        const auto found = headContents.constFind(path);
        return temporaryURLForHEADBlobData(found == headContents.cend() ? std::nullopt : std::optional(*found), path,
                                           headHash);
    };

    const QDir workingCopy(m_worktree.workingCopyURL().toLocalFile());
    QList<TSLLiveWorkingCopyEntry> entries;
    for (const TGIWorkingCopyStatusEntry &status : statusEntries) {
        if (status.relativePath.isEmpty())
            continue;
        TSLLiveWorkingCopyEntry entry;
        entry.relativePath = status.relativePath;
        entry.stagedState = liveStagedStateForStatusEntry(status);
        const QString workingCopyPath = workingCopy.filePath(status.relativePath);
        const QUrl workingCopyURL = QUrl::fromLocalFile(workingCopyPath);
        switch (status.changeKind) {
        case TGIWorkingCopyStatusEntry::Added:
            entry.status = TSChangesetItem::Added;
            entry.rightURL = workingCopyURL;
            break;
        case TGIWorkingCopyStatusEntry::Deleted:
            entry.status = TSChangesetItem::Deleted;
            entry.leftURL = headFile(status.relativePath);
            break;
        case TGIWorkingCopyStatusEntry::Untracked:
            entry.status = TSChangesetItem::Untracked;
            entry.rightURL = workingCopyURL;
            entry.representsDirectory = isRealDirectory(workingCopyPath);
            break;
        case TGIWorkingCopyStatusEntry::Moved:
            entry.status = TSChangesetItem::Moved;
            // Must fall back in the same way as headBlobRelativePathForStatusEntry, because this
            // path is the key under which the HEAD contents were fetched.
            entry.oldRelativePath = status.oldRelativePath.isEmpty() ? status.relativePath : status.oldRelativePath;
            entry.pureMove = status.pureMove;
            entry.leftURL = headFile(entry.oldRelativePath);
            entry.rightURL = workingCopyURL;
            break;
        default:
            entry.status = TSChangesetItem::Changed;
            entry.leftURL = headFile(status.relativePath);
            entry.rightURL = workingCopyURL;
            break;
        }
        // Drops an entry with neither side, such as a deletion whose HEAD content could not be
        // read or written. A changed file in the same position stays, with its right side alone.
        if (!entry.leftURL.isEmpty() || !entry.rightURL.isEmpty())
            entries.append(entry);
    }
    return entries;
}

QString TSWorkingCopyChangesetSource::lastPathComponent(const QString &path)
{
    QStringView trimmed(path);
    // For "src/new/" this leaves "src/new", whose last slash is at index 3, so the result starts
    // at 4 and is "new". Without a slash lastIndexOf gives -1 and the whole string is returned; a
    // path of slashes alone gives an empty string.
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1).toString();
}

QString TSWorkingCopyChangesetSource::headBlobFileName(const QString &commitHash, const QString &relativePath)
{
    // The commit prefix gives a file a new copy once HEAD moves, and the path hash keeps
    // a/main.cpp apart from b/main.cpp. The real name comes last, so the copy keeps its extension.
    // For a commit starting 0123456789abcdef the name begins with 0123456789ab.
    const QString prefix = commitHash.isEmpty() ? NoHeadPrefix : commitHash.left(HeadHashPrefixLength);
    const QString lastComponent = lastPathComponent(relativePath);
    // All three strings go into one arg() call, so a file name that itself contains "%1" is not
    // expanded.
    return QStringLiteral("%1-%2-%3")
        .arg(prefix, QString::number(TSStringHash(relativePath), 16),
             lastComponent.isEmpty() ? BlobFileName : lastComponent);
}

// Unchanged HEAD content is written once per commit and path.
QUrl TSWorkingCopyChangesetSource::temporaryURLForHEADBlobData(const std::optional<QByteArray> &data,
                                                               const QString &relativePath,
                                                               const QString &commitHash) const
{
    if (!data)
        return QUrl();
    const QString path = QDir(m_temporaryDirectoryPath).filePath(headBlobFileName(commitHash, relativePath));
    // The name holds both commit and path, so an existing file already has this content. Its URL
    // also stays the same between refreshes, which lets the resource cache find it again.
    if (QFileInfo::exists(path))
        return QUrl::fromLocalFile(path);
    // A private scratch copy needs no flush to disk (one per file made the
    // first snapshot of a thousand changes wait seconds); written aside and
    // renamed, it is never seen half written, nor kept after a failed write.
    const QString partialPath = path + QStringLiteral(".partial");
    QFile file(partialPath);
    // A short write counts as a failure, just like a file that would not open.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(*data) == data->size();
    file.close();
    // The file is closed first so that buffered bytes reach it before it gets its final name.
    // After a failure no file stands under that name, so a later snapshot tries again.
    if (!written || ::rename(QFile::encodeName(partialPath).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partialPath);
        return QUrl();
    }
    return QUrl::fromLocalFile(path);
}

static QFileInfo liveRightFileInfo(const TSLLiveWorkingCopyEntry &entry)
{
    return entry.rightURL.isEmpty() ? QFileInfo() : QFileInfo(entry.rightURL.toLocalFile());
}

// Size and modification date stand for the content: an edit shows without reading the file.
static QString liveFileSizeAndDate(const TSLLiveWorkingCopyEntry &entry)
{
    const QFileInfo info = liveRightFileInfo(entry);
    // A missing file gets size 0 and a fixed date, so a deletion gives the same text on each
    // refresh and does not look like a new change.
    const bool known = !entry.rightURL.isEmpty() && info.exists();
    const QDateTime modified = known ? info.lastModified().toUTC() : QDateTime();
    static const QString distantPast = QStringLiteral("0001-01-01 00:00:00 +0000");
    // UTC keeps a change of time zone from altering the signature, and the milliseconds tell apart
    // two saves of equal size within one second.
    const QString date
        = modified.isValid() ? modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz +0000")) : distantPast;
    return QStringLiteral("%1:%2").arg(known ? info.size() : 0).arg(date);
}

QString TSWorkingCopyChangesetSource::snapshotSignatureForEntries(const QList<TSLLiveWorkingCopyEntry> &entries)
{
    QStringList lines;
    lines.reserve(entries.size());
    for (const TSLLiveWorkingCopyEntry &entry : entries) {
        // The numbers are filled in first and the paths together in the last call, so a "%" in a
        // path is not taken for a place marker.
        lines.append(QStringLiteral("%1:%2:%3:%4:%5")
                         .arg(entry.status)
                         .arg(entry.stagedState)
                         .arg(entry.relativePath, entry.oldRelativePath.isNull() ? QString() : entry.oldRelativePath,
                              liveFileSizeAndDate(entry)));
    }
    // Sorting makes the signature independent of the order in which the status lists its entries.
    std::sort(lines.begin(), lines.end());
    return lines.join(QLatin1Char('\n'));
}

// Leaves out the staged state, unlike the snapshot signature. Staging a file without editing it
// therefore changes the snapshot but not this value, and shows up through stagedStateMapForEntries
// instead.
QString TSWorkingCopyChangesetSource::entrySignature(const TSLLiveWorkingCopyEntry &entry)
{
    return QStringLiteral("%1:%2").arg(entry.status).arg(liveFileSizeAndDate(entry));
}

QMap<QString, QString>
TSWorkingCopyChangesetSource::entrySignatureMapForEntries(const QList<TSLLiveWorkingCopyEntry> &entries)
{
    QMap<QString, QString> map;
    for (const TSLLiveWorkingCopyEntry &entry : entries)
        map.insert(entry.relativePath, entrySignature(entry));
    return map;
}

QMap<QString, bool>
TSWorkingCopyChangesetSource::stagedStateMapForEntries(const QList<TSLLiveWorkingCopyEntry> &entries)
{
    // A partly staged file counts as staged, so going from partly to fully staged makes no
    // difference here.
    QMap<QString, bool> map;
    for (const TSLLiveWorkingCopyEntry &entry : entries)
        map.insert(entry.relativePath,
                   entry.stagedState == TSChangesetItem::Staged
                       || entry.stagedState == TSChangesetItem::PartiallyStaged);
    return map;
}

void TSWorkingCopyChangesetSource::applySnapshot(const QList<TSLLiveWorkingCopyEntry> &entries,
                                                 const QStringList &untrackedRoots)
{
    // The document may have closed between the refresh on the queue and this call, so the check
    // has to be made here.
    if (!documentIsOpen())
        return;
    const QList<TSChangesetItem::Pointer> items = changesetItemsForEntries(entries);
    const std::shared_ptr<TSChangesetModel> model = m_document->changesetModel();
    // Set before the items go in, so that code reacting to applyItems finds the roots of the same
    // snapshot.
    model->setUntrackedDirectoryRootRelativePaths(untrackedRoots);
    model->applyItems(items, true);
}

QList<TSChangesetItem::Pointer>
TSWorkingCopyChangesetSource::changesetItemsForEntries(const QList<TSLLiveWorkingCopyEntry> &entries)
{
    // Collects just the resources this snapshot uses. Replacing the old cache with it at the end
    // lets go of files that are no longer listed.
    QHash<QString, std::shared_ptr<TSResource>> newCache;
    QList<std::shared_ptr<TSResource>> newResources;
    QList<TSChangesetItem::Pointer> items;
    for (const TSLLiveWorkingCopyEntry &entry : entries) {
        // For a move the left side carries the old path and the right side the new one; otherwise
        // both use the same path.
        const bool moved = entry.status == TSChangesetItem::Moved && !entry.oldRelativePath.isEmpty();
        const QString leftRelativePath = moved ? entry.oldRelativePath : entry.relativePath;
        QList<std::shared_ptr<TSResource>> resources;
        if (!entry.leftURL.isEmpty()) {
            if (auto resource = reusedResourceForURL(entry.leftURL, leftRelativePath, true, newCache, newResources))
                resources.append(resource);
        }
        if (!entry.rightURL.isEmpty()) {
            if (auto resource = reusedResourceForURL(entry.rightURL, entry.relativePath, false, newCache, newResources))
                resources.append(resource);
        }
        // Neither side gave a resource, for example because a new file vanished after the snapshot
        // was taken.
        if (resources.isEmpty())
            continue;
        TSChangesetItem::Pointer item
            = TSChangesetItem::changesetItemWithLabel(QString(), resources, TSChangesetItem::Status(entry.status));
        item->setStagedState(entry.stagedState);
        item->setRepresentsDirectory(entry.representsDirectory);
        if (moved)
            item->setRelativePathsFrom(entry.oldRelativePath, entry.relativePath, entry.pureMove);
        items.append(item);
    }
    // Swapped in after the loop, because reusedResourceForURL looks up the previous snapshot's
    // resources in the member.
    m_liveResourceCache = std::move(newCache);
    // Resources kept from the previous snapshot are not in this list, so the document is not given
    // them again.
    if (!newResources.isEmpty() && m_document)
        m_document->addTSResources(newResources);
    return items;
}

std::shared_ptr<TSResource>
TSWorkingCopyChangesetSource::reusedResourceForURL(const QUrl &url, const QString &relativePath, bool temporary,
                                                   QHash<QString, std::shared_ptr<TSResource>> &newCache,
                                                   QList<std::shared_ptr<TSResource>> &newResources)
{
    // The local path is the cache key. A file edited twice keeps its resource, while its HEAD copy
    // gets a new one after a commit, because the copy's name contains the commit.
    const QString path = url.toLocalFile();
    std::shared_ptr<TSResource> resource = path.isEmpty() ? nullptr : m_liveResourceCache.value(path);
    if (!resource)
        resource = resourceForURL(url, relativePath, temporary);
    // Tested against the previous snapshot's cache, so a resource counts as new when its path was
    // not listed there.
    if (resource && (path.isEmpty() || !m_liveResourceCache.contains(path)))
        newResources.append(resource);
    if (!path.isEmpty() && resource)
        newCache.insert(path, resource);
    return resource;
}

std::shared_ptr<TSResource> TSWorkingCopyChangesetSource::resourceForURL(const QUrl &url, const QString &relativePath,
                                                                         bool temporary)
{
    // The snapshot was taken earlier on another thread, and the file may have gone since. The null
    // result makes the caller leave this side out.
    if (!QFileInfo::exists(url.toLocalFile()))
        return nullptr;
    const QList<std::shared_ptr<TSResource>> resources
        = TSResourceManager::sharedManager().lookupOrCreateResourcesForURLs({url}, temporary, TSOrigin::Git);
    if (resources.isEmpty())
        return nullptr;
    const std::shared_ptr<TSResource> &resource = resources.first();
    resource->setRelativePath(relativePath);
    // A HEAD copy has a made-up name on disk, so the name is taken from the repository path:
    // src/main.cpp gives main.cpp on both sides.
    resource->setFilename(lastPathComponent(relativePath));
    return resource;
}
