/*
 * Builds export requests and gives the pipeline the operation that runs them. make() goes through
 * the base's factory to the protected constructor, and operationForPipeline() creates a
 * TSExportOperation that shares ownership of the request it serves.
 */
#include "TSExportOperationRequest.h"

#include "TSDifference.h"
#include "TSExportOperation.h"

// The identifier is the difference's address in hexadecimal, read from the member because the
// parameter has been moved from by then. A null difference gives "0", so requests without a
// difference share one identifier.
TSExportOperationRequest::TSExportOperationRequest(std::shared_ptr<TSDifference> difference, const QString &dataType,
                                                   UTType destinationUTI, QVariantMap exportSettings)
    : TSActionProcessingRequest(dataType, nullptr)
    , m_difference(std::move(difference))
    , m_destinationUTI(std::move(destinationUTI))
    , m_exportSettings(std::move(exportSettings))
{
    // The difference's identity joins the equality the pipeline merges by.
    setDeduplicationIdentifier(QString::number(quintptr(m_difference.get()), 16));
}

std::shared_ptr<TSExportOperationRequest>
TSExportOperationRequest::make(const std::shared_ptr<TSDifference> &difference, const QString &dataType,
                               const UTType &destinationUTI, const QVariantMap &exportSettings)
{
    return TSProcessingRequest::make<TSExportOperationRequest>(difference, dataType, destinationUTI, exportSettings);
}

std::shared_ptr<TSProcessingOperation> TSExportOperationRequest::operationForPipeline(TSProcessingPipeline &pipeline)
{
    // shared_from_this() needs a request that a shared_ptr already owns.
    return std::make_shared<TSExportOperation>(std::static_pointer_cast<TSExportOperationRequest>(shared_from_this()),
                                               &pipeline);
}
