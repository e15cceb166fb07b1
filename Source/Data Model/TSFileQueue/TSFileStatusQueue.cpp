/*
 * Keeps a token and a file system monitor for each watched path and turns monitor events into
 * cache invalidation and change signals. addPathToQueue enters the path in the token tables and
 * starts its monitor; removeItemFromQueueForID undoes both. An incoming event is mapped to the
 * tokens it concerns, and handleEventForToken then drops ignored files, invalidates caches and
 * emits fileStatusChanged, in that order. The tables for ordinary and self-ignoring watches are
 * separate, and the item's ignoreSelf decides which pair is used.
 */
#include "TSFileStatusQueue.h"

#include "PLFileSystemWatcher.h"
#include "TSFileHashCache.h"
#include "TSResourceManager.h"

#include <QUrl>

#include <atomic>

static std::atomic<quint64> tokenCounter{0};

TSFileStatusQueue &TSFileStatusQueue::sharedQueue()
{
    static TSFileStatusQueue *queue = new TSFileStatusQueue;
    return *queue;
}

qsizetype TSFileStatusQueue::monitorCount() const
{
    return m_mainMonitors.size() + m_ignoreSelfMonitors.size();
}

std::shared_ptr<TSFileStatusID> TSFileStatusQueue::addPathToQueue(const QString &path, bool ignoreSelf,
                                                                  bool isDirectory)
{
    if (path.isEmpty())
        return nullptr;
    // This comes before the lookup below, so past the limit even a path that is already watched
    // gets nullptr.
    if (monitorCount() > MonitorLimit) {
        if (!m_didLogLimit)
            qWarning("File status queue: more than %lld watched paths; further files are not watched",
                     qint64(MonitorLimit));
        m_didLogLimit = true;
        return nullptr;
    }
    // The settings of the first call stand: ignoreSelf and isDirectory passed now have no effect
    // on a path that already has a token.
    if (std::shared_ptr<TSFileStatusID> existing = m_tokenForPath.value(path))
        return existing;

    QHash<QString, int> &paths = ignoreSelf ? m_ignoreSelfEventsPaths : m_mainEventsPaths;
    // The index operator creates a missing entry as 0, so the first watch of a path counts 1.
    const int count = ++paths[path];
    auto token = std::make_shared<TSFileStatusID>(tokenCounter++);
    m_statusItemForID.insert(token->ID(), TSFileStatusItem{token, path, ignoreSelf, isDirectory});
    m_tokenForPath.insert(path, token);
    if (count == 1) {
        auto *monitor = new TSFileSystemEventsMonitor(this, {path}, this);
        // Monitors drop events from below their path by default; here they are wanted, and
        // receivers tell them apart by isSubdirectoryEvent.
        monitor->setIgnoreEventsFromSubdirectories(false);
        quint32 flags = TSFileSystemEventsMonitor::FileEventsFlag | TSFileSystemEventsMonitor::WatchRootFlag;
        if (ignoreSelf)
            flags |= TSFileSystemEventsMonitor::IgnoreSelfFlag;
        // Watching every folder of a large tree takes a while: the window comes up meanwhile.
        if (isDirectory)
            flags |= TSFileSystemEventsMonitor::WatchFoldersInBackgroundFlag;
        // The flags must be set before the start, which reads them once when it creates the
        // watchers.
        monitor->setCreationFlags(flags);
        // A monitor that cannot start is kept all the same: the token stays valid.
        monitor->startWatchingPaths();
        (ignoreSelf ? m_ignoreSelfMonitors : m_mainMonitors).insert(token->ID(), monitor);
    }
    return token;
}

void TSFileStatusQueue::removeItemFromQueueForID(const std::shared_ptr<TSFileStatusID> &token)
{
    if (!token)
        return;
    const auto it = m_statusItemForID.constFind(token->ID());
    if (it == m_statusItemForID.constEnd())
        return;
    const TSFileStatusItem item = *it;
    QHash<QString, int> &paths = item.ignoreSelf ? m_ignoreSelfEventsPaths : m_mainEventsPaths;
    if (--paths[item.path] <= 0) {
        paths.remove(item.path);
        QHash<quint64, TSFileSystemEventsMonitor *> &monitors = item.ignoreSelf ? m_ignoreSelfMonitors : m_mainMonitors;
        // Monitors are filed under the number of the token they were created for, so the same
        // number finds them here.
        if (TSFileSystemEventsMonitor *monitor = monitors.take(token->ID())) {
            // Invalidating silences the monitor at once, while its deletion waits for the event
            // loop: this removal may run inside a receiver that the monitor is just calling.
            monitor->invalidate();
            monitor->deleteLater();
        }
    }
    m_tokenForPath.remove(item.path);
    m_statusItemForID.remove(token->ID());
}

