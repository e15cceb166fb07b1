/*
 * Runs tasks one at a time on a private thread and passes results to the main thread. A task is
 * posted as a queued call to an object living on that thread, whose event loop then runs it. Tasks
 * still waiting when the loop is told to quit may never run.
 */
#include "TSWorkingCopyChangesetQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <time.h>

namespace {

class TSWorkingCopyChangesetThreadQueue final : public TSWorkingCopyChangesetQueue
{
public:
    TSWorkingCopyChangesetThreadQueue()
    {
        m_thread->setObjectName(Label);
        m_context->moveToThread(m_thread);
        // The context lives on the queue's thread, so it is deleted there as the thread ends, not
        // by the destructor.
        QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread->start();
    }

    ~TSWorkingCopyChangesetThreadQueue() override
    {
        m_thread->quit();
        QThread *thread = m_thread;
        // The last task of a source may release the source, and this queue
        // with it, on the queue's own thread, which cannot wait for itself.
        if (QThread::currentThread() == thread) {
            QMetaObject::invokeMethod(
                qApp,
                [thread] {
                    thread->wait();
                    delete thread;
                },
                Qt::QueuedConnection);
            return;
        }
        thread->wait();
        delete thread;
    }

    void enqueueAfter(double delay, std::function<void()> task) override
    {
        QObject *context = m_context;
        QMetaObject::invokeMethod(
            m_context,
            [context, delay, task = std::move(task)]() mutable {
                if (delay <= 0) {
                    task();
                    return;
                }
                // Adding 0.5 rounds to the nearest millisecond: 0.35 s gives 350.5, cut to 350. A
                // task posted later with a shorter delay can run first.
                QTimer::singleShot(std::chrono::milliseconds(qint64(delay * 1000.0 + 0.5)), Qt::PreciseTimer, context,
                                   std::move(task));
            },
            Qt::QueuedConnection);
    }

    void enqueueOnMainQueue(std::function<void()> task) override
    {
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    }

    double uptime() const override
    {
        timespec now{};
        // This clock keeps counting while the system is suspended and ignores changes to the wall
        // clock.
        clock_gettime(CLOCK_BOOTTIME, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }

private:
    QThread *m_thread = new QThread();
    QObject *m_context = new QObject();
};

} // namespace

std::shared_ptr<TSWorkingCopyChangesetQueue> TSWorkingCopyChangesetQueue::makeSerialQueue()
{
    return std::make_shared<TSWorkingCopyChangesetThreadQueue>();
}
