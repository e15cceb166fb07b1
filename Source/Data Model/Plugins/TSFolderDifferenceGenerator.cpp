/*
 * Compares two folder listings on a worker and reports the outcome through the request. main()
 * checks for cancellation and for the number of inputs, marks the request as processing, lets the
 * core generator compute the difference and then publishes it. Early exits go through
 * reportFailure().
 */
#include "TSFolderDifferenceGenerator.h"

#include "TSCoreFolderDifferenceGenerator.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderDifferenceRep.h"
#include "TSProcessingRequest.h"

// Null when the variant holds no data rep or one of another kind.
static std::shared_ptr<TSFileSystemItemRep> folderOf(const QVariant &input)
{
    return std::dynamic_pointer_cast<TSFileSystemItemRep>(input.value<std::shared_ptr<TSDataRep>>());
}

void TSFolderDifferenceGenerator::reportFailure(TSProcessingRequest &request, const PLError &error)
{
    // The status is read inside the block, on the main thread, where this class also changes it.
    reportOnMainThread([&] {
        if (request.status() == TSStatus_Unknown)
            return;
        if (!error.isNull())
            request.setError(error);
        // The status is set last, so a handler that reacts to it already sees the final error and
        // progress.
        request.setProgress(1.0);
        request.setStatus(TSStatus_Failed);
    });
}

void TSFolderDifferenceGenerator::main()
{
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request)
        return;
    const PLError cancelled = PLError::userCancelled();
    if (isCancelled()) {
        reportFailure(*request, cancelled);
        return;
    }
    const QVariantList inputs = request->inputObjects();
    // Anything but two folders cannot be compared here; saying so ends the
    // wait of whoever asked, where silence would leave it waiting forever.
    if (inputs.size() != 3) {
        // A null error is not set on the request, which then just ends as failed.
        reportFailure(*request, PLError());
        return;
    }
    // Input 0 holds the difference options, which are not used here.
    const auto folderA = folderOf(inputs[1]);
    const auto folderB = folderOf(inputs[2]);
    if (isCancelled()) {
        reportFailure(*request, cancelled);
        return;
    }
    // The blocks capture locals by reference, so they must have run before main() returns.
    reportOnMainThread([&] {
        request->setStatus(TSStatus_Processing);
        request->setProgress(0.0);
    });
    const std::shared_ptr<TSFolderDifferenceRep> difference
        = TSCoreFolderDifferenceGenerator::processFileSystemItemRepA(folderA, folderB);
    reportOnMainThread([&] {
        // Stored as a pointer to the base TSDataRep, the type that folderOf() also unpacks: a
        // QVariant gives back only the exact pointer type it was given.
        request->setResult(QVariant::fromValue(std::shared_ptr<TSDataRep>(difference)));
        request->setProgress(1.0);
        request->setStatus(TSStatus_Finished);
    });
}
