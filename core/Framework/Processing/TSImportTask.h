#pragma once

#include "PLError.h"
#include "TSProcessingTask.h"

#include <QUrl>
#include <QVariant>

#include <memory>

class TSDataRep;
class TSProcessingRequest;

// The base of the application's importers (text, image, PDF image, folder).
// Its request's input objects are [options, URL]; each importer reads the
// file in importURL() and reports status, result or error through the request.
class TSImportTask : public TSProcessingTask
{
    Q_OBJECT

public:
    // importURL() with input object 1 as the URL and input object 0 as the
    // options; nothing when the request is gone or has fewer than two inputs.
    void main() override;

    // The base raises the abstract-operation error.
    virtual void importURL(const QUrl &url, const QVariant &options);

protected:
    // Reports the request as processing with the progress; none when there is
    // no request or the task was cancelled before or meanwhile.
    std::shared_ptr<TSProcessingRequest> reportImportStarted(double progress);
    // Reports the result as finished, or, without one, the error as failed.
    void reportImportEnded(const std::shared_ptr<TSProcessingRequest> &request,
                           const std::shared_ptr<TSDataRep> &result, const PLError &error = {});
};
