/*
 * Unpacks the request's inputs for a subclass's importURL() and brackets the import with reports.
 * The request that reportImportStarted() returns is the one to hand to reportImportEnded(). Both
 * change it inside reportOnMainThread().
 */
#include "TSImportTask.h"

#include "TSAbstractOperation.h"
#include "TSDataRep.h"
#include "TSProcessingRequest.h"

void TSImportTask::main()
{
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request)
        return;
    const QVariantList inputs = request->inputObjects();
    if (inputs.size() < 2)
        return;
    importURL(inputs[1].toUrl(), inputs[0]);
}

void TSImportTask::importURL(const QUrl &, const QVariant &)
{
    TSRaiseAbstractOperation(typeid(*this), "importURL");
}

std::shared_ptr<TSProcessingRequest> TSImportTask::reportImportStarted(double progress)
{
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request || isCancelled())
        return nullptr;
    reportOnMainThread([&] {
        request->setStatus(TSStatus_Processing);
        request->setProgress(progress);
    });
    // Asked again because the user may cancel while the block waits for its turn; the request then
    // already reads as processing.
    return isCancelled() ? nullptr : request;
}

void TSImportTask::reportImportEnded(const std::shared_ptr<TSProcessingRequest> &request,
                                     const std::shared_ptr<TSDataRep> &result, const PLError &error)
{
    // A result wins over an error. The status comes last, so a handler told of the end can already
    // read the result or error.
    reportOnMainThread([&] {
        if (result)
            request->setResult(QVariant::fromValue(result));
        else if (!error.isNull())
            request->setError(error);
        request->setProgress(100.0);
        request->setStatus(result ? TSStatus_Finished : TSStatus_Failed);
    });
}
