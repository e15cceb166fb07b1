/*
 * Posts one block at a time to the event loop, with a flag guarding the slot.
 */
#include "TSCoalescedMainQueueTask.h"

#include <QMetaObject>

void TSCoalescedMainQueueTask::schedule(std::function<void()> block)
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this, block = std::move(block)] {
            // Cleared before the block runs, so the block itself can schedule again.
            m_scheduled = false;
            if (block)
                block();
        },
        Qt::QueuedConnection);
}
