#pragma once

#include "TSFileSystemEventsMonitor.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>

class TSLGitRepository;
class TSLGitRepositoryMonitorDelegate;

// Watches one repository's files in one of three ways and tells its delegate
// which file changed: the lock files git writes while it switches state, the
// references folder, or the working copy with its Git directories. A start
// that succeeds replaces the previous watch; one that fails keeps it. Main
// thread only; the delegate is not owned and must be cleared before it goes.
class TSLGitRepositoryMonitor : public TSFileSystemEventsMonitorDelegate
{
public:
    static constexpr quint32 CreatedFlag = 0x100;
    static constexpr quint32 RemovedFlag = 0x200;
    static constexpr quint32 RenamedFlag = 0x800;
    static constexpr quint32 ModifiedFlag = 0x1000;
    // Removed or renamed; created, renamed or modified.
    static constexpr quint32 StateSwitchAndReferencesFilter = 2560;
    static constexpr quint32 WorkingCopyFilter = 6400;
    // One event per file.
    static constexpr quint32 StreamCreationFlags = 16;

    explicit TSLGitRepositoryMonitor(std::weak_ptr<TSLGitRepository> repository);
    ~TSLGitRepositoryMonitor() override;

    void setDelegate(TSLGitRepositoryMonitorDelegate *delegate) { m_delegate = delegate; }
    quint32 filteredEventFlags() const { return m_filteredEventFlags; }
    TSFileSystemEventsMonitor *fileSystemMonitor() const { return m_fileSystemMonitor; }

    void startMonitoringGitStateSwitches();
    void startMonitoringReferences();
    void startMonitoringWorkingCopy() { startMonitoringWorkingCopyAtURL(QUrl()); }
    void startMonitoringWorkingCopyAtURL(const QUrl &url);
    void stopMonitoring();

    // An event passes a filter of 0, or one that shares a bit with its flags.
    static bool passes(quint32 filter, quint32 flags);
    // The working copy, then the common directory and the worktree's Git
    // directory unless they lie inside a path already listed (whole components).
    static QStringList workingCopyPathsToWatch(const QString &workingCopy, const QString &commonDirectory,
                                               const QString &gitDirectory);

    void fileSystemEventsMonitorDidReceiveEvent(TSFileSystemEventsMonitor *monitor,
                                                const TSFileSystemEvent &event) override;

private:
    bool start(const QStringList &paths, bool includeSubfolders);

    std::weak_ptr<TSLGitRepository> m_repository;
    TSLGitRepositoryMonitorDelegate *m_delegate = nullptr;
    QPointer<TSFileSystemEventsMonitor> m_fileSystemMonitor;
    quint32 m_filteredEventFlags = 0;
    // In the state-switch mode only these files of the Git directory count.
    QStringList m_lockFilePaths;
};
