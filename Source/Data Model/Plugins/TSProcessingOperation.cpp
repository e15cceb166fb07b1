/*
 * Ties a request to the pipeline: construction posts the Waiting status, main() just signals the
 * end, and cancel() silences the request.
 */
#include "TSProcessingOperation.h"

#include "TSMainThreadHop.h"
#include "TSProcessingPipeline.h"
#include "TSProcessingRequest.h"
#include "VLMainThread.h"

TSProcessingOperation::TSProcessingOperation(std::shared_ptr<TSProcessingRequest> request,
                                             TSProcessingPipeline *pipeline)
    : m_processingRequest(std::move(request))
    , m_processingPipeline(pipeline)
    , m_mainThreadHop(std::make_shared<TSMainThreadHop>())
{
    // The lambda holds its own reference to the request, so the status can still be set if the
    // operation is gone by then.
    VL_dispatchAsyncOnMainThread([request = m_processingRequest] { request->setStatus(TSStatus_Waiting); });
}

void TSProcessingOperation::main()
{
    finishOnMainThread();
}

void TSProcessingOperation::cancel()
{
    VLOperation::cancel();
    m_processingRequest->removeAllHandlers();
    m_processingRequest->clearDocument();
}

void TSProcessingOperation::finishOnMainThread()
{
    m_mainThreadHop->performAndWait([this] { _finish(); });
}

void TSProcessingOperation::_finish()
{
    m_processingPipeline->operationDidEnd(*this);
}
