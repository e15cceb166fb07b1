#pragma once

#include "TSActionProcessingRequest.h"
#include "UTType.h"

#include <QVariantMap>

#include <memory>

class TSDifference;

// The request to export a difference's data of one data type as a file of
// the destination type; its result is the file's bytes, its progress runs
// from 0 to 100. Requests of different differences are never equal, so an
// export started in one window does not cancel one running in another; a
// second export of the same difference and data type still replaces the
// first. Main thread.
class TSExportOperationRequest : public TSActionProcessingRequest
{
public:
    // Null without data type (the base refuses it); a request without
    // difference is made and fails when it runs.
    static std::shared_ptr<TSExportOperationRequest> make(const std::shared_ptr<TSDifference> &difference,
                                                          const QString &dataType, const UTType &destinationUTI,
                                                          const QVariantMap &exportSettings);

    std::shared_ptr<TSProcessingOperation> operationForPipeline(TSProcessingPipeline &pipeline) override;

    const std::shared_ptr<TSDifference> &difference() const { return m_difference; }
    const UTType &destinationUTI() const { return m_destinationUTI; }
    const QVariantMap &exportSettings() const { return m_exportSettings; }

protected:
    TSExportOperationRequest(std::shared_ptr<TSDifference> difference, const QString &dataType, UTType destinationUTI,
                             QVariantMap exportSettings);

private:
    friend class TSProcessingRequest;

    std::shared_ptr<TSDifference> m_difference;
    UTType m_destinationUTI;
    QVariantMap m_exportSettings;
};
