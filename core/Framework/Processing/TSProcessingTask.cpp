#include "TSProcessingTask.h"

#include "TSAbstractOperation.h"
#include "TSProcessingRequest.h"

#include <QMutexLocker>

TSProcessingTask::TSProcessingTask() = default;

void TSProcessingTask::main()
{
    TSRaiseAbstractOperation(typeid(*this), "main");
}

void TSProcessingTask::cancel()
{
    setCancelled(true);
}

bool TSProcessingTask::isCancelled() const
{
    QMutexLocker locker(&m_lock);
    return m_cancelled;
}

void TSProcessingTask::setCancelled(bool cancelled)
{
    // The notice goes out under the lock so that observers see changes in the
    // order they were made; the lock is recursive, so they may read the flag.
    QMutexLocker locker(&m_lock);
    if (cancelled == m_cancelled)
        return;
    m_cancelled = cancelled;
    emit cancelledChanged(cancelled);
}
