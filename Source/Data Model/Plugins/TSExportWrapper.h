#pragma once

#include "PLError.h"
#include "TSProcessingRequestHandler.h"

#include <QByteArray>

#include <functional>
#include <memory>

class TSExportOperationRequest;
class TSProcessingPipeline;

// Runs one export request on the pipeline and calls its completion once,
// with the exported bytes or the error, when the request finishes or fails;
// a request cancelled by the pipeline never calls it. The request's handler
// list keeps the wrapper alive until then. Main thread.
class TSExportWrapper : public TSProcessingRequestHandler, public std::enable_shared_from_this<TSExportWrapper>
{
public:
    using Completion = std::function<void(const QByteArray &result, const PLError &error)>;

    // On the shared pipeline unless another is given.
    static std::shared_ptr<TSExportWrapper> exportUsingRequest(const std::shared_ptr<TSExportOperationRequest> &request,
                                                               Completion completion,
                                                               TSProcessingPipeline *pipeline = nullptr);

    const std::shared_ptr<TSExportOperationRequest> &request() const { return m_request; }

    void processRequestDidChangeStatus(TSProcessingRequest &request) override;
    void processRequestDidUpdateProgress(TSProcessingRequest &) override { }
    void processRequestDidReceiveResult(TSProcessingRequest &) override { }
    void processRequestDidReceiveError(TSProcessingRequest &) override { }

private:
    std::shared_ptr<TSExportOperationRequest> m_request;
    Completion m_completionHandler;
};
