#pragma once

#include "PLFileSystemWatcher.h"
#include "TSFileSystemEvent.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TSFileSystemEventsMonitor;

// Receives a monitor's events, on the main thread.
class TSFileSystemEventsMonitorDelegate
{
public:
    virtual ~TSFileSystemEventsMonitorDelegate() = default;
    virtual void fileSystemEventsMonitorDidReceiveEvent(TSFileSystemEventsMonitor *monitor,
                                                        const TSFileSystemEvent &event)
        = 0;
};

// The owner of one event stream over a list of paths: it watches them
// through inotify (PLFileSystemWatcher) and hands each event, matched to the
// watched path it belongs to, to its delegate. A path matches a watched path
// when it is that path or lies below it by whole components ("/a/bc" is not
// below "/a/b"). Main thread only.
class TSFileSystemEventsMonitor : public QObject
{
    Q_OBJECT

public:
    // Creation flags of the stream; the watcher honours these three, and
    // the last: the folders below a watched folder are watched in the
    // background (see PLFileSystemWatcher::setWatchesFoldersInBackground).
    static constexpr quint32 WatchRootFlag = 0x4;
    static constexpr quint32 IgnoreSelfFlag = 0x8;
    static constexpr quint32 FileEventsFlag = 0x10;
    static constexpr quint32 WatchFoldersInBackgroundFlag = 0x20;
    static constexpr double DefaultNotificationLatency = 0.4;

    TSFileSystemEventsMonitor(TSFileSystemEventsMonitorDelegate *delegate, QStringList pathsToWatch,
                              QObject *parent = nullptr);
    ~TSFileSystemEventsMonitor() override;

    bool startWatchingPaths();
    // False when the list is empty, a stream runs already, or no path can be watched.
    bool startWatchingPaths(const QStringList &paths, quint32 flags);
    bool stopWatchingPaths();
    void invalidate();
    // Delivers the pending events now.
    bool flushEventStreamSync();

    bool isWatchingPaths() const { return m_isWatchingPaths; }
    bool ignoreEventsFromSubdirectories() const { return m_ignoreEventsFromSubdirectories; }
    void setIgnoreEventsFromSubdirectories(bool ignore) { m_ignoreEventsFromSubdirectories = ignore; }
    quint32 creationFlags() const { return m_creationFlags; }
    void setCreationFlags(quint32 flags) { m_creationFlags = flags; }
    double notificationLatency() const { return m_notificationLatency; }
    void setNotificationLatency(double seconds) { m_notificationLatency = seconds; }
    const QStringList &watchedPaths() const { return m_watchedPaths; }
    TSFileSystemEventsMonitorDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSFileSystemEventsMonitorDelegate *delegate) { m_delegate = delegate; }

    // "<TSFileSystemEventsMonitor { watchedPaths = (…) } >"
    QString description() const;

    // The watched path an event path belongs to, and whether it lies below it;
    // nothing when it belongs to none.
    struct Match
    {
        QString watchedPath;
        bool isSubdirectory = false;
    };
    static std::optional<Match> matchEventPath(const QString &eventPath, const QStringList &watchedPaths);

private:
    void deliver(const QList<PLFileSystemWatcher::Event> &events);

    TSFileSystemEventsMonitorDelegate *m_delegate;
    QStringList m_watchedPaths;
    bool m_isWatchingPaths = false;
    bool m_ignoreEventsFromSubdirectories = true;
    quint32 m_creationFlags = 0;
    double m_notificationLatency = DefaultNotificationLatency;
    std::vector<std::unique_ptr<PLFileSystemWatcher>> m_watchers;
};
