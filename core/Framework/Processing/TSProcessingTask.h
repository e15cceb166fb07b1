#pragma once

#include "TSCancelableTask.h"

#include <QObject>
#include <QRecursiveMutex>

#include <atomic>
#include <functional>
#include <memory>

class TSMainThreadHop;
class TSProcessingRequest;

// The unit of work that a processing request runs: the application's
// importers, difference generators and exporters derive from it and supply
// main(). The user cancels on the main thread while the work polls
// isCancelled() on worker threads, often and from several at once: the flag
// is atomic and read without the lock, which orders only its changes and
// their notices. The rest is set up before the task runs.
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

    // Runs the block on the main thread and waits for it: the way a task
    // touches its request, so that handlers are told on the main thread only.
    // False, with the block not run, once the pipeline has abandoned the task
    // (it shuts down); the task then stops reporting.
    bool reportOnMainThread(std::function<void()> block);
    // The same without waiting: the block is queued behind the reports made
    // before it, and the work goes on meanwhile. For reports whose answer the
    // task does not need; the block must own what it touches.
    void reportOnMainThreadWithoutWaiting(std::function<void()> block);
    // The hop of the operation that runs the task; without one the block is
    // dispatched to the main thread and waited for plainly.
    void setMainThreadHop(std::shared_ptr<TSMainThreadHop> hop);

signals:
    void cancelledChanged(bool cancelled);

private:
    std::shared_ptr<TSMainThreadHop> mainThreadHop() const;

    mutable QRecursiveMutex m_lock;
    std::atomic<bool> m_cancelled = false;
    std::weak_ptr<TSProcessingRequest> m_processingRequest;
    std::shared_ptr<TSMainThreadHop> m_mainThreadHop;
};
