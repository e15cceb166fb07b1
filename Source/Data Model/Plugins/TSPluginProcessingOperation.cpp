/*
 * Runs the task of a plug-in request as an operation and makes sure that the request hears of a
 * missing task or an exception. The constructor hands the operation's main-thread hop to the task;
 * main() then runs the task and finishes, and cancel() passes a cancellation on. Request and task
 * are shared with whoever made the request, and status changes made here go through the hop.
 */
#include "TSPluginProcessingOperation.h"

#include "TSAbstractOperation.h"
#include "TSMainThreadHop.h"
#include "TSPluginProcessingRequest.h"
#include "TSProcessingTask.h"

#include <QDebug>

#include <exception>

std::shared_ptr<TSPluginProcessingOperation>
TSPluginProcessingOperation::make(const std::shared_ptr<TSPluginProcessingRequest> &request,
                                  TSProcessingPipeline *pipeline)
{
    // The constructor dereferences the request, so null has to be stopped here.
    if (!request)
        return nullptr;
    return std::make_shared<TSPluginProcessingOperation>(request, pipeline);
}

TSPluginProcessingOperation::TSPluginProcessingOperation(const std::shared_ptr<TSPluginProcessingRequest> &request,
                                                         TSProcessingPipeline *pipeline)
    : TSProcessingOperation(request, pipeline)
    , m_pluginRequest(request)
{
    // Done at construction, so the task has its hop before main() can start it.
    if (const auto &task = request->processingTask())
        task->setMainThreadHop(mainThreadHop());
}

void TSPluginProcessingOperation::main()
{
    // runTask() catches what the task throws, so finishOnMainThread() is reached after a failure
    // or a missing task too.
    runTask();
    finishOnMainThread();
}

void TSPluginProcessingOperation::runTask()
{
    const std::shared_ptr<TSProcessingTask> &task = m_pluginRequest->processingTask();
    // No plug-in makes this data type from these inputs: saying so ends the
    // wait of whoever asked, where silence would leave it waiting forever.
    if (!task) {
        reportStatus(TSStatus_Unavailable);
        return;
    }
    // An exception must not leave a worker thread: it would end the program.
    try {
        task->main();
    } catch (const std::exception &exception) {
        qWarning().noquote()
            << QStringLiteral("%1 failed: %2").arg(m_pluginRequest->description(), QString::fromUtf8(exception.what()));
        reportStatus(TSStatus_Failed);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("%1 failed").arg(m_pluginRequest->description());
        reportStatus(TSStatus_Failed);
    }
}

void TSPluginProcessingOperation::reportStatus(TSStatusType status)
{
    // The lambda holds its own shared pointer to the request rather than this operation, so the
    // request stays alive while the call is pending.
    mainThreadHop()->performAndWait([request = m_pluginRequest, status] { request->setStatus(status); });
}

void TSPluginProcessingOperation::cancel()
{
    // The operation is cancelled before its task, and a request without a task needs no more than
    // that.
    TSProcessingOperation::cancel();
    if (const auto &task = m_pluginRequest->processingTask())
        task->cancel();
}
