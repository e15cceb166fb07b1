/*
 * Checks where a block handed to the main thread runs and whether the call returns before or after
 * it. The tests themselves run on the main thread, so a block sent from a worker can run only
 * while spinMainLoopUntil turns the loop. That decides whether a test may join its worker before
 * spinning or must spin first.
 */
#include "VLMainThread.h"

#include "ConcurrencyTestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Compares with the application object's thread instead of calling VL_isMainThread, so the check
// does not depend on a function under test.
bool onApplicationThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TEST(VLMainThread, OnTheMainThreadTheBlockRunsBeforeTheCallReturns)
{
    ASSERT_TRUE(VL_isMainThread());
    bool ran = false;
    // The result says whether the block was deferred; false means that it has already run.
    EXPECT_FALSE(VL_performBlockOnMainThreadIsAsynchronous([&] { ran = true; }));
    EXPECT_TRUE(ran);

    bool ranAndWaited = false;
    VL_performBlockOnMainThreadAndWait([&] { ranAndWaited = true; });
    EXPECT_TRUE(ranAndWaited);
}

TEST(VLMainThread, BlocksFromAnotherThreadRunOnTheMainThreadInOrder)
{
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> onMainThread{0};
    // Both flags start at the value that the worker is expected to keep or overturn, so
    // workerWasMain turns false only if the worker ran.
    std::atomic<bool> allAsynchronous{true}, workerWasMain{true};
    std::thread worker([&] {
        workerWasMain = VL_isMainThread();
        for (int i = 0; i < 3; ++i) {
            // The index is captured by value because the block runs after the loop has moved on.
            const bool asynchronous = VL_performBlockOnMainThreadIsAsynchronous([&, i] {
                onMainThread += onApplicationThread() ? 1 : 0;
                std::lock_guard lock(mutex);
                order.push_back(i);
            });
            allAsynchronous = allAsynchronous && asynchronous;
        }
    });
    // Joining before spinning works because the worker does not wait for its blocks; they stay
    // queued until the loop turns.
    worker.join();
    EXPECT_FALSE(workerWasMain);
    EXPECT_TRUE(allAsynchronous);
    ASSERT_TRUE(spinMainLoopUntil([&] {
        std::lock_guard lock(mutex);
        return order.size() == 3;
    }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onMainThread, 3);
}

TEST(VLMainThread, DispatchFromTheMainThreadWaitsForTheNextTurn)
{
    bool ran = false;
    VL_dispatchAsyncOnMainThread([&] { ran = true; });
    // Even on the main thread this form does not run the block inside the call, unlike the two
    // forms tested above.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(spinMainLoopUntil([&] { return ran; }));
}

TEST(VLMainThread, WaitingFormReturnsAfterTheBlockRanOnTheMainThread)
{
    std::atomic<bool> ranOnMain{false}, sawResult{false}, workerDone{false};
    std::thread worker([&] {
        VL_performBlockOnMainThreadAndWait([&] { ranOnMain = onApplicationThread(); });
        sawResult = ranOnMain.load();
        workerDone = true;
    });
    // The loop must turn before the join: the worker is blocked until its block has run here, so
    // joining first would deadlock.
    const bool finished = spinMainLoopUntil([&] { return workerDone.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(sawResult);
}
