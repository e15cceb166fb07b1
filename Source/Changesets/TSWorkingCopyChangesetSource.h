#pragma once

#include "PLError.h"
#include "TSChangesetItem.h"
#include "TSChangesetSource.h"
#include "TSLGitRepositoryMonitorDelegate.h"
#include "TSLGitWorktree.h"
#include "TSLLiveWorkingCopyEntry.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class TSChangesetDocument;
class TSLGitCommit;
class TSLGitRepositoryMonitor;
class TSResource;
class TSWorkingCopyChangesetQueue;

// Tells the changeset windows that an option of the live changesets changed
// ("TSLLiveChangesetOptionsDidChangeNotification", with the source whose
// setter ran). Main thread.
class TSLLiveChangesetOptionsNotifier : public QObject
{
    Q_OBJECT

public:
    static TSLLiveChangesetOptionsNotifier &defaultNotifier();

signals:
    void liveChangesetOptionsDidChange(const void *source);
};

// The live source of a changeset document: it watches one worktree's working
// copy, rebuilds the list of changed files after file events (0.35 s after
// the first of a burst, one refresh at a time), turns it into items whose
// HEAD sides are files in a private folder of its own, hands whole lists to
// the document's model, and tells the user what changed through desktop
// notifications, throttled and summarised (see the notification half in
// TSWorkingCopyChangesetNotifications.cpp). Owned by its document; made and
// driven on the main thread; refreshes and flushes run on its own serial queue.
class TSWorkingCopyChangesetSource final : public TSChangesetSource,
                                           public TSLGitRepositoryMonitorDelegate,
                                           public std::enable_shared_from_this<TSWorkingCopyChangesetSource>
{
public:
    static inline const QString NotificationMinimumIntervalKey
        = QStringLiteral("TSLLiveChangesetNotificationMinimumInterval");
    static inline const QString NotifiesFileChangesKey = QStringLiteral("TSLLiveChangesetNotifiesFileChanges");
    static inline const QString NotifiesSourceControlChangesKey
        = QStringLiteral("TSLLiveChangesetNotifiesSourceControlChanges");
    static inline const QString PausedKey = QStringLiteral("TSLLiveChangesetPaused");
    static inline const QString OptionsDidChangeNotification
        = QStringLiteral("TSLLiveChangesetOptionsDidChangeNotification");
    static inline const QString TemporaryFolderFormat = QStringLiteral("TessellariumLiveChangeset-%1");
    static inline const QString NoHeadPrefix = QStringLiteral("nohead");
    static inline const QString BlobFileName = QStringLiteral("blob");
    static inline const QString LogoFileNameFormat = QStringLiteral("logo-%1.png");
    static constexpr double FileEventRefreshDelay = 0.35;
    static constexpr int HeadHashPrefixLength = 12;
    // The file could not be written, for an unknown reason.
    static constexpr qint64 FolderWriteErrorCode = 512;

    // The folder for HEAD contents is made inside the private temporary
    // folder; without it no source is made and the error says why.
    static std::shared_ptr<TSWorkingCopyChangesetSource> make(TSChangesetDocument *document,
                                                              const TSLGitWorktree &worktree, PLError *error = nullptr);
    static std::shared_ptr<TSWorkingCopyChangesetSource> make(TSChangesetDocument *document,
                                                              const TSLGitWorktree &worktree,
                                                              std::shared_ptr<TSWorkingCopyChangesetQueue> queue,
                                                              PLError *error = nullptr);
    static void registerDefaults();
    ~TSWorkingCopyChangesetSource() override;

    // TSChangesetSource
    bool isLive() const override { return true; }
    TGCDifftoolConfiguration::Pointer configuration() const override { return nullptr; }
    void startProducingInto(const std::shared_ptr<TSChangesetModel> &model) override;
    void stop() override;

    // The options, shared by every live changeset.
    static bool notifiesFileChanges();
    void setNotifiesFileChanges(bool notifies);
    static bool notifiesSourceControlChanges();
    void setNotifiesSourceControlChanges(bool notifies);
    static bool isPaused();
    void setPaused(bool paused);
    static double notificationMinimumInterval();
    void postOptionsDidChangeNotification();

    // The user's refresh: reloads the open files and rebuilds, also while paused.
    void refresh();
    void scheduleRefreshAfterDelay(double delay);
    void repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *monitor, const QUrl &fileURL) override;
    void documentDidClose();

    const TSLGitWorktree &worktree() const { return m_worktree; }
    const QString &temporaryDirectoryPath() const { return m_temporaryDirectoryPath; }
    const QString &notificationThreadIdentifier() const { return m_notificationThreadIdentifier; }
    TSLGitRepositoryMonitor *monitor() const { return m_monitor.get(); }
    quint64 generation() const;

    // Steps, public for their tables.
    // The last component, a trailing "/" (an untracked folder) ignored.
    static QString lastPathComponent(const QString &path);
    static QString headBlobFileName(const QString &commitHash, const QString &relativePath);
    static QString headBlobRelativePathForStatusEntry(const TGIWorkingCopyStatusEntry &entry);
    static QString snapshotSignatureForEntries(const QList<TSLLiveWorkingCopyEntry> &entries);
    static QString entrySignature(const TSLLiveWorkingCopyEntry &entry);
    static QMap<QString, QString> entrySignatureMapForEntries(const QList<TSLLiveWorkingCopyEntry> &entries);
    static QMap<QString, bool> stagedStateMapForEntries(const QList<TSLLiveWorkingCopyEntry> &entries);
    // The symbol (with its own trailing space) and the subtitle word of an item status.
    static QString changeEmojiForStatus(quint8 status);
    static QString changeSubtitleWordForStatus(quint8 status);

    struct NotificationOptions
    {
        bool notifiesFileChanges = true;
        bool notifiesSourceControlChanges = true;
    };
    // The body, or nothing when there is nothing to say; the subtitle ("Word:")
    // and the paths to reveal come back through the pointers.
    static std::optional<QString>
    notificationBody(const QMap<QString, QString> &previousSignatures, const QMap<QString, QString> &currentSignatures,
                     const QMap<QString, bool> &previousStagedStates, const QMap<QString, bool> &currentStagedStates,
                     const QList<TSLLiveWorkingCopyEntry> &entries, bool headDidAdvance,
                     const NotificationOptions &options, QString *subtitle, QStringList *changedRelativePaths);

