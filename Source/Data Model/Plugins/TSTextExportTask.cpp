/*
 * Runs a text export from request to result and keeps cancellation in step with it. main() takes
 * the difference from the request, lets the subclass produce the text through exportedText(), and
 * reports the outcome on the main thread. The lock covers both the cancelled flag and the list of
 * queues, which cancel() and registerQueue() share.
 */
#include "TSTextExportTask.h"

#include "TSPlainTextRep.h"
#include "TSPluginProcessingRequest.h"
#include "TSTextDifferenceRep.h"
#include "VLOperationQueue.h"

#include <QDebug>

#include <exception>

std::shared_ptr<TSPlainTextRep> TSTextExportTask::plainTextRepOption(const QVariantMap &options, const QString &key)
{
    // A value of another type and a rep of another kind both end as null.
    return std::dynamic_pointer_cast<TSPlainTextRep>(options.value(key).value<std::shared_ptr<TSDataRep>>());
}

bool TSTextExportTask::registerQueue(const std::shared_ptr<VLOperationQueue> &queue)
{
    std::lock_guard lock(m_queuesLock);
    if (isCancelled())
        return false;
    m_operationQueues.push_back(queue);
    return true;
}

void TSTextExportTask::cancel()
{
    // Holding the lock while the flag is set leaves no gap: a queue is either registered already
    // and stopped below, or refused by registerQueue().
    std::lock_guard lock(m_queuesLock);
    TSProcessingTask::cancel();
    for (const auto &queue : m_operationQueues)
        queue->cancelAllOperations();
}

void TSTextExportTask::main()
{
    const auto request = std::dynamic_pointer_cast<TSPluginProcessingRequest>(processingRequest());
    if (!request || request->inputObjects().isEmpty())
        return;
    // Null when the first input is no text difference; the subclass has to cope with that.
    const auto difference = std::dynamic_pointer_cast<TSTextDifferenceRep>(
        request->inputObjects().first().value<std::shared_ptr<TSDataRep>>());
    PLError error;
    std::optional<QString> text;
    try {
        text = exportedText(difference, request->options(), error);
    } catch (const std::exception &exception) {
        // An exception must not leave the worker thread: the request fails instead.
        qCritical().noquote() << metaObject()->className() << "export failed:" << exception.what();
        reportOnMainThread([&] {
            request->setProgress(100.0);
            request->setStatus(TSStatus_Failed);
        });
        return;
    }
    // Read once, so the bytes and the reported status agree even if cancel() arrives in between.
    const bool cancelled = isCancelled();
    const bool ok = !cancelled && error.isNull() && text;
    const QByteArray bytes = ok ? text->toUtf8() : QByteArray();
    reportOnMainThread([&] {
        if (cancelled) {
            request->setError(PLError::userCancelled());
            request->setProgress(100.0);
            request->setStatus(TSStatus_Failed);
        } else if (ok) {
            // Finished comes last, so whoever reacts to it finds the result in place.
            request->setProgress(100.0);
            request->setResult(bytes);
            request->setStatus(TSStatus_Finished);
        } else {
            if (!error.isNull())
                request->setError(error);
            request->setProgress(100.0);
            request->setStatus(TSStatus_Failed);
        }
    });
}
