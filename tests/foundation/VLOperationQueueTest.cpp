/*
 * Exercises serial and concurrent operation queues: order, priority, dependencies, cancelling,
 * asynchronous work and destruction. Where order matters, a gate operation occupies a queue while
 * the test adds and arranges others; the test then opens the gate, waits for the queue and reads
 * the RunLog. Signals fix the order between threads, not sleeps. Logs, flags and signals are
 * captured by reference, so each test waits for its operations before these go out of scope.
 */
#include "VLOperationQueue.h"

#include "ConcurrencyTestSupport.h"
#include "VLBlockOperation.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records the order in which operations ran and how many ran at once.
class RunLog
{
public:
    std::function<void()> entry(int label)
    {
        // The returned block keeps a pointer to this log, so the log must outlive the operation's
        // run.
        return [this, label] {
            const int running = ++m_running;
            int seen = m_maxRunning;
            // Raises the maximum without a lock. A failed exchange reloads seen: with running at 2
            // and seen at 1, if another thread has stored 3 meanwhile, 2 > 3 is false and the loop
            // ends.
            while (running > seen && !m_maxRunning.compare_exchange_weak(seen, running)) { }
            // Gives other threads a chance to enter while this one is still counted, so that an
            // overlap is more likely to show.
            std::this_thread::yield();
            {
                std::lock_guard lock(m_mutex);
                m_order.push_back(label);
            }
            --m_running;
        };
    }
    std::vector<int> order() const
    {
        std::lock_guard lock(m_mutex);
        return m_order;
    }
    int maxRunning() const { return m_maxRunning; }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_order;
    std::atomic<int> m_running{0};
    std::atomic<int> m_maxRunning{0};
};

// An operation whose work ends when the test says so, not when main() returns.
class AsynchronousOperation : public VLOperation
{
public:
    TestSignal mainReturned;
    bool isAsynchronous() const override { return true; }
    // Signals from inside main() and does not call finish(), so the operation goes on executing
    // after main() returns.
    void main() override { mainReturned.post(); }
    void complete() { finish(); }
};

// Blocks the queue's thread until the test opens it; the test adds the
// operations it wants to order meanwhile.
std::shared_ptr<VLOperation> addGate(VLOperationQueue &queue, TestSignal &open)
{
    // The signal is held by reference and must outlive the gate's run.
    return queue.addOperationWithBlock([&open] { ASSERT_TRUE(open.waitBounded()); });
}

} // namespace

TEST(VLOperationQueue, SerialQueueRunsOneOperationAtATimeInOrder)
{
    auto queue = VLOperationQueue::serialQueue();
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 1);
    RunLog log;
    std::vector<int> expected;
    for (int i = 0; i < 64; ++i) {
        queue->addOperationWithBlock(log.entry(i));
        expected.push_back(i);
    }
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(log.order(), expected);
    EXPECT_EQ(log.maxRunning(), 1);
    EXPECT_EQ(queue->operationCount(), 0);
}

TEST(VLOperationQueue, ConcurrentQueueRunsOperationsTogether)
{
    // With a single processor the default limit is one operation, and the two blocks below could
    // not meet.
    if (QThread::idealThreadCount() < 2)
        GTEST_SKIP() << "one processor: the default concurrency is one operation";
    auto queue = VLOperationQueue::concurrentQueue();
    TestSignal firstArrived, secondArrived;
    std::atomic<bool> firstMet{false}, secondMet{false};
    queue->addOperationWithBlock([&] {
        // Each block announces itself before waiting for the other. If the queue ran one at a
        // time, the first would wait for a signal that the second had not yet been able to post.
        firstArrived.post();
        firstMet = secondArrived.waitBounded();
    });
    queue->addOperationWithBlock([&] {
        secondArrived.post();
        secondMet = firstArrived.waitBounded();
    });
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(firstMet);
    EXPECT_TRUE(secondMet);
}

TEST(VLOperationQueue, DependencyRunsFirstOnTheSameOrAnotherQueue)
{
    for (const bool sameQueue : {true, false}) {
        SCOPED_TRACE(sameQueue ? "same queue" : "another queue");
        auto firstQueue = VLOperationQueue::concurrentQueue();
        auto secondQueue = VLOperationQueue::concurrentQueue();
        VLOperationQueue &dependentQueue = sameQueue ? *firstQueue : *secondQueue;
        RunLog log;
        TestSignal open;
        auto gate = addGate(*firstQueue, open);
        auto dependency = VLBlockOperation::make(log.entry(1));
        dependency->addDependency(gate);
        auto dependent = VLBlockOperation::make(log.entry(2));
        dependent->addDependency(dependency);
        // The dependent is added before its dependency, so order of adding alone would give 2, 1;
        // only the dependency explains 1, 2.
        dependentQueue.addOperation(dependent);
        firstQueue->addOperation(dependency);
        // The closed gate keeps the dependency from finishing, which makes this check certain
        // instead of a race.
        EXPECT_FALSE(dependent->isReady());
        open.post();
        dependentQueue.waitUntilAllOperationsAreFinished();
        firstQueue->waitUntilAllOperationsAreFinished();
        EXPECT_EQ(log.order(), (std::vector<int>{1, 2}));
    }
}

