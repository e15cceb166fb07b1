#pragma once

#include <QString>

#include <functional>
#include <memory>

// Where a live working-copy changeset does its work: a serial queue for the
// refreshes and notification flushes, the main queue that its results go
// to, and the system uptime that throttles its notifications. The
// application's queue runs on a thread of its own; tests run one by hand.
// Any thread may enqueue.
class TSWorkingCopyChangesetQueue
{
public:
    static inline const QString Label = QStringLiteral("app.tessellarium.live-working-copy-changeset");

    virtual ~TSWorkingCopyChangesetQueue() = default;
    // Runs the task on the serial queue once the delay (seconds) has passed.
    virtual void enqueueAfter(double delay, std::function<void()> task) = 0;
    virtual void enqueueOnMainQueue(std::function<void()> task) = 0;
    // Seconds since the system started.
    virtual double uptime() const = 0;

    // A serial queue on a thread of its own, named by the label.
    static std::shared_ptr<TSWorkingCopyChangesetQueue> makeSerialQueue();
};
