#pragma once

class TSProcessingRequest;

// What a processing request tells about its changes: the application's files
// and differences, its export sheet, export operation and export wrapper
// implement it. Each call comes synchronously on the thread that changed the
// request; read what changed from the request itself. A handler may add or
// remove handlers of the request while being told.
class TSProcessingRequestHandler
{
public:
    virtual ~TSProcessingRequestHandler() = default;

    virtual void processRequestDidChangeStatus(TSProcessingRequest &request) = 0;
    virtual void processRequestDidUpdateProgress(TSProcessingRequest &request) = 0;
    // The result is one object filed under the request's data type, or a
    // QVariantMap of objects keyed by data type.
    virtual void processRequestDidReceiveResult(TSProcessingRequest &request) = 0;
    virtual void processRequestDidReceiveError(TSProcessingRequest &request) = 0;
};
