/*
 * Checks a counting semaphore through its C++ class and its C functions, which work on the same
 * object. The C waits return 0 when they got a unit, whereas a signal returns 0 when it woke
 * nobody. A unit signalled with no waiter is stored, and the tests with threads depend on that.
 */
#include "VLSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

TEST(VLSemaphore, NegativeValueMakesNoSemaphore)
{
    EXPECT_EQ(VLSemaphore::make(-1), nullptr);
    EXPECT_EQ(vell_semaphore_create(-1), nullptr);
    // Releasing null has to be harmless, because a failed create returns null.
    vell_semaphore_release(nullptr);
}

TEST(VLSemaphore, TimedWaitOnZeroTimesOut)
{
    vell_semaphore_t semaphore = vell_semaphore_create(0);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_NE(vell_semaphore_timed_wait(semaphore, 1'000'000), 0);
    vell_semaphore_release(semaphore);
}

TEST(VLSemaphore, TimedWaitTakesAnAvailableUnitAtOnce)
{
    auto semaphore = VLSemaphore::make(1);
    // A timeout of 0 polls: the first call takes the single unit, the second finds none and
    // returns at once.
    EXPECT_TRUE(semaphore->waitWithTimeout(0));
    EXPECT_FALSE(semaphore->waitWithTimeout(0));
}

TEST(VLSemaphore, TimeoutBeyondTheClockMeansNoLimit)
{
    auto semaphore = VLSemaphore::make(0);
    // The unit is stored first, so the wait below can return at once. Its huge limit would
    // overflow if simply added to the current time.
    EXPECT_FALSE(semaphore->signal());
    EXPECT_EQ(vell_semaphore_timed_wait(semaphore.get(), std::numeric_limits<std::int64_t>::max()), 0);
}

TEST(VLSemaphore, SignalWithoutWaiterIsKeptForTheNextWait)
{
    vell_semaphore_t semaphore = vell_semaphore_create(0);
    EXPECT_EQ(vell_semaphore_signal(semaphore), 0);
    EXPECT_EQ(vell_semaphore_wait(semaphore), 0);
    EXPECT_NE(vell_semaphore_timed_wait(semaphore, 0), 0);
    vell_semaphore_release(semaphore);
}

TEST(VLSemaphore, SignalReportsWakingABlockedWaiter)
{
    // A signal sent before the waiter blocks finds nobody; it is taken back
    // and sent again until it meets the blocked waiter.
    bool woke = false;
    for (int round = 0; round < 100 && !woke; ++round) {
        auto semaphore = VLSemaphore::make(0);
        std::thread waiter([&] { semaphore->wait(); });
        for (int attempt = 0; attempt < 100'000 && !woke; ++attempt) {
            woke = semaphore->signal();
            // If the unit cannot be taken back, the waiter has already used it and will not block
            // again, so this round is over.
            if (!woke && !semaphore->waitWithTimeout(0))
                break;
            std::this_thread::yield();
        }
        // After the last attempt the waiter may still be blocked; without this signal join would
        // hang.
        if (!woke)
            semaphore->signal();
        waiter.join();
    }
    EXPECT_TRUE(woke);
}

TEST(VLSemaphore, EverySignalReleasesOneWaiter)
{
    auto semaphore = VLSemaphore::make(0);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 8; ++i)
        waiters.emplace_back([&] {
            semaphore->wait();
            ++released;
        });
    // Signals may come before some threads wait. Stored units make up for that, so eight signals
    // release eight waiters in either order, with none left over.
    for (int i = 0; i < 8; ++i)
        semaphore->signal();
    for (std::thread &waiter : waiters)
        waiter.join();
    EXPECT_EQ(released, 8);
    EXPECT_FALSE(semaphore->waitWithTimeout(0));
}

TEST(VLSemaphore, WaitSignalRunsTheBlockAndGivesTheUnitBack)
{
    vell_semaphore_t semaphore = vell_semaphore_create(1);
    bool ran = false;
    EXPECT_EQ(vell_semaphore_wait_signal(semaphore, [&] { ran = true; }), 0);
    EXPECT_TRUE(ran);
    // Succeeds without waiting just because the unit taken for the block was given back.
    EXPECT_EQ(vell_semaphore_timed_wait(semaphore, 0), 0);
    vell_semaphore_release(semaphore);
}