std::shared_ptr<TSFileStatusID> TSFileStatusQueue::tokenOfPath(const QString &path) const
{
    return m_tokenForPath.value(path);
}

void TSFileStatusQueue::fileSystemEventsMonitorDidReceiveEvent(TSFileSystemEventsMonitor *monitor,
                                                               const TSFileSystemEvent &event)
{
    // An event on a watched file inside a watched folder reaches both watches.
    QList<std::shared_ptr<TSFileStatusID>> tokens;
    // Adds a token once, comparing numbers. An event on the watched path itself would otherwise be
    // told twice, as event path and as watched path.
    auto collect = [&tokens](const std::shared_ptr<TSFileStatusID> &token) {
        if (!token)
            return;
        for (const std::shared_ptr<TSFileStatusID> &known : tokens) {
            if (*known == *token)
                return;
        }
        tokens.append(token);
    };
    // With "/p" and "/p/a.txt" both watched, an event on "/p/a.txt" from the monitor of "/p"
    // yields the token of the file first, then that of the folder.
    collect(tokenOfPath(event.eventPath));
    for (const QString &watched : monitor->watchedPaths())
        collect(tokenOfPath(watched));
    // The list holds its own references, so a receiver may remove any of these watches while the
    // loop is running.
    for (const std::shared_ptr<TSFileStatusID> &token : tokens)
        handleEventForToken(token, event.eventPath, event.watchedPath.value_or(QString()), event.eventFlags,
                            event.isSubdirectoryEvent);
}

void TSFileStatusQueue::handleEventForToken(const std::shared_ptr<TSFileStatusID> &token, const QString &path,
                                            const QString &basePath, quint32 flags, bool isSubdirectoryEvent)
{
    const QUrl url = QUrl::fromLocalFile(path);
    const QUrl baseURL = basePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(basePath);
    // An ignored file causes neither invalidation nor a signal.
    if (TSFileHashCache::sharedCache().isOnIgnoreList(url))
        return;
    // Invalidation precedes the signal, so receivers that read the file again in response do so
    // after the caches were told.
    if (shouldInvalidateCachedFileRepsForFlags(flags))
        TSResourceManager::sharedManager().invalidateCachesForURL(url, baseURL, isSubdirectoryEvent);
    const ChangeType type = eventTypeForFSEventFlags(flags);
    if (type != NoChange)
        emit fileStatusChanged(token, type, isSubdirectoryEvent);
}

bool TSFileStatusQueue::shouldInvalidateCachedFileRepsForFlags(quint32 flags)
{
    // The mask holds bits 0, 5 to 9, 11 and 12. By the names in
    // TSFileSystemEvent::descriptionOfFlags these are MustScanSubDirs, RootChanged, Mount,
    // Unmount, ItemCreated, ItemRemoved, ItemRenamed and ItemModified; changes of metadata, owner
    // or extended attributes alone leave the caches as they are.
    return flags & 0x1be1;
}

bool TSFileStatusQueue::isDirectory(quint32 flags)
{
    return flags & PLFileSystemWatcher::ItemIsDir;
}

bool TSFileStatusQueue::isDeleteEvent(quint32 flags)
{
    return flags & PLFileSystemWatcher::ItemRemoved;
}

bool TSFileStatusQueue::isModifiedEvent(quint32 flags)
{
    return flags & PLFileSystemWatcher::ItemModified;
}

bool TSFileStatusQueue::isCreatedEvent(quint32 flags)
{
    return flags & PLFileSystemWatcher::ItemCreated;
}

bool TSFileStatusQueue::isRenameEvent(quint32 flags)
{
    // A watched path that itself moved arrives as RootChanged and counts as a rename too.
    return flags & (PLFileSystemWatcher::ItemRenamed | PLFileSystemWatcher::RootChanged);
}

TSFileStatusQueue::ChangeType TSFileStatusQueue::eventTypeForFSEventFlags(quint32 flags)
{
    // One event can carry several flags, so the order of the tests is the precedence: created with
    // removed gives Delete, created with renamed gives Modify.
    if (isDeleteEvent(flags))
        return Delete;
    if (isModifiedEvent(flags) || isCreatedEvent(flags))
        return Modify;
    if (isRenameEvent(flags))
        return Rename;
    // Flags such as a mount end here: they may invalidate caches, but no signal follows.
    return NoChange;
}
