#pragma once

#include <QObject>

#include <functional>

// Queues at most one block on the main thread's event loop at a time: while
// one waits, further blocks are dropped and never run. The queued block does
// nothing once the task is gone. Main thread only.
class TSCoalescedMainQueueTask : public QObject
{
    Q_OBJECT

public:
    explicit TSCoalescedMainQueueTask(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    bool isScheduled() const { return m_scheduled; }
    void schedule(std::function<void()> block);

private:
    bool m_scheduled = false;
};
