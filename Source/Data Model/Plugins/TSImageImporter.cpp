/*
 * Loads the image at a URL as Core Image data and reports the rep, or the error from loading it,
 * as the end of the import.
 */
#include "TSImageImporter.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSProcessingRequest.h"

void TSImageImporter::importURL(const QUrl &url, const QVariant &)
{
    const std::shared_ptr<TSProcessingRequest> request = reportImportStarted(1.0);
    if (!request)
        return;
    // This importer makes one data type only; a request for another ends with neither a rep nor an
    // error.
    if (!TSEqualDataTypes(request->dataType(), TSDataTypeCoreImage)) {
        reportImportEnded(request, nullptr);
        return;
    }
    PLError error;
    const std::shared_ptr<TSCoreImageRep> image = TSCoreImageRep::makeWithURL(url, &error);
    if (isCancelled())
        return;
    reportImportEnded(request, image, error);
}
