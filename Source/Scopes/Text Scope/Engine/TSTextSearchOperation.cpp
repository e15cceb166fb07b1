/*
 * Runs a batch of searches side by side on a concurrent queue made for the run, blocks its own
 * thread until the last has ended, then calls the completion block. The mutex guards the list and
 * the block, since cancel() may arrive from another thread while main() waits.
 */
#include "TSTextSearchOperation.h"

#include "VLOperationQueue.h"

QList<std::shared_ptr<VLSearchOperation>> TSTextSearchOperation::operations() const
{
    std::lock_guard lock(m_mutex);
    return m_operations;
}

void TSTextSearchOperation::setOperations(const QList<std::shared_ptr<VLSearchOperation>> &operations)
{
    std::lock_guard lock(m_mutex);
    m_operations = operations;
}

void TSTextSearchOperation::setCompletionBlock(std::function<void()> block)
{
    std::lock_guard lock(m_mutex);
    m_completionBlock = std::move(block);
}

void TSTextSearchOperation::main()
{
    const QList<std::shared_ptr<VLSearchOperation>> searches = operations();
    if (!searches.isEmpty()) {
        const std::unique_ptr<VLOperationQueue> queue = VLOperationQueue::concurrentQueue();
        for (const std::shared_ptr<VLSearchOperation> &search : searches)
            queue->addOperation(search);
        queue->waitUntilAllOperationsAreFinished();
    }
    // Moved out under the lock but called without it, so the block may call back into this
    // operation without deadlocking. A cancel during main() does not suppress it.
    std::function<void()> completion;
    {
        std::lock_guard lock(m_mutex);
        completion = std::exchange(m_completionBlock, nullptr);
    }
    if (completion)
        completion();
}

void TSTextSearchOperation::cancel()
{
    VLOperation::cancel();
    for (const std::shared_ptr<VLSearchOperation> &search : operations())
        search->cancel();
}
