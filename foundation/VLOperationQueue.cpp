/*
 * Keeps a list of unfinished operations and feeds the ready ones to a private thread pool within a
 * concurrency limit. addOperation() connects the operation's signals, lists it and calls
 * schedule(); each later change of readiness, end of an operation or new limit calls schedule()
 * again. The end of an operation also removes its entry, frees its slot and wakes waiters once the
 * list is empty. The list, the counters and the pool pointer live in Core under one mutex.
 */
#include "VLOperationQueue.h"

#include "VLBlockOperation.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

struct Entry
{
    std::shared_ptr<VLOperation> operation;
    bool dispatched = false;
};

// Replaces only -1 by the processor count; 0 passes through and means that nothing is started.
int effectiveConcurrency(int maxCount)
{
    return maxCount == VLOperationQueue::DefaultMaxConcurrentOperationCount ? QThread::idealThreadCount() : maxCount;
}

} // namespace

struct VLOperationQueue::Core
{
    mutable std::mutex mutex;
    std::condition_variable becameEmpty;
    std::vector<Entry> entries;
    // Entries handed to the pool and not yet finished; an asynchronous operation keeps its slot
    // after main() has returned.
    int executingCount = 0;
    int maxCount = DefaultMaxConcurrentOperationCount;
    // Null once the queue is being destroyed: nothing is started any more.
    QThreadPool *pool = nullptr;
    QString name;

    // Hands ready operations to the pool while a slot is free: the highest
    // priority first, the earliest added among equals.
    static void schedule(const std::shared_ptr<Core> &core);
    static void operationDidFinish(const std::shared_ptr<Core> &core, const VLOperation *operation);
};

void VLOperationQueue::Core::schedule(const std::shared_ptr<Core> &core)
{
    // isReady() takes the operation's mutex while this one is held, so code holding an operation's
    // mutex must not call in here.
    std::lock_guard lock(core->mutex);
    if (!core->pool)
        return;
    while (core->executingCount < effectiveConcurrency(core->maxCount)) {
        Entry *next = nullptr;
        for (Entry &entry : core->entries) {
            if (entry.dispatched || !entry.operation->isReady())
                continue;
            // The strict comparison keeps the earliest among equals: priorities 0, 5, 5 choose the
            // second entry.
            if (!next || entry.operation->queuePriority() > next->operation->queuePriority())
                next = &entry;
        }
        if (!next)
            return;
        // Marked and counted before the lock is released, so that a concurrent call can neither
        // dispatch it twice nor exceed the limit.
        next->dispatched = true;
        ++core->executingCount;
        core->pool->start([operation = next->operation] { operation->start(); });
    }
}

void VLOperationQueue::Core::operationDidFinish(const std::shared_ptr<Core> &core, const VLOperation *operation)
{
    // Holds the queue's reference until the lock is released, so that an operation whose last
    // owner this is does not run its destructor under the mutex.
    std::shared_ptr<VLOperation> released;
    {
        std::lock_guard lock(core->mutex);
        const auto found = std::find_if(core->entries.begin(), core->entries.end(),
                                        [operation](const Entry &entry) { return entry.operation.get() == operation; });
        if (found == core->entries.end())
            return;
        // An operation that finished without being handed to the pool took no slot.
        if (found->dispatched)
            --core->executingCount;
        released = std::move(found->operation);
        core->entries.erase(found);
        if (core->entries.empty())
            core->becameEmpty.notify_all();
    }
    schedule(core);
}

std::unique_ptr<VLOperationQueue> VLOperationQueue::concurrentQueue()
{
    return std::make_unique<VLOperationQueue>();
}

std::unique_ptr<VLOperationQueue> VLOperationQueue::serialQueue()
{
    auto queue = concurrentQueue();
    queue->setMaxConcurrentOperationCount(1);
    return queue;
}

VLOperationQueue::VLOperationQueue()
    : m_pool(std::make_unique<QThreadPool>())
    , m_core(std::make_shared<Core>())
{
    m_pool->setMaxThreadCount(std::max(1, effectiveConcurrency(m_core->maxCount)));
    m_core->pool = m_pool.get();
}

VLOperationQueue::~VLOperationQueue()
{
    waitUntilAllOperationsAreFinished();
    {
        // The last operation may still be emitting signals on its pool thread; clearing the
        // pointer under the lock keeps a late schedule() from using a pool that is going away.
        std::lock_guard lock(m_core->mutex);
        m_core->pool = nullptr;
    }
    m_pool->waitForDone();
}

void VLOperationQueue::addOperation(const std::shared_ptr<VLOperation> &operation)
{
    Q_ASSERT_X(operation && !operation->isExecuting() && !operation->isFinished(), "VLOperationQueue::addOperation",
               "an operation is added once, before it starts");
    // Connected before the operation is listed, so that no change of
    // readiness can fall between the listing and the first scheduling.
    const std::weak_ptr<Core> weakCore = m_core;
    // Captures the core weakly: a strong reference would form a cycle, since the core's entries
    // own the operation, whose connection owns the lambda.
    QObject::connect(operation.get(), &VLOperation::readyChanged, [weakCore] {
        if (const auto core = weakCore.lock())
            Core::schedule(core);
    });
    QObject::connect(operation.get(), &VLOperation::finishedChanged, [weakCore, raw = operation.get()] {
        if (const auto core = weakCore.lock())
            Core::operationDidFinish(core, raw);
    });
    {
        std::lock_guard lock(m_core->mutex);
        m_core->entries.push_back({operation});
    }
    Core::schedule(m_core);
}

std::shared_ptr<VLOperation> VLOperationQueue::addOperationWithBlock(std::function<void()> block)
{
    auto operation = VLBlockOperation::make(std::move(block));
    addOperation(operation);
    return operation;
}

void VLOperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(m_core->mutex);
    m_core->becameEmpty.wait(lock, [this] { return m_core->entries.empty(); });
}

void VLOperationQueue::cancelAllOperations()
{
    // Works on a snapshot, because cancel() emits readyChanged, which enters schedule() and locks
    // the core's mutex.
    for (const std::shared_ptr<VLOperation> &operation : operations())
        operation->cancel();
}

QList<std::shared_ptr<VLOperation>> VLOperationQueue::operations() const
{
    std::lock_guard lock(m_core->mutex);
    QList<std::shared_ptr<VLOperation>> snapshot;
    snapshot.reserve(qsizetype(m_core->entries.size()));
    for (const Entry &entry : m_core->entries)
        snapshot.append(entry.operation);
    return snapshot;
}

qsizetype VLOperationQueue::operationCount() const
{
    std::lock_guard lock(m_core->mutex);
    return qsizetype(m_core->entries.size());
}

int VLOperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->maxCount;
}

void VLOperationQueue::setMaxConcurrentOperationCount(int count)
{
    Q_ASSERT_X(count >= DefaultMaxConcurrentOperationCount, "VLOperationQueue::setMaxConcurrentOperationCount",
               "a count is -1 (the default) or not negative");
    {
        std::lock_guard lock(m_core->mutex);
        m_core->maxCount = count;
        m_pool->setMaxThreadCount(std::max(1, effectiveConcurrency(count)));
    }
    // A higher limit fills its new slots at once. A lower one interrupts nothing: with 5 executing
    // and a limit of 2, four must finish before another starts.
    Core::schedule(m_core);
}

QString VLOperationQueue::name() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->name;
}

void VLOperationQueue::setName(const QString &name)
{
    std::lock_guard lock(m_core->mutex);
    m_core->name = name;
}
