#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PLFileBookmark;

// The process-wide watcher of single files and of processes: a file's
// writes, attribute changes, renames (the file is found again at its new
// path) and deletion, with safe saves (a new file moved over the watched one)
// told as one write; and a process's exit. Built on inotify watches of the
// files themselves and pidfd_open handles, served by one thread of its own.
// Each event becomes a notification, emitted from that thread in the order
// the events came (receivers on other threads get them queued). Any thread
// may add and remove watches.
class VLKQueue : public QObject
{
    Q_OBJECT

public:
    static inline const QString VLKQueueRenameNotification = QStringLiteral("VLKQueueRenameNotification");
    static inline const QString VLKQueueDeleteNotification = QStringLiteral("VLKQueueDeleteNotification");
    static inline const QString VLKQueueWriteNotification = QStringLiteral("VLKQueueWriteNotification");
    static inline const QString VLKQueueAttributeChangeNotification
        = QStringLiteral("VLKQueueAttributeChangeNotification");
    static inline const QString VLKQueueSizeIncreaseNotification = QStringLiteral("VLKQueueSizeIncreaseNotification");
    static inline const QString VLKQueueLinkCountChangeNotification
        = QStringLiteral("VLKQueueLinkCountChangeNotification");
    static inline const QString VLKQueueAccessRevocationNotification
        = QStringLiteral("VLKQueueAccessRevocationNotification");
    static inline const QString VLKQueueProcessExitNotification = QStringLiteral("VLKQueueProcessExitNotification");
    // User-info keys: the watch number (not a path), the new path, the process identifier.
    static inline const QString PathKey = QStringLiteral("path");
    static inline const QString NewPathKey = QStringLiteral("newPath");
    static inline const QString ProcessIDKey = QStringLiteral("processID");
    // A deleted file is looked for again after this long: a safe save puts a
    // new file at the path in the meantime.
    static constexpr std::chrono::milliseconds AtomicSaveCheckDelay{100};

    static VLKQueue &sharedKQueue();

    // The watch number of the path, or -1 when it cannot be watched. Numbers
    // start at 0 and grow by one per call, also when the path fails.
    qint64 addPathToQueue(const QString &path);
    void removeItemFromQueueForID(qint64 watchID);
    // One exit notice for the process; false when it cannot be watched (gone already).
    bool addProcessID(qint64 processID);
    // The path a watch follows now.
    QString pathForID(qint64 watchID) const;

signals:
    void notificationPosted(const QString &name, const QVariantMap &userInfo);

private:
    struct Item;
    struct AtomicSaveCheck
    {
        qint64 watchID;
        std::chrono::steady_clock::time_point addedDate;
    };

    VLKQueue();
    void run();
    void handleInotifyEvents();
    void handleRename(qint64 watchID);
    void handleChange(qint64 watchID, const QString &name);
    // Called with the mutex held; a check already due for the watch stands.
    void scheduleAtomicSaveCheck(qint64 watchID);
    void testAtomicSave(qint64 watchID);
    void handleExitOfProcess(int pidFileDescriptor);
    int registerPath(const QString &path);
    void post(const QString &name, const QVariantMap &userInfo);

    mutable std::mutex m_mutex;
    int m_inotifyDescriptor = -1;
    int m_epollDescriptor = -1;
    qint64 m_counter = 0;
    QHash<qint64, std::shared_ptr<Item>> m_items;
    QHash<int, qint64> m_processIDForDescriptor;
    std::vector<AtomicSaveCheck> m_atomicSaveChecks;
    std::thread m_thread;
};
