/*
 * Loads an image from a URL into the current processing request, provided the request asks for the
 * core image type. Status, progress, result and error are set through reportOnMainThread(), and
 * cancellation is checked between the steps; a cancelled import returns without a final status.
 */
#include "TSImageImporter.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSProcessingRequest.h"

void TSImageImporter::importURL(const QUrl &url, const QVariant &)
{
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request || isCancelled())
        return;
    // The callbacks capture locals by reference, so they must have run before this method returns.
    reportOnMainThread([&] {
        request->setStatus(TSStatus_Processing);
        request->setProgress(1.0);
    });
    if (isCancelled())
        return;
    if (!TSEqualDataTypes(request->dataType(), TSDataTypeCoreImage)) {
        reportOnMainThread([&] {
            request->setProgress(100.0);
            request->setStatus(TSStatus_Failed);
        });
        return;
    }
    PLError error;
    const std::shared_ptr<TSCoreImageRep> image = TSCoreImageRep::makeWithURL(url, &error);
    if (isCancelled())
        return;
    reportOnMainThread([&] {
        if (image) {
            // Stored under the base type, because QVariant gives a value back by its exact type.
            // The result is set before the status, so whoever reacts to the finished status finds
            // it in place.
            request->setResult(QVariant::fromValue(std::shared_ptr<TSDataRep>(image)));
            request->setProgress(100.0);
            request->setStatus(TSStatus_Finished);
            return;
        }
        if (!error.isNull())
            request->setError(error);
        request->setProgress(100.0);
        request->setStatus(TSStatus_Failed);
    });
}
