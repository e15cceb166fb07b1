#pragma once

#include "TSFileStatusID.h"
#include "TSFileSystemEventsMonitor.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

// One watched path of the queue.
struct TSFileStatusItem
{
    std::shared_ptr<TSFileStatusID> fileStatusID;
    QString path;
    bool ignoreSelf = false;
    bool isDirectory = false;
};

// The shared watcher of the resources' paths: one event monitor per watched
// path, a token per path for the caller, and for every relevant event the
// invalidation of cached file data (through the resource manager) and the
// change notification with its kind. Watching the same path twice shares
// the first watch. Main thread only.
class TSFileStatusQueue : public QObject, private TSFileSystemEventsMonitorDelegate
{
    Q_OBJECT

public:
    static inline const QString TSFileStatusQueueChangeNotification
        = QStringLiteral("TSFileStatusQueueChangeNotification");
    static inline const QString TSFileStatusQueueChangeNotificationTypeKey
        = QStringLiteral("TSFileStatusQueueChangeNotificationTypeKey");
    static inline const QString TSFileStatusQueueChangeNotificationIsSubDirectoryEventKey
        = QStringLiteral("TSFileStatusQueueChangeNotificationIsSubDirectoryEventKey");

    // The change kinds; delete wins over modify, modify over rename.
    enum ChangeType : int { NoChange = 0, Rename = 1, Delete = 2, Modify = 3 };
    // Beyond this many monitors no path is added.
    static constexpr qsizetype MonitorLimit = 200;

    static TSFileStatusQueue &sharedQueue();

    // The path's token, or nullptr for an empty path, past the limit, or when
    // the path cannot be watched at all. The first refusal past the limit is logged.
    // The folders below a folder are watched in the background: read them
    // only after PLInotifyCenter::finishWaitingSubscriptions().
    std::shared_ptr<TSFileStatusID> addPathToQueue(const QString &path, bool ignoreSelf, bool isDirectory);
    // Unknown and null tokens are ignored.
    void removeItemFromQueueForID(const std::shared_ptr<TSFileStatusID> &token);
    qsizetype monitorCount() const;

    void handleEventForToken(const std::shared_ptr<TSFileStatusID> &token, const QString &path, const QString &basePath,
                             quint32 flags, bool isSubdirectoryEvent);

    static bool shouldInvalidateCachedFileRepsForFlags(quint32 flags);
    static bool isDirectory(quint32 flags);
    static bool isDeleteEvent(quint32 flags);
    static bool isModifiedEvent(quint32 flags);
    static bool isCreatedEvent(quint32 flags);
    static bool isRenameEvent(quint32 flags);
    static ChangeType eventTypeForFSEventFlags(quint32 flags);

signals:
    // TSFileStatusQueueChangeNotification, with the token as object.
    void fileStatusChanged(const std::shared_ptr<TSFileStatusID> &token, int changeType, bool isSubdirectoryEvent);

private:
    TSFileStatusQueue() = default;
    void fileSystemEventsMonitorDidReceiveEvent(TSFileSystemEventsMonitor *monitor,
                                                const TSFileSystemEvent &event) override;
    std::shared_ptr<TSFileStatusID> tokenOfPath(const QString &path) const;

    QHash<quint64, TSFileStatusItem> m_statusItemForID;
    QHash<QString, std::shared_ptr<TSFileStatusID>> m_tokenForPath;
    QHash<quint64, TSFileSystemEventsMonitor *> m_mainMonitors;
    QHash<QString, int> m_mainEventsPaths;
    QHash<quint64, TSFileSystemEventsMonitor *> m_ignoreSelfMonitors;
    QHash<QString, int> m_ignoreSelfEventsPaths;
    bool m_didLogLimit = false;
};
