/*
 * Ties a completion callback to one export request: exportUsingRequest() registers a wrapper as
 * handler and queues the request, and the status change that ends it runs the completion and takes
 * the wrapper off again.
 */
#include "TSExportWrapper.h"

#include "TSExportOperationRequest.h"
#include "TSProcessingPipeline.h"

std::shared_ptr<TSExportWrapper>
TSExportWrapper::exportUsingRequest(const std::shared_ptr<TSExportOperationRequest> &request, Completion completion,
                                    TSProcessingPipeline *pipeline)
{
    auto wrapper = std::make_shared<TSExportWrapper>();
    wrapper->m_request = request;
    wrapper->m_completionHandler = std::move(completion);
    // Registered before queuing, so that no status change is missed.
    request->addHandler(wrapper);
    (pipeline ? *pipeline : TSProcessingPipeline::sharedProcessingPipeline()).addProcessingRequest(request);
    return wrapper;
}

void TSExportWrapper::processRequestDidChangeStatus(TSProcessingRequest &request)
{
    if (request.status() != TSStatus_Finished && request.status() != TSStatus_Failed)
        return;
    // Emptied before the call, so a further end status, even one raised inside the completion,
    // finds nothing to run.
    const Completion completion = std::exchange(m_completionHandler, {});
    if (completion)
        completion(request.result().toByteArray(), request.error());
    // Comes last because the handler list may hold the only lasting reference to this wrapper.
    request.removeHandler(shared_from_this());
}
