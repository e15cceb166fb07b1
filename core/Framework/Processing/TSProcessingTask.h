#pragma once

#include "TSCancelableTask.h"

#include <QObject>
#include <QRecursiveMutex>

#include <memory>

class TSProcessingRequest;

// The unit of work that a processing request runs: the application's
// importers, difference generators and exporters derive from it and supply
// main(). The user cancels on the main thread while the work polls
// isCancelled() on a worker thread, so the flag is guarded by a lock; the
// rest is set up before the task runs.
class TSProcessingTask : public QObject, public TSCancelableTask
{
    Q_OBJECT
    Q_PROPERTY(bool cancelled READ isCancelled WRITE setCancelled NOTIFY cancelledChanged)

public:
    TSProcessingTask();

    // The work itself; the base raises the abstract-operation error.
    void main() override;
    void cancel() override;
    bool isCancelled() const override;
    // Emits cancelledChanged() under the lock, only when the value changes.
    void setCancelled(bool cancelled);

    // Held weakly: the request owns the task, not the other way round.
    std::shared_ptr<TSProcessingRequest> processingRequest() const { return m_processingRequest.lock(); }
    void setProcessingRequest(const std::shared_ptr<TSProcessingRequest> &request) { m_processingRequest = request; }

signals:
    void cancelledChanged(bool cancelled);

private:
    mutable QRecursiveMutex m_lock;
    bool m_cancelled = false;
    std::weak_ptr<TSProcessingRequest> m_processingRequest;
};
