#pragma once

#include <QObject>

#include <functional>
#include <memory>

class TSProcessingOperation;
class TSProcessingRequest;
class TSProcessingRequestHandler;
class VLOperationQueue;

// The one queue on which every import, difference and export runs. It runs
// the operations of its requests on its own workers, the highest queue
// priority first and the earliest added among equals; merges or replaces
// equal requests; raises the work of the active document, lowers that of a
// document that resigns and cancels that of a closed one. Main thread only
// (the work itself runs on the workers and reports through the main thread).
class TSProcessingPipeline : public QObject
{
    Q_OBJECT

public:
    static inline const QString QueueName = QStringLiteral("TSProcessingPipeline");
    // Queue priorities: absolute values, never steps.
    static constexpr int NormalPriority = 0;
    static constexpr int HighPriority = 4;
    static constexpr int LowPriority = -4;

    // Made on first use; lives for the process and shuts down when the application is about to quit.
    static TSProcessingPipeline &sharedProcessingPipeline();

    TSProcessingPipeline();
    // Shuts down.
    ~TSProcessingPipeline() override;

    // Cancels every operation and waits for the running ones, whose reports
    // to the main thread are dropped so that none waits for this thread.
    // Nothing is queued afterwards.
    void shutDown();

    // Cancels the live operations of equal requests (taking the handlers of
    // one with the same handlers first) and queues the request.
    void addProcessingRequest(const std::shared_ptr<TSProcessingRequest> &request);
    // Queues the request unless an equal live request has the same handlers, in the same order.
    void addProcessingRequestUnlessExisting(const std::shared_ptr<TSProcessingRequest> &request);
    // Takes the handler off every request; a request it was the only handler of is cancelled.
    void removeHandlerFromAnyProcessingRequest(const std::shared_ptr<TSProcessingRequestHandler> &handler);
    // The same for the one request.
    void removeHandlerFromProcessingRequest(const std::shared_ptr<TSProcessingRequestHandler> &handler,
                                            const TSProcessingRequest &request);

    // Called by an operation, on the main thread, when it ends: its request tells nobody anything more.
    void operationDidEnd(TSProcessingOperation &operation);

    using OperationBlock = std::function<void(TSProcessingOperation &)>;
    // The live (not cancelled) operations of requests equal to the given one.
    void enumerateOperationsForRequest(const TSProcessingRequest &request, const OperationBlock &block) const;
    // The operations whose request serves the document; nothing for no document.
    void enumerateOperationsForDocument(const QObject *document, const OperationBlock &block) const;

    // Who tells the pipeline which document was used last (the document
    // controller); a resigning document that is it keeps its priority.
    void setMostRecentlyUsedDocumentProvider(std::function<QObject *()> provider);

    int maxConcurrentOperationCount() const;

public slots:
    // The handlers of the documents' "became active", "will resign active" and
    // "was closed" notifications; each gets the document.
    void documentDidBecomeActive(QObject *document);
    void documentDidBecomeInactive(QObject *document);
    void documentDidClose(QObject *document);

private:
    QList<std::shared_ptr<TSProcessingOperation>> operationsSnapshot() const;
    void enqueue(const std::shared_ptr<TSProcessingRequest> &request);
    // Takes the handler off the requests (every one when only is null).
    void removeHandler(const std::shared_ptr<TSProcessingRequestHandler> &handler, const TSProcessingRequest *only);

    std::unique_ptr<VLOperationQueue> m_queue;
    std::function<QObject *()> m_mostRecentlyUsedDocument;
    bool m_shutDown = false;
};
