#pragma once

#include "PLInotifyCenter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <future>

// One path watched through inotify, with the event-stream behaviour the file
// model expects: a folder is watched with everything below it (new
// subfolders included), a file with its own changes and its replacement by
// a safe save; events are gathered for a latency and each changed path is
// delivered once with the flags of everything that happened to it, named as
// the file-event stream flags (ItemModified, ItemRenamed, …). Changes this
// process announced with noteWriteByThisProcess() are left out when asked.
// Main thread only.
class PLFileSystemWatcher : public QObject, private PLInotifyCenter::Subscriber
{
    Q_OBJECT

public:
    enum EventFlag : quint32 {
        MustScanSubDirs = 0x1,
        RootChanged = 0x20,
        ItemCreated = 0x100,
        ItemRemoved = 0x200,
        ItemInodeMetaMod = 0x400,
        ItemRenamed = 0x800,
        ItemModified = 0x1000,
        ItemIsFile = 0x10000,
        ItemIsDir = 0x20000,
    };

    struct Event
    {
        QString path;
        quint32 flags = 0;
    };

    struct WatchedFolder
    {
        int watchDescriptor;
        QByteArray nativePath;
    };

    // How long announced writes of this process are kept out, in milliseconds.
    static constexpr qint64 OwnWriteWindowMilliseconds = 1500;

    PLFileSystemWatcher(QString path, bool ignoreSelf, bool watchRoot, int latencyMilliseconds,
                        QObject *parent = nullptr);
    ~PLFileSystemWatcher() override;

    // A folder's watch then covers the folders below it only once
    // PLInotifyCenter::finishWaitingSubscriptions() has run (or any event has
    // been handed out): the walk of a large tree adds their watches on a
    // thread of its own meanwhile. Set before start().
    void setWatchesFoldersInBackground(bool inBackground) { m_watchesFoldersInBackground = inBackground; }
    // False when the path cannot be watched (missing, or the kernel's limit reached).
    bool start();
    void stop();
    bool isWatching() const { return m_isWatching; }
    const QString &path() const { return m_path; }
    // Delivers the gathered events now.
    void flush();

    // Announces that this process writes the path now; watchers that ignore
    // their own process's changes drop the path's events until the write is
    // announced finished, and for a short while from its start. Each call is
    // matched by one noteWriteByThisProcessFinished(), whether it succeeded or not.
    static void noteWriteByThisProcess(const QString &path);
    // Announces that this process has finished writing the path: its events
    // stay left out for as long as the file there is the one written, however
    // late they are read (after a long write, or while the main thread works
    // on the saved text).
    static void noteWriteByThisProcessFinished(const QString &path);

signals:
    void eventsReceived(const QList<PLFileSystemWatcher::Event> &events);

private:
    void inotifyEvent(int watchDescriptor, quint32 mask, const QByteArray &name) override;
    bool addFolderTree(const QByteArray &nativePath);
    bool startWatchingFoldersInBackground();
    void subscribeToFoldersWatchedInBackground();
    bool addFileWatch();
    void record(const QString &path, quint32 flags);
    static bool isOwnWrite(const QString &path);

    QString m_path;
    QByteArray m_nativePath;
    bool m_ignoreSelf;
    bool m_watchRoot;
    bool m_watchesFoldersInBackground = false;
    bool m_isDirectory = false;
    bool m_isWatching = false;
    // Watch descriptor -> watched folder or file (native path).
    QHash<int, QByteArray> m_watchedPaths;
    int m_fileWatch = -1;
    int m_parentWatch = -1;
    QList<Event> m_pending;
    QTimer m_latencyTimer;
    std::future<QList<WatchedFolder>> m_foldersWatchedInBackground;
};
