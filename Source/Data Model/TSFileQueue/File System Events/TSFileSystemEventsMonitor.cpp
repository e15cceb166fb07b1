/*
 * Runs one PLFileSystemWatcher per path and turns their raw event batches into TSFileSystemEvent
 * values for a single delegate. Starting keeps the watchers that could start and connects them to
 * deliver, which matches each raw path against m_watchedPaths, filters it and calls the delegate
 * synchronously. Stopping releases the watchers to deferred deletion, because a stop may come from
 * inside such a call. Creation flags and latency are read at start, so they must be set before it.
 */
#include "TSFileSystemEventsMonitor.h"

#include "PLMainThread.h"
#include "TSLAnalytics.h"

#include <QDateTime>

#include <atomic>

// Shared by all monitors, so event numbers are unique across them; starting at 1 leaves the
// default 0 to events that were not delivered.
static std::atomic<quint64> nextEventId{1};

TSFileSystemEventsMonitor::TSFileSystemEventsMonitor(TSFileSystemEventsMonitorDelegate *delegate,
                                                     QStringList pathsToWatch, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_watchedPaths(std::move(pathsToWatch))
{
}

TSFileSystemEventsMonitor::~TSFileSystemEventsMonitor()
{
    stopWatchingPaths();
}

bool TSFileSystemEventsMonitor::startWatchingPaths()
{
    return startWatchingPaths(m_watchedPaths, m_creationFlags);
}

bool TSFileSystemEventsMonitor::startWatchingPaths(const QStringList &paths, quint32 flags)
{
    if (paths.isEmpty() || m_isWatchingPaths)
        return false;
    // The overload without arguments passes m_watchedPaths itself, so this can be a
    // self-assignment, which QStringList allows.
    m_watchedPaths = paths;
    // Seconds become whole milliseconds: the default 0.4 gives 400.
    const int latency = static_cast<int>(m_notificationLatency * 1000);
    for (const QString &path : paths) {
        auto watcher
            = std::make_unique<PLFileSystemWatcher>(path, flags & IgnoreSelfFlag, flags & WatchRootFlag, latency);
        watcher->setWatchesFoldersInBackground(flags & WatchFoldersInBackgroundFlag);
        // A path that cannot be watched is skipped and its watcher destroyed; the remaining paths
        // are still tried.
        if (!watcher->start())
            continue;
        connect(watcher.get(), &PLFileSystemWatcher::eventsReceived, this, &TSFileSystemEventsMonitor::deliver);
        m_watchers.push_back(std::move(watcher));
    }
    // One running watcher is enough for success; only a start with none at all is reported and
    // leaves the monitor stopped.
    if (m_watchers.empty()) {
        const QString message
            = QStringLiteral("Failed to create event stream for paths: %1").arg(paths.join(QStringLiteral(", ")));
        qWarning("%s", qPrintable(message));
        TSLAnalytics::sharedAnalytics().captureMessage(message);
        return false;
    }
    m_isWatchingPaths = true;
    return true;
}

bool TSFileSystemEventsMonitor::stopWatchingPaths()
{
    const bool wasWatching = m_isWatchingPaths;
    // A watcher may be the sender of the signal being delivered right now.
    for (std::unique_ptr<PLFileSystemWatcher> &watcher : m_watchers) {
        watcher->stop();
        // The watcher outlives this call until its deferred deletion, so the connection is cut
        // here to keep it from reaching deliver again.
        watcher->disconnect(this);
        deleteLaterUnlessEnding(watcher.release());
    }
    m_watchers.clear();
    m_isWatchingPaths = false;
    return wasWatching;
}

void TSFileSystemEventsMonitor::invalidate()
{
    stopWatchingPaths();
    m_delegate = nullptr;
}

bool TSFileSystemEventsMonitor::flushEventStreamSync()
{
    if (!m_isWatchingPaths)
        return false;
    for (const std::unique_ptr<PLFileSystemWatcher> &watcher : m_watchers)
        watcher->flush();
    return true;
}

QString TSFileSystemEventsMonitor::description() const
{
    return QStringLiteral("<TSFileSystemEventsMonitor { watchedPaths = (%1) } >")
        .arg(m_watchedPaths.join(QStringLiteral(", ")));
}

std::optional<TSFileSystemEventsMonitor::Match>
TSFileSystemEventsMonitor::matchEventPath(const QString &eventPath, const QStringList &watchedPaths)
{
    // Exact matches are sought in the whole list first: with "/a" and "/a/b" watched, an event on
    // "/a/b" belongs to "/a/b" and is not taken as lying below "/a".
    if (watchedPaths.contains(eventPath))
        return Match{eventPath, false};
    for (const QString &watched : watchedPaths) {
        // The closing slash enforces whole components, and the root "/" must not become "//". With
        // nested watched paths the first in list order wins, not the longest.
        const QString folder = watched.endsWith(QLatin1Char('/')) ? watched : watched + QLatin1Char('/');
        if (eventPath.startsWith(folder))
            return Match{watched, true};
    }
    return std::nullopt;
}

void TSFileSystemEventsMonitor::deliver(const QList<PLFileSystemWatcher::Event> &events)
{
    // The delegate may stop or destroy this monitor while it is told.
    const QPointer<TSFileSystemEventsMonitor> self(this);
    for (const PLFileSystemWatcher::Event &raw : events) {
        const std::optional<Match> match = matchEventPath(raw.path, m_watchedPaths);
        if (!match || (match->isSubdirectory && m_ignoreEventsFromSubdirectories))
            continue;
        TSFileSystemEvent event;
        event.eventId = nextEventId++;
        event.eventDate = QDateTime::currentDateTime();
        event.eventPath = raw.path;
        // The length test keeps the root "/" from becoming an empty path.
        if (event.eventPath.size() >= 2 && event.eventPath.endsWith(QLatin1Char('/')))
            event.eventPath.chop(1);
        event.watchedPath = match->watchedPath;
        event.eventFlags = raw.flags;
        event.isSubdirectoryEvent = match->isSubdirectory;
        // Tested for each event, since the delegate may have stopped the monitor or been cleared
        // during the previous one; the rest of the batch is then dropped.
        if (!m_delegate || !m_isWatchingPaths)
            return;
        m_delegate->fileSystemEventsMonitorDidReceiveEvent(this, event);
        // After destruction no member may be touched, so this must come before the next round
        // reads m_watchedPaths.
        if (!self)
            return;
    }
}
