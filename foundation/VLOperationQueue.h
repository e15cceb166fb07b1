#pragma once

#include "VLOperation.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QThreadPool;

// Runs operations on threads of its own. Every queue owns its own thread
// pool, so work that waits for a queue never starves another queue's
// threads. At most maxConcurrentOperationCount() operations execute at once;
// a serial queue (count 1) runs them one at a time in the order added,
// except where dependencies or priorities say otherwise. Owned by its
// creator; every member may be called from any thread, but never wait on a
// queue from one of its own operations.
class VLOperationQueue
{
public:
    // The concurrency of a queue that lets the machine decide: one thread per processor.
    static constexpr int DefaultMaxConcurrentOperationCount = -1;

    static std::unique_ptr<VLOperationQueue> concurrentQueue();
    static std::unique_ptr<VLOperationQueue> serialQueue();

    VLOperationQueue();
    // Waits until every operation added has finished.
    ~VLOperationQueue();
    VLOperationQueue(const VLOperationQueue &) = delete;
    VLOperationQueue &operator=(const VLOperationQueue &) = delete;

    // An operation goes on one queue, once, before it has started.
    void addOperation(const std::shared_ptr<VLOperation> &operation);
    std::shared_ptr<VLOperation> addOperationWithBlock(std::function<void()> block);

    // Blocks the calling thread until no operation is left, including those added meanwhile.
    void waitUntilAllOperationsAreFinished();
    void cancelAllOperations();

    // The operations added and not yet finished, in the order added.
    QList<std::shared_ptr<VLOperation>> operations() const;
    qsizetype operationCount() const;

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    QString name() const;
    void setName(const QString &name);

private:
    struct Core;

    std::unique_ptr<QThreadPool> m_pool;
    // Shared with the operations' notifications, which may outlive the queue.
    std::shared_ptr<Core> m_core;
};
