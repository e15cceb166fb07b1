/*
 * Queues processing requests as operations, with priorities that follow the state of their
 * documents. A request is asked for its operation, which goes into a concurrent queue and calls
 * operationDidEnd() when it is done. Merging, replacing, reprioritising and cancelling all look
 * the affected operations up in a snapshot of that queue, so the queue itself is the record of
 * what is pending. After shutDown() new requests are dropped, while the other calls still work on
 * whatever the queue holds.
 */
#include "TSProcessingPipeline.h"

#include "TSActivityManager.h"
#include "TSMainThreadHop.h"
#include "TSProcessingOperation.h"
#include "TSProcessingRequest.h"
#include "VLOperationQueue.h"

#include <QCoreApplication>

TSProcessingPipeline &TSProcessingPipeline::sharedProcessingPipeline()
{
    // Held by pointer and not deleted, so the pipeline still exists when the post routine runs.
    static TSProcessingPipeline *pipeline = [] {
        auto *shared = new TSProcessingPipeline;
        // Workers must be done before the application object goes: their
        // reports go through it. A program that never runs its event loop
        // to the end (a test, a probe) gets no aboutToQuit, hence the post
        // routine as well.
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, shared, &TSProcessingPipeline::shutDown);
        // When both routes fire, shutDown() runs twice; the second pass is harmless because
        // m_shutDown has kept new operations out since the first.
        qAddPostRoutine([] { sharedProcessingPipeline().shutDown(); });
        return shared;
    }();
    return *pipeline;
}

TSProcessingPipeline::TSProcessingPipeline()
    : m_queue(VLOperationQueue::concurrentQueue())
{
    m_queue->setName(QueueName);
    // The limit scales with the machine: a multiplier of 2 allows 6 operations at once.
    m_queue->setMaxConcurrentOperationCount(3 * TSActivityManager::machineBasedConcurrencyMultiplier());
}

TSProcessingPipeline::~TSProcessingPipeline()
{
    shutDown();
}

void TSProcessingPipeline::shutDown()
{
    // Set before the snapshot is taken, so no operation can be queued later and miss the abandon
    // and cancel below.
    m_shutDown = true;
    // Abandoning first: a worker that is waiting for the main thread now
    // returns, and the wait below can end.
    for (const auto &operation : operationsSnapshot()) {
        operation->mainThreadHop()->abandon();
        operation->cancel();
    }
    m_queue->waitUntilAllOperationsAreFinished();
}

int TSProcessingPipeline::maxConcurrentOperationCount() const
{
    return m_queue->maxConcurrentOperationCount();
}

QList<std::shared_ptr<TSProcessingOperation>> TSProcessingPipeline::operationsSnapshot() const
{
    // The shared pointers keep the operations alive while callers cancel them or change their
    // requests, even if the queue lets go of them meanwhile.
    QList<std::shared_ptr<TSProcessingOperation>> snapshot;
    for (const auto &operation : m_queue->operations()) {
        if (auto processing = std::dynamic_pointer_cast<TSProcessingOperation>(operation))
            snapshot.append(std::move(processing));
    }
    return snapshot;
}

void TSProcessingPipeline::enqueue(const std::shared_ptr<TSProcessingRequest> &request)
{
    if (m_shutDown)
        return;
    std::shared_ptr<TSProcessingOperation> operation = request->operationForPipeline(*this);
    if (!operation)
        return;
    operation->setQueuePriority(NormalPriority);
    m_queue->addOperation(operation);
}

void TSProcessingPipeline::addProcessingRequestUnlessExisting(const std::shared_ptr<TSProcessingRequest> &request)
{
    if (!request)
        return;
    bool shouldQueue = true;
    // Handler lists must match exactly. If a live equal request has handlers A and the new one has
    // A and B, the new one is queued as well, so that B gets its news too.
    enumerateOperationsForRequest(*request, [&](TSProcessingOperation &operation) {
        if (shouldQueue && operation.processingRequest()->handlers() == request->handlers())
            shouldQueue = false;
    });
    if (shouldQueue)
        enqueue(request);
}