TEST(VLOperationQueue, ReadyOperationsStartByPriorityThenInOrderAdded)
{
    auto queue = VLOperationQueue::serialQueue();
    RunLog log;
    TestSignal open;
    // Without the gate the first operation added, which has the lowest priority, could start
    // before the others were queued.
    addGate(*queue, open);
    const std::vector<std::pair<int, int>> labelAndPriority = {{1, -4}, {2, 0}, {3, 4}, {4, 0}};
    for (const auto &[label, priority] : labelAndPriority) {
        auto operation = VLBlockOperation::make(log.entry(label));
        operation->setQueuePriority(priority);
        queue->addOperation(operation);
    }
    open.post();
    queue->waitUntilAllOperationsAreFinished();
    // Priority 4 puts label 3 first; 2 and 4 tie at 0 and keep the order they were added in; label
    // 1 at -4 comes last.
    EXPECT_EQ(log.order(), (std::vector<int>{3, 2, 4, 1}));
}

TEST(VLOperationQueue, CancelledOperationFinishesWithoutRunning)
{
    auto queue = VLOperationQueue::serialQueue();
    TestSignal open;
    addGate(*queue, open);
    std::atomic<int> runs{0};
    auto cancelledAlone = queue->addOperationWithBlock([&] { ++runs; });
    auto cancelledWithAll = queue->addOperationWithBlock([&] { ++runs; });
    cancelledAlone->cancel();
    queue->cancelAllOperations();
    open.post();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(cancelledAlone->isCancelled());
    // A cancelled operation still passes to finished, just without running its block; otherwise
    // the wait above would not return.
    EXPECT_TRUE(cancelledAlone->isFinished());
    EXPECT_TRUE(cancelledWithAll->isFinished());
    EXPECT_FALSE(cancelledWithAll->isExecuting());
}

TEST(VLOperationQueue, CancellingMakesAnOperationReadyDespiteItsDependencies)
{
    auto queue = VLOperationQueue::concurrentQueue();
    auto neverQueued = VLBlockOperation::make([] {});
    std::atomic<bool> ran{false};
    auto dependent = VLBlockOperation::make([&] { ran = true; });
    // This dependency is in no queue and so does not finish by itself, which leaves the cancel as
    // the one thing that can make the dependent ready.
    dependent->addDependency(neverQueued);
    queue->addOperation(dependent);
    dependent->cancel();
    TestSignal finished;
    // The wait has no limit of its own, so it runs on another thread and the test waits for the
    // signal instead.
    std::thread waiter([&] {
        dependent->waitUntilFinished();
        finished.post();
    });
    const bool finishedInTime = finished.waitBounded();
    // If cancelling did not release the dependent, running the dependency by hand does, so that
    // the join below returns and the test fails instead of hanging.
    if (!finishedInTime)
        neverQueued->start();
    waiter.join();
    EXPECT_TRUE(finishedInTime);
    EXPECT_FALSE(ran);
}

TEST(VLOperationQueue, AsynchronousOperationHoldsItsSlotUntilItFinishes)
{
    auto queue = VLOperationQueue::serialQueue();
    auto asynchronous = std::make_shared<AsynchronousOperation>();
    std::atomic<bool> nextRan{false};
    queue->addOperation(asynchronous);
    queue->addOperationWithBlock([&] { nextRan = true; });
    ASSERT_TRUE(asynchronous->mainReturned.waitBounded());
    EXPECT_TRUE(asynchronous->isExecuting());
    EXPECT_FALSE(asynchronous->isFinished());
    EXPECT_FALSE(nextRan);
    // The count includes the operation still executing as well as the one waiting behind it.
    EXPECT_EQ(queue->operationCount(), 2);
    // Called from the test's thread: the operation may be finished by a thread other than the one
    // that ran main(), and this frees the serial queue's one slot.
    asynchronous->complete();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(asynchronous->isFinished());
    EXPECT_TRUE(nextRan);
}

TEST(VLOperationQueue, DestroyingTheQueueWaitsForItsOperations)
{
    std::atomic<bool> done{false};
    TestSignal open;
    // Declared outside the inner scope so that it can be joined after the queue has been
    // destroyed.
    std::thread opener;
    {
        auto queue = VLOperationQueue::serialQueue();
        queue->addOperationWithBlock([&] {
            ASSERT_TRUE(open.waitBounded());
            done = true;
        });
        opener = std::thread([&] { open.post(); });
    }
    // The queue left scope without an explicit wait, so done can be relied on here only because
    // its destructor waited for the block.
    EXPECT_TRUE(done);
    opener.join();
}

TEST(VLOperationQueue, OperationAnnouncesItsEndToObservers)
{
    auto queue = VLOperationQueue::concurrentQueue();
    auto operation = VLBlockOperation::make([] {});
    std::atomic<int> finishedNotices{0};
    std::atomic<bool> finishedWhenNoticed{false};
    // Connected before the operation is queued, or its end could be missed. No receiver object is
    // given, so the handler runs on the emitting thread, hence the atomics. The raw pointer keeps
    // the handler from owning the operation that holds it.
    QObject::connect(operation.get(), &VLOperation::finishedChanged, [&, raw = operation.get()] {
        finishedWhenNoticed = raw->isFinished();
        ++finishedNotices;
    });
    queue->addOperation(operation);
    operation->waitUntilFinished();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(finishedNotices, 1);
    // The state is already finished when the signal goes out, so an observer can rely on
    // isFinished() in its handler.
    EXPECT_TRUE(finishedWhenNoticed);
}
