/*
 * Collapses bursts of triggers into few runs of one stored block. trigger() either posts a run to
 * the main queue or replaces the waiting timer, and both ways end in Shared::run(), which uses the
 * block set at that moment. The block, the time of the last immediate run and the timer's cancel
 * function sit in Shared behind one mutex, while clock, queue and timers come from the scheduler.
 */
#include "TSThrottledNotification.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cmath>

// What a queued run or a timer holds weakly: a run left over after the
// notifier went does nothing.
struct TSThrottledNotification::Shared
{
    std::mutex mutex;
    std::function<void()> block;
    std::optional<double> lastTriggerDate;
    std::function<void()> cancelTimer;

    void run()
    {
        // Copied under the lock but called outside it, so the block may itself call trigger() or
        // setBlock(), which take the same non-recursive mutex.
        std::function<void()> action;
        {
            std::lock_guard lock(mutex);
            action = block;
        }
        if (action)
            action();
    }
};

namespace {

class MainThreadScheduler : public TSThrottledNotification::Scheduler
{
public:
    double now() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void postToMainQueue(std::function<void()> action) override
    {
        // Queued even when already on the main thread, so the action never runs inside the
        // caller's own call.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
    }
    std::function<void()> startTimer(double interval, double tolerance, std::function<void()> action) override
    {
        // The timer lives on the main thread, whichever thread asked for it.
        auto timer = std::make_shared<QPointer<QTimer>>();
        // Rounded up so that the conversion does not shorten the wait: 0.1234 s becomes 124 ms. A
        // negative interval becomes 0.
        const int milliseconds = int(std::ceil(std::max(0.0, interval) * 1000));
        onMainThread([timer, milliseconds, tolerance, action = std::move(action)] {
            auto *made = new QTimer(QCoreApplication::instance());
            made->setSingleShot(true);
            // trigger() passes a tenth of its delay: 0.2 s gives 0.02 and a precise timer, 1 s
            // gives 0.1 and a coarse one.
            made->setTimerType(tolerance >= 0.05 ? Qt::CoarseTimer : Qt::PreciseTimer);
            QObject::connect(made, &QTimer::timeout, made, [made, action] {
                made->deleteLater();
                action();
            });
            *timer = made;
            made->start(milliseconds);
        });
        return [timer] {
            onMainThread([timer] {
                // Null once the timer has fired and been deleted, so a late cancel does nothing.
                // The stop is needed because deleteLater() only takes effect back in the event
                // loop.
                if (QTimer *made = *timer) {
                    made->stop();
                    made->deleteLater();
                }
            });
        };
    }

private:
    // At once on the main thread, else queued there in order.
    static void onMainThread(std::function<void()> work)
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (QThread::currentThread() == application->thread())
            work();
        else
            QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
    }
};

} // namespace

std::shared_ptr<TSThrottledNotification::Scheduler> TSThrottledNotification::mainThreadScheduler()
{
    static const auto scheduler = std::make_shared<MainThreadScheduler>();
    return scheduler;
}

TSThrottledNotification::TSThrottledNotification(std::shared_ptr<Scheduler> scheduler)
    : m_scheduler(std::move(scheduler))
    , m_shared(std::make_shared<Shared>())
{
}

TSThrottledNotification::~TSThrottledNotification()
{
    // Only a timer needs cancelling; a run already posted finds its weak pointer expired.
    invalidateTimer();
}

std::optional<double> TSThrottledNotification::lastTriggerDate() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->lastTriggerDate;
}

void TSThrottledNotification::setBlock(std::function<void()> block)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->block = std::move(block);
}

void TSThrottledNotification::invalidateTimer()
{
    std::function<void()> cancel;
    {
        std::lock_guard lock(m_shared->mutex);
        // Taken out under the lock, so of several callers just one gets to cancel, and it does so
        // without holding the mutex.
        cancel = std::exchange(m_shared->cancelTimer, nullptr);
    }
    if (cancel)
        cancel();
}

// A first trigger measures from its own moment, so it waits almost the whole
// delay; the immediate branch is taken once a run has been recorded and more
// than the delay has passed since.
void TSThrottledNotification::trigger()
{
    const std::optional<double> last = lastTriggerDate();
    const double reference = last ? *last : m_scheduler->now();
    const double elapsed = m_scheduler->now() - reference;
    invalidateTimer();
    const double delay = m_delay.load();
    const std::weak_ptr<Shared> weak = m_shared;
    const auto run = [weak] {
        if (const auto shared = weak.lock())
            shared->run();
    };
    // With a delay of 0.2 and the last immediate run at 10.0, a trigger at 10.3 runs at once and
    // one at 10.05 waits 0.15.
    if (elapsed <= 0 || elapsed > delay) {
        m_scheduler->postToMainQueue(run);
        std::lock_guard lock(m_shared->mutex);
        m_shared->lastTriggerDate = m_scheduler->now();
        return;
    }
    auto cancel = m_scheduler->startTimer(delay - elapsed, delay / 100 * 10, [weak, run] {
        if (const auto shared = weak.lock()) {
            // The lock must end before run(), which takes the mutex again. Clearing first also
            // keeps a cancel function that the block's own trigger() stores from being wiped.
            std::lock_guard lock(shared->mutex);
            shared->cancelTimer = nullptr;
        }
        run();
    });
    std::lock_guard lock(m_shared->mutex);
    m_shared->cancelTimer = std::move(cancel);
}
