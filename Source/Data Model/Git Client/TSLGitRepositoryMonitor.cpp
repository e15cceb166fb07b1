/*
 * Turns raw file system events under a repository's directories into delegate calls that name the
 * changed file. Each of the three start methods sets an event filter, works out its paths and
 * hands them to start(), which swaps the running watch for the new one. Events then come back
 * through fileSystemEventsMonitorDidReceiveEvent(), where the filter and the list of lock files
 * decide whether the delegate hears of them. The repository is held weakly, so a start has to lock
 * it again and sets up no watch once it is gone.
 */
#include "TSLGitRepositoryMonitor.h"

#include "PLMainThread.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryMonitorDelegate.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

TSLGitRepositoryMonitor::TSLGitRepositoryMonitor(std::weak_ptr<TSLGitRepository> repository)
    : m_repository(std::move(repository))
{
}

TSLGitRepositoryMonitor::~TSLGitRepositoryMonitor()
{
    // The watch was given a pointer to this object, so it must end before the object does.
    stopMonitoring();
}

bool TSLGitRepositoryMonitor::passes(quint32 filter, quint32 flags)
{
    // Filter 2560 is 0x200 + 0x800: flags of 0x1000 alone share no bit with it and fail, 0x1800
    // passes.
    return filter == 0 || (filter & flags) != 0;
}

static bool isInside(const QString &path, const QString &folder)
{
    const QString cleanPath = QDir::cleanPath(path);
    const QString cleanFolder = QDir::cleanPath(folder);
    // The added slash keeps siblings apart: "/r/app2" starts with "/r/app" but not with "/r/app/".
    return cleanPath == cleanFolder || cleanPath.startsWith(cleanFolder + QLatin1Char('/'));
}

QStringList TSLGitRepositoryMonitor::workingCopyPathsToWatch(const QString &workingCopy, const QString &commonDirectory,
                                                             const QString &gitDirectory)
{
    QStringList paths;
    if (!workingCopy.isEmpty())
        paths.append(QDir::cleanPath(workingCopy));
    // With working copy /r and both Git paths at /r/.git, only /r is listed. For a linked worktree
    // at /w with common directory /r/.git and Git directory /r/.git/worktrees/w, the list is /w
    // and /r/.git.
    if (!commonDirectory.isEmpty() && (workingCopy.isEmpty() || !isInside(commonDirectory, workingCopy)))
        paths.append(QDir::cleanPath(commonDirectory));
    if (!gitDirectory.isEmpty() && (commonDirectory.isEmpty() || !isInside(gitDirectory, commonDirectory))
        && (workingCopy.isEmpty() || !isInside(gitDirectory, workingCopy)))
        paths.append(QDir::cleanPath(gitDirectory));
    return paths;
}

bool TSLGitRepositoryMonitor::start(const QStringList &paths, bool includeSubfolders)
{
    auto *monitor = new TSFileSystemEventsMonitor(this, paths);
    monitor->setIgnoreEventsFromSubdirectories(!includeSubfolders);
    monitor->setCreationFlags(StreamCreationFlags);
    if (!monitor->startWatchingPaths()) {
        monitor->invalidate();
        monitor->deleteLater();
        return false;
    }
    // The old watch ends only after the new one runs, so a failed start leaves it in place.
    stopMonitoring();
    m_fileSystemMonitor = monitor;
    return true;
}

// The lock files need not exist: their folder is watched, and only their events count.
void TSLGitRepositoryMonitor::startMonitoringGitStateSwitches()
{
    m_filteredEventFlags = StateSwitchAndReferencesFilter;
    const std::shared_ptr<TSLGitRepository> repository = m_repository.lock();
    const QString gitDirectory = repository ? QDir::cleanPath(repository->repositoryURL().toLocalFile()) : QString();
    // An empty path means no repository or no local URL; "." would watch the process's current
    // directory.
    if (gitDirectory.isEmpty() || gitDirectory == QLatin1String("."))
        return;
    if (!start({gitDirectory}, true)) {
        qCritical("Failed to start monitoring Git state switches");
        return;
    }
    // Changed only after a successful start, since until then the list belongs to the watch still
    // running.
    m_lockFilePaths.clear();
    for (const char *name : {"HEAD.lock", "FETCH_HEAD.lock", "index.lock"})
        m_lockFilePaths.append(QDir(gitDirectory).filePath(QLatin1String(name)));
}

void TSLGitRepositoryMonitor::startMonitoringReferences()
{
    m_filteredEventFlags = StateSwitchAndReferencesFilter;
    const std::shared_ptr<TSLGitRepository> repository = m_repository.lock();
    const QString common = repository ? repository->commonURL().toLocalFile() : QString();
    if (common.isEmpty() || !QFileInfo(common).isDir())
        return;
    const QString references = QDir(common).filePath(QStringLiteral("refs"));
    if (!QFileInfo(references).isDir())
        return;
    if (!start({references}, true)) {
        qCritical().noquote() << QStringLiteral("Failed to start monitoring references at path: %1").arg(references);
        return;
    }
    // Names left from the state-switch mode would make reference events fail the lock file test.
    m_lockFilePaths.clear();
}

void TSLGitRepositoryMonitor::startMonitoringWorkingCopyAtURL(const QUrl &url)
{
    m_filteredEventFlags = WorkingCopyFilter;
    const std::shared_ptr<TSLGitRepository> repository = m_repository.lock();
    if (!repository)
        return;
    const QString workingCopy = url.isEmpty() ? repository->workingCopyURL().toLocalFile() : url.toLocalFile();
    const QStringList paths = workingCopyPathsToWatch(workingCopy, repository->commonURL().toLocalFile(),
                                                      repository->repositoryURL().toLocalFile());
    if (paths.isEmpty())
        return;
    if (!start(paths, true)) {
        qCritical("Failed to start monitoring working copy");
        return;
    }
    m_lockFilePaths.clear();
}

void TSLGitRepositoryMonitor::stopMonitoring()
{
    if (!m_fileSystemMonitor)
        return;
    m_fileSystemMonitor->invalidate();
    deleteLaterUnlessEnding(m_fileSystemMonitor.data());
    m_fileSystemMonitor = nullptr;
}

void TSLGitRepositoryMonitor::fileSystemEventsMonitorDidReceiveEvent(TSFileSystemEventsMonitor *monitor,
                                                                     const TSFileSystemEvent &event)
{
    // Events from a monitor already replaced or stopped are dropped here.
    if (monitor != m_fileSystemMonitor || !passes(m_filteredEventFlags, event.eventFlags))
        return;
    if (!m_lockFilePaths.isEmpty() && !m_lockFilePaths.contains(QDir::cleanPath(event.eventPath)))
        return;
    if (m_delegate)
        m_delegate->repositoryMonitorDidDetectChange(this, QUrl::fromLocalFile(event.eventPath));
}
