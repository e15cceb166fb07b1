#pragma once

#include "VLOperation.h"

#include <memory>

class TSMainThreadHop;
class TSProcessingPipeline;
class TSProcessingRequest;

// Carries one processing request through the pipeline's queue and reports its
// end to the pipeline on the main thread. Made by the request
// (operationForPipeline()), owned by the queue. Cancelling removes the
// request's handlers and clears its document at once, so a cancelled
// operation tells nobody anything more.
class TSProcessingOperation : public VLOperation
{
    Q_OBJECT

public:
    // Null without request. Queues the request's Waiting status for the main
    // thread, so Waiting reaches the handlers before anything the work reports.
    TSProcessingOperation(std::shared_ptr<TSProcessingRequest> request, TSProcessingPipeline *pipeline);

    const std::shared_ptr<TSProcessingRequest> &processingRequest() const { return m_processingRequest; }
    TSProcessingPipeline *processingPipeline() const { return m_processingPipeline; }

    // Only the end.
    void main() override;
    // Main thread.
    void cancel() override;

    // The way the work reaches the main thread; the pipeline abandons it when it shuts down.
    const std::shared_ptr<TSMainThreadHop> &mainThreadHop() const { return m_mainThreadHop; }

protected:
    // Tells the pipeline, on the main thread, that the operation ended.
    void finishOnMainThread();
    // Runs on the main thread: the pipeline's operationDidEnd().
    void _finish();

private:
    std::shared_ptr<TSProcessingRequest> m_processingRequest;
    TSProcessingPipeline *m_processingPipeline;
    std::shared_ptr<TSMainThreadHop> m_mainThreadHop;
};
