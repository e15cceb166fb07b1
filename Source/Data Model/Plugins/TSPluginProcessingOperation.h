#pragma once

#include "TSProcessingOperation.h"
#include "TSStatusType.h"

class TSPluginProcessingRequest;

// Runs a plug-in request's task on a pipeline worker. The task reports
// through its request on the main thread. A request without task, and a
// task that throws, are ended here with a status, so that no handler waits
// for news that will never come.
class TSPluginProcessingOperation : public TSProcessingOperation
{
    Q_OBJECT

public:
    // Null without request.
    static std::shared_ptr<TSPluginProcessingOperation> make(const std::shared_ptr<TSPluginProcessingRequest> &request,
                                                             TSProcessingPipeline *pipeline);

    TSPluginProcessingOperation(const std::shared_ptr<TSPluginProcessingRequest> &request,
                                TSProcessingPipeline *pipeline);

    void main() override;
    // Also cancels the task, which polls its flag.
    void cancel() override;

private:
    void runTask();
    // Sets the request's status on the main thread, unless cancelled meanwhile.
    void reportStatus(TSStatusType status);

    std::shared_ptr<TSPluginProcessingRequest> m_pluginRequest;
};