private:
    TSWorkingCopyChangesetSource(TSChangesetDocument *document, const TSLGitWorktree &worktree,
                                 std::shared_ptr<TSWorkingCopyChangesetQueue> queue, QString temporaryDirectoryPath);

    // On the queue.
    void refreshForGeneration(quint64 generation);
    QList<TSLLiveWorkingCopyEntry> buildSnapshotWithHeadCommit(const std::shared_ptr<TSLGitCommit> &headCommit);
    QUrl temporaryURLForHEADBlobData(const std::optional<QByteArray> &data, const QString &relativePath,
                                     const QString &commitHash) const;
    void scheduleNotificationFlush();
    void flushPendingNotification();

    // On the main thread.
    void applySnapshot(const QList<TSLLiveWorkingCopyEntry> &entries, const QStringList &untrackedRoots);
    QList<TSChangesetItem::Pointer> changesetItemsForEntries(const QList<TSLLiveWorkingCopyEntry> &entries);
    std::shared_ptr<TSResource> reusedResourceForURL(const QUrl &url, const QString &relativePath, bool temporary,
                                                     QHash<QString, std::shared_ptr<TSResource>> &newCache,
                                                     QList<std::shared_ptr<TSResource>> &newResources);
    static std::shared_ptr<TSResource> resourceForURL(const QUrl &url, const QString &relativePath, bool temporary);
    void postWorkingCopyNotification(const QString &subtitle, const QString &body,
                                     const QStringList &changedRelativePaths);
    bool documentIsOpen() const;
    void runOnQueue(double delay, void (TSWorkingCopyChangesetSource::*step)());

    QPointer<TSChangesetDocument> m_document;
    const TSLGitWorktree m_worktree;
    std::unique_ptr<TSLGitRepositoryMonitor> m_monitor;
    const QString m_temporaryDirectoryPath;
    std::shared_ptr<TSWorkingCopyChangesetQueue> m_queue;
    QMetaObject::Connection m_documentClosedConnection;
    bool m_documentClosed = false;

    // Under m_lock.
    mutable std::recursive_mutex m_lock;
    quint64 m_generation = 0;
    bool m_refreshScheduled = false;
    bool m_manualRefreshRequested = false;

    // On the queue.
    std::optional<QString> m_lastSnapshotSignature;

    // On the main thread: file path → the resource the last applied snapshot used.
    QHash<QString, std::shared_ptr<TSResource>> m_liveResourceCache;

    // The notification state, on the queue.
    const QString m_notificationThreadIdentifier;
    QMap<QString, QString> m_lastNotifiedEntrySignatures;
    QString m_lastNotifiedHeadCommitHash;
    QMap<QString, bool> m_lastNotifiedStagedStates;
    bool m_hasPendingNotification = false;
    QMap<QString, QString> m_pendingNotificationSignatures;
    QList<TSLLiveWorkingCopyEntry> m_pendingNotificationEntries;
    QString m_pendingNotificationHeadCommitHash;
    double m_lastNotificationPostUptime = 0;
    bool m_notificationFlushScheduled = false;
};
