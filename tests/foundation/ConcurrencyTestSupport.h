#pragma once

#include <chrono>
#include <functional>
#include <semaphore>

// Liveness bound for the concurrency tests: a fault fails a test instead of
// hanging it. Nothing is asserted about how long anything takes.
inline constexpr std::chrono::seconds kGenerousDeadline{60};

// A one-way signal between threads: post() in one, waitBounded() in the other.
class TestSignal
{
public:
    void post() { m_semaphore.release(); }
    bool waitBounded() { return m_semaphore.try_acquire_for(kGenerousDeadline); }

private:
    std::counting_semaphore<> m_semaphore{0};
};

// Runs the main thread's event loop until done() holds; false when the deadline passed first.
bool spinMainLoopUntil(const std::function<bool()> &done);
