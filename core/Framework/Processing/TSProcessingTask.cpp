/*
 * Keeps a task's cancel flag and carries its reports to the main thread, through the hop when one
 * is set and by direct dispatch otherwise. One recursive lock guards changes of the flag and the
 * hop pointer.
 */
#include "TSProcessingTask.h"

#include "TSAbstractOperation.h"
#include "TSMainThreadHop.h"
#include "TSProcessingRequest.h"
#include "VLMainThread.h"

#include <QMutexLocker>

TSProcessingTask::TSProcessingTask() = default;

void TSProcessingTask::main()
{
    TSRaiseAbstractOperation(typeid(*this), "main");
}

void TSProcessingTask::cancel()
{
    // Only raises the flag; running work stops when it next polls isCancelled().
    setCancelled(true);
}

bool TSProcessingTask::isCancelled() const
{
    return m_cancelled.load(std::memory_order_acquire);
}

void TSProcessingTask::setCancelled(bool cancelled)
{
    // The notice goes out under the lock so that observers see changes in the
    // order they were made; the lock is recursive, so they may read the flag.
    QMutexLocker locker(&m_lock);
    // Relaxed is enough here, since the flag is written only under this lock.
    if (cancelled == m_cancelled.load(std::memory_order_relaxed))
        return;
    m_cancelled.store(cancelled, std::memory_order_release);
    emit cancelledChanged(cancelled);
}

bool TSProcessingTask::reportOnMainThread(std::function<void()> block)
{
    // mainThreadHop() has released the lock before the wait starts. Held meanwhile, it would block
    // a cancel on the main thread, which the worker is waiting for.
    if (const std::shared_ptr<TSMainThreadHop> hop = mainThreadHop())
        return hop->performAndWait(std::move(block));
    VL_performBlockOnMainThreadAndWait(std::move(block));
    return true;
}

void TSProcessingTask::reportOnMainThreadWithoutWaiting(std::function<void()> block)
{
    if (const std::shared_ptr<TSMainThreadHop> hop = mainThreadHop())
        hop->perform(std::move(block));
    else
        VL_performBlockOnMainThreadIsAsynchronous(std::move(block));
}

std::shared_ptr<TSMainThreadHop> TSProcessingTask::mainThreadHop() const
{
    QMutexLocker locker(&m_lock);
    return m_mainThreadHop;
}

void TSProcessingTask::setMainThreadHop(std::shared_ptr<TSMainThreadHop> hop)
{
    QMutexLocker locker(&m_lock);
    m_mainThreadHop = std::move(hop);
}
