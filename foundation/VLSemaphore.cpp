/*
 * Counts free units under one mutex, with a condition variable for threads that find none. Both
 * waits enter the waiter count, sleep until the value is positive and take one unit; a signal adds
 * a unit and compares the two counters to tell whether it released someone. The plain functions at
 * the end forward to the same object and turn its booleans into integers.
 */
#include "VLSemaphore.h"

#include <algorithm>
#include <chrono>

std::unique_ptr<VLSemaphore> VLSemaphore::make(long value)
{
    if (value < 0)
        return nullptr;
    return std::unique_ptr<VLSemaphore>(new VLSemaphore(value));
}

VLSemaphore::VLSemaphore(long value)
    : m_value(value)
{
}

void VLSemaphore::wait()
{
    std::unique_lock lock(m_mutex);
    ++m_waiters;
    m_available.wait(lock, [this] { return m_value > 0; });
    --m_waiters;
    --m_value;
}

bool VLSemaphore::waitWithTimeout(std::int64_t nanoseconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    // A timeout beyond the clock's range is no limit at all.
    if (nanoseconds >= std::chrono::nanoseconds(Clock::time_point::max() - now).count()) {
        wait();
        return true;
    }
    // A negative timeout acts as zero, which still takes a unit that is free. The range check
    // above keeps this sum from overflowing.
    const Clock::time_point deadline = now + std::chrono::nanoseconds(std::max<std::int64_t>(0, nanoseconds));
    std::unique_lock lock(m_mutex);
    ++m_waiters;
    const bool signalled = m_available.wait_until(lock, deadline, [this] { return m_value > 0; });
    --m_waiters;
    if (signalled)
        --m_value;
    return signalled;
}

bool VLSemaphore::signal()
{
    // Notified under the lock: a woken thread may destroy the semaphore as soon as the lock is free.
    std::lock_guard lock(m_mutex);
    // A waiter stays counted until it runs again. With one waiter and value 0, a first signal
    // finds 1 > 0 and reports true; a second one before that thread runs finds 1 > 1 and reports
    // false.
    const bool wokeWaiter = m_waiters > m_value;
    ++m_value;
    if (wokeWaiter)
        m_available.notify_one();
    return wokeWaiter;
}

bool VLSemaphore::waitAndSignalUsingBlock(const std::function<void()> &block)
{
    wait();
    block();
    return signal();
}

vell_semaphore_t vell_semaphore_create(long value)
{
    return VLSemaphore::make(value).release();
}

void vell_semaphore_release(vell_semaphore_t semaphore)
{
    delete semaphore;
}

long vell_semaphore_wait(vell_semaphore_t semaphore)
{
    semaphore->wait();
    return 0;
}

long vell_semaphore_timed_wait(vell_semaphore_t semaphore, std::int64_t nanoseconds)
{
    return semaphore->waitWithTimeout(nanoseconds) ? 0 : 1;
}

long vell_semaphore_signal(vell_semaphore_t semaphore)
{
    return semaphore->signal() ? 1 : 0;
}

long vell_semaphore_wait_signal(vell_semaphore_t semaphore, const std::function<void()> &block)
{
    return semaphore->waitAndSignalUsingBlock(block) ? 1 : 0;
}
