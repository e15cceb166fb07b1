#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Runs an action at most once per delay: a trigger within the delay of the
// last immediate run waits for the rest of it, and every further trigger
// restarts that wait. Pending runs happen on the main thread (the action is
// queued there, or a one-shot timer made there fires). Any thread may
// trigger; the clock and the main thread's queue and timers come from a
// Scheduler, so tests run the time by hand.
class TSThrottledNotification
{
public:
    // The float 0.2 widened, as the delay has always been stored.
    static constexpr double DefaultDelay = double(0.2f);

    class Scheduler
    {
    public:
        virtual ~Scheduler() = default;
        // Seconds on a steady clock.
        virtual double now() = 0;
        virtual void postToMainQueue(std::function<void()> action) = 0;
        // A one-shot timer on the main thread; the answer cancels it.
        virtual std::function<void()> startTimer(double interval, double tolerance, std::function<void()> action) = 0;
    };
    // The application's clock, main queue and timers.
    static std::shared_ptr<Scheduler> mainThreadScheduler();

    explicit TSThrottledNotification(std::shared_ptr<Scheduler> scheduler = mainThreadScheduler());
    ~TSThrottledNotification();

    double delay() const { return m_delay.load(); }
    void setDelay(double delay) { m_delay.store(delay); }
    std::optional<double> lastTriggerDate() const;
    void setBlock(std::function<void()> block);

    void trigger();
    // Cancels a pending run.
    void invalidateTimer();

private:
    struct Shared;
    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<Shared> m_shared;
    std::atomic<double> m_delay{DefaultDelay};
};
