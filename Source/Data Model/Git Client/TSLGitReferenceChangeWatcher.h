#pragma once

#include "TSLGitRepositoryMonitorDelegate.h"

#include <chrono>
#include <functional>
#include <memory>

class TSLGitRepository;
class TSLGitRepositoryMonitor;

// Tells its repository when references changed: the first lock file that
// changes in the "refs" folder starts a 0.5 s timer, later ones join it, and
// when it fires the callback runs once. Owned by its TSLGitRepository; main
// thread only, though it may be made and let go on any thread.
class TSLGitReferenceChangeWatcher : public TSLGitRepositoryMonitorDelegate
{
public:
    // Runs the action once after the delay on the calling thread's event loop.
    using TimerScheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> action)>;

    TSLGitReferenceChangeWatcher(std::weak_ptr<TSLGitRepository> repository, std::function<void()> referencesDidChange);
    ~TSLGitReferenceChangeWatcher() override;

    // Starts watching on the main thread, at once when called there.
    void start();
    void stop();
    TSLGitRepositoryMonitor *monitor() const { return m_monitor.get(); }
    void setTimerScheduler(TimerScheduler scheduler) { m_timerScheduler = std::move(scheduler); }
    // Marks the references changed and starts the timer unless it runs.
    void invalidateReferences();
    void updateIfNeeded();
    void repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *monitor, const QUrl &fileURL) override;

private:
    void startOnThisThread();
    void scheduleUpdateTimer();

    std::weak_ptr<TSLGitRepository> m_repository;
    std::function<void()> m_referencesDidChange;
    std::unique_ptr<TSLGitRepositoryMonitor> m_monitor;
    TimerScheduler m_timerScheduler;
    bool m_referencesNeedUpdate = false;
    bool m_updateTimerPending = false;
};
