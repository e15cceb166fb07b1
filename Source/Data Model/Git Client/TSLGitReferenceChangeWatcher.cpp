/*
 * Turns bursts of lock-file events into single calls of the references callback. Events pass from
 * the monitor through repositoryMonitorDidDetectChange to invalidateReferences, and the timer ends
 * in updateIfNeeded. One flag says that references changed, the other that a timer is running.
 * Work posted for later touches the watcher only after locking the repository, its owner.
 */
#include "TSLGitReferenceChangeWatcher.h"

#include "TSLGitRepositoryMonitor.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

static constexpr std::chrono::milliseconds ReferenceUpdateDelay(500);

TSLGitReferenceChangeWatcher::TSLGitReferenceChangeWatcher(std::weak_ptr<TSLGitRepository> repository,
                                                           std::function<void()> referencesDidChange)
    : m_repository(std::move(repository))
    , m_referencesDidChange(std::move(referencesDidChange))
{
}

TSLGitReferenceChangeWatcher::~TSLGitReferenceChangeWatcher()
{
    // The watch belongs to the main thread: it ends there.
    const QCoreApplication *application = QCoreApplication::instance();
    if (m_monitor && application && QThread::currentThread() != application->thread()) {
        m_monitor->setDelegate(nullptr);
        // Shared ownership keeps the monitor alive until the queued block has stopped it;
        // m_monitor is empty from here on, so stop() below does nothing.
        auto monitor = std::shared_ptr<TSLGitRepositoryMonitor>(std::move(m_monitor));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [monitor] { monitor->stopMonitoring(); }, Qt::QueuedConnection);
    }
    stop();
}

void TSLGitReferenceChangeWatcher::start()
{
    // File events arrive on the main thread.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    if (QThread::currentThread() == application->thread()) {
        startOnThisThread();
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [this, weak = m_repository] {
            // The repository owns this watcher: while it lives, so does the watcher.
            if (const std::shared_ptr<TSLGitRepository> strong = weak.lock())
                startOnThisThread();
        },
        Qt::QueuedConnection);
}

void TSLGitReferenceChangeWatcher::startOnThisThread()
{
    if (m_monitor)
        return;
    m_monitor = std::make_unique<TSLGitRepositoryMonitor>(m_repository);
    m_monitor->setDelegate(this);
    m_monitor->startMonitoringReferences();
}

void TSLGitReferenceChangeWatcher::stop()
{
    // Moved out first, so the member is already empty while the monitor shuts down.
    std::unique_ptr<TSLGitRepositoryMonitor> monitor = std::move(m_monitor);
    if (!monitor)
        return;
    monitor->setDelegate(nullptr);
    monitor->stopMonitoring();
}

void TSLGitReferenceChangeWatcher::repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *monitor,
                                                                    const QUrl &fileURL)
{
    // Git updates a reference by creating a lock such as "refs/heads/main.lock" and renaming it,
    // so the lock file is enough to mark a change.
    if (!monitor || monitor != m_monitor.get() || !fileURL.path().endsWith(QLatin1String(".lock")))
        return;
    invalidateReferences();
}

void TSLGitReferenceChangeWatcher::invalidateReferences()
{
    m_referencesNeedUpdate = true;
    scheduleUpdateTimer();
}

void TSLGitReferenceChangeWatcher::scheduleUpdateTimer()
{
    // Joining the running timer bounds the wait: events at 0, 200 and 400 ms give one callback at
    // about 500 ms, where restarting would delay it to 900 ms.
    if (m_updateTimerPending)
        return;
    m_updateTimerPending = true;
    std::function<void()> fire = [this, weak = m_repository] {
        // Without the repository the watcher may be gone too, so no member is touched then.
        const std::shared_ptr<TSLGitRepository> strong = weak.lock();
        if (!strong)
            return;
        updateIfNeeded();
        m_updateTimerPending = false;
    };
    if (m_timerScheduler)
        m_timerScheduler(ReferenceUpdateDelay, std::move(fire));
    else
        QTimer::singleShot(ReferenceUpdateDelay, std::move(fire));
}

void TSLGitReferenceChangeWatcher::updateIfNeeded()
{
    if (!m_referencesNeedUpdate)
        return;
    m_referencesNeedUpdate = false;
    m_referencesDidChange();
}
