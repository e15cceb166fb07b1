/*
 * Binds a plug-in task to a pipeline request and turns the request into an operation when the
 * pipeline asks for one. The factory builds the request first and hands it to the task afterwards,
 * because the task refers back to the finished shared pointer.
 */
#include "TSPluginProcessingRequest.h"

#include "TSAbstractOperation.h"
#include "TSPluginProcessingOperation.h"
#include "TSProcessingTask.h"

TSPluginProcessingRequest::TSPluginProcessingRequest(QVariantList inputObjects, QString dataType, QObject *document,
                                                     std::shared_ptr<TSProcessingTask> processingTask,
                                                     QVariant deduplicationIdentifier)
    : TSProcessingRequest(std::move(inputObjects), std::move(dataType), document, std::move(deduplicationIdentifier))
    , m_processingTask(std::move(processingTask))
{
}

std::shared_ptr<TSPluginProcessingRequest> TSPluginProcessingRequest::processRequestWithInputObjects(
    const QVariantList &inputObjects, const QString &dataType, QObject *document,
    const std::shared_ptr<TSProcessingTask> &processingTask, const QVariant &deduplicationIdentifier)
{
    auto request
        = make<TSPluginProcessingRequest>(inputObjects, dataType, document, processingTask, deduplicationIdentifier);
    // Without a request the task stays unbound and the caller gets null.
    if (request && processingTask)
        processingTask->setProcessingRequest(request);
    return request;
}

std::shared_ptr<TSProcessingOperation> TSPluginProcessingRequest::operationForPipeline(TSProcessingPipeline &pipeline)
{
    // The request must already be owned by a shared pointer here; the operation then shares that
    // ownership.
    auto self = std::static_pointer_cast<TSPluginProcessingRequest>(shared_from_this());
    return TSPluginProcessingOperation::make(self, &pipeline);
}

std::shared_ptr<TSProcessingRequest> TSPluginProcessingRequest::copy() const
{
    // make_shared could not reach the private copy constructor.
    return std::shared_ptr<TSPluginProcessingRequest>(new TSPluginProcessingRequest(*this));
}

QString TSPluginProcessingRequest::description() const
{
    QString text = TSProcessingRequest::description();
    const QString plugin = m_processingTask ? TSClassName(typeid(*m_processingTask)) : QStringLiteral("(null)");
    // Inserting at size - 1 keeps the closing character last: "<R x>" becomes "<R x plugin:T>".
    text.insert(text.size() - 1, QStringLiteral(" plugin:") + plugin);
    return text;
}