void TSProcessingPipeline::addProcessingRequest(const std::shared_ptr<TSProcessingRequest> &request)
{
    if (!request)
        return;
    // Equal live operations are cancelled even when their handlers differ, so the newest request
    // replaces them all. Queuing comes after this walk, which keeps the new operation out of it.
    enumerateOperationsForRequest(*request, [&](TSProcessingOperation &operation) {
        if (operation.processingRequest()->handlers() == request->handlers())
            operation.processingRequest()->removeAllHandlers();
        operation.cancel();
    });
    enqueue(request);
}

void TSProcessingPipeline::removeHandlerFromAnyProcessingRequest(
    const std::shared_ptr<TSProcessingRequestHandler> &handler)
{
    removeHandler(handler, nullptr);
}

void TSProcessingPipeline::removeHandlerFromProcessingRequest(
    const std::shared_ptr<TSProcessingRequestHandler> &handler, const TSProcessingRequest &request)
{
    removeHandler(handler, &request);
}

void TSProcessingPipeline::removeHandler(const std::shared_ptr<TSProcessingRequestHandler> &handler,
                                         const TSProcessingRequest *only)
{
    for (const auto &operation : operationsSnapshot()) {
        // Compares addresses, not isEqual(): an equal but separate request keeps its handler.
        if (only && operation->processingRequest().get() != only)
            continue;
        // A copy taken before the removal, so the size test below counts the handler being
        // removed. With one handler the size is 1 and the operation is cancelled; with two it
        // carries on for the other.
        const auto handlers = operation->processingRequest()->handlers();
        if (!handlers.contains(handler))
            continue;
        operation->processingRequest()->removeHandler(handler);
        if (handlers.size() == 1)
            operation->cancel();
    }
}

void TSProcessingPipeline::operationDidEnd(TSProcessingOperation &operation)
{
    operation.processingRequest()->removeAllHandlers();
}

void TSProcessingPipeline::enumerateOperationsForRequest(const TSProcessingRequest &request,
                                                         const OperationBlock &block) const
{
    // A cancelled operation can stay in the queue until it finishes; it must not count as a live
    // match, or a new equal request could be merged into work that reports nothing.
    for (const auto &operation : operationsSnapshot()) {
        if (!operation->isCancelled() && operation->processingRequest()->isEqual(&request))
            block(*operation);
    }
}

void TSProcessingPipeline::enumerateOperationsForDocument(const QObject *document, const OperationBlock &block) const
{
    // Cancelling clears a request's document, so a null document has to be turned away here or it
    // would match cancelled operations.
    if (!document)
        return;
    for (const auto &operation : operationsSnapshot()) {
        if (operation->processingRequest()->document() == document)
            block(*operation);
    }
}

void TSProcessingPipeline::setMostRecentlyUsedDocumentProvider(std::function<QObject *()> provider)
{
    m_mostRecentlyUsedDocument = std::move(provider);
}

void TSProcessingPipeline::documentDidBecomeActive(QObject *document)
{
    // Affects the operations queued at this moment; a request added later starts at
    // NormalPriority, even for the active document.
    enumerateOperationsForDocument(document,
                                   [](TSProcessingOperation &operation) { operation.setQueuePriority(HighPriority); });
}

void TSProcessingPipeline::documentDidBecomeInactive(QObject *document)
{
    // The document used last keeps its priority when it resigns, for example 4 from its
    // activation; other documents drop to -4.
    if (m_mostRecentlyUsedDocument && document && m_mostRecentlyUsedDocument() == document)
        return;
    enumerateOperationsForDocument(document,
                                   [](TSProcessingOperation &operation) { operation.setQueuePriority(LowPriority); });
}

void TSProcessingPipeline::documentDidClose(QObject *document)
{
    enumerateOperationsForDocument(document, [](TSProcessingOperation &operation) { operation.cancel(); });
}
