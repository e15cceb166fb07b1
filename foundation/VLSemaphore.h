#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// A counting semaphore with no upper bound that can tell whether a signal
// woke a waiting thread (which std::counting_semaphore and QSemaphore do not
// report). Timeouts run on the steady clock. Shared by threads; its owner
// keeps it alive while any thread may use it.
class VLSemaphore
{
public:
    // Null for a negative value.
    static std::unique_ptr<VLSemaphore> make(long value);
    VLSemaphore() = delete;
    VLSemaphore(const VLSemaphore &) = delete;
    VLSemaphore &operator=(const VLSemaphore &) = delete;

    void wait();
    // Waits at most that many nanoseconds from now; true when signalled, false on timeout.
    bool waitWithTimeout(std::int64_t nanoseconds);
    // True when a thread blocked in a wait was woken by this signal.
    bool signal();
    // Waits, runs the block, then signals; the result is the signal's.
    bool waitAndSignalUsingBlock(const std::function<void()> &block);

private:
    explicit VLSemaphore(long value);

    std::mutex m_mutex;
    std::condition_variable m_available;
    long m_value;
    // Threads inside a wait; those beyond the present value are blocked.
    long m_waiters = 0;
};

// The same semaphore through plain functions, for code written against them.
using vell_semaphore_t = VLSemaphore *;

// A new semaphore that the caller releases; null for a negative value.
vell_semaphore_t vell_semaphore_create(long value);
// Destroys the semaphore; null is ignored.
void vell_semaphore_release(vell_semaphore_t semaphore);
// Waits without limit; returns 0.
long vell_semaphore_wait(vell_semaphore_t semaphore);
// Waits at most that many nanoseconds from now: 0 when signalled, non-zero on timeout.
long vell_semaphore_timed_wait(vell_semaphore_t semaphore, std::int64_t nanoseconds);
// Non-zero when a waiting thread was woken.
long vell_semaphore_signal(vell_semaphore_t semaphore);
// Waits without limit, runs the block, signals; returns the signal's result.
long vell_semaphore_wait_signal(vell_semaphore_t semaphore, const std::function<void()> &block);
