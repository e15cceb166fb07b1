/*
 * Carries one comparison request from its inputs to a final status. It checks the inputs, picks
 * the algorithm the options name, connects cancellation, progress and interim results to the
 * request, and runs the algorithm on the calling thread. A result goes to completeWithResult(); a
 * null one goes to fail(), as do too few inputs or an algorithm that could not be made. The
 * callbacks must be in place before the algorithm's main(), which uses them during the run.
 */
#include "TSTextDifferenceTask.h"

#include "TSDifferenceOptions.h"
#include "TSLTextDifferenceAlgorithmAdjustedLegacy.h"
#include "TSLTextDifferenceAlgorithmBasicLines.h"
#include "TSLTextDifferenceAlgorithmLegacy.h"
#include "TSProcessingRequest.h"
#include "TSTextRep.h"

#include <QPointer>

// Null when the variant holds some other type.
static std::shared_ptr<TSDataRep> dataRepOf(const QVariant &input)
{
    return input.value<std::shared_ptr<TSDataRep>>();
}

// Also null for a representation that is not text; the algorithm's factory then returns null and
// the request ends through fail().
static std::shared_ptr<TSTextRep> textRepOf(const QVariant &input)
{
    return std::dynamic_pointer_cast<TSTextRep>(dataRepOf(input));
}

// The algorithm the name asks for; null for an unknown name and for whole
// lines with a base (that comparison has no three-way step).
static TSLTextDifferenceAlgorithm::Pointer algorithmNamed(const QString &name, bool hasBase,
                                                          std::shared_ptr<TSTextRep> textA,
                                                          std::shared_ptr<TSTextRep> textB, const QVariantMap &options)
{
    if (name == TSDifferenceOptionBasicLines && !hasBase)
        return TSLTextDifferenceAlgorithm::differenceAlgorithmWithTextA<TSLTextDifferenceAlgorithmBasicLines>(
            std::move(textA), std::move(textB), options);
    if (name == TSDifferenceOptionLegacy)
        return TSLTextDifferenceAlgorithm::differenceAlgorithmWithTextA<TSLTextDifferenceAlgorithmLegacy>(
            std::move(textA), std::move(textB), options);
    if (name == TSDifferenceOptionAdjustedLegacy)
        return TSLTextDifferenceAlgorithm::differenceAlgorithmWithTextA<TSLTextDifferenceAlgorithmAdjustedLegacy>(
            std::move(textA), std::move(textB), options);
    return nullptr;
}

void TSTextDifferenceTask::main()
{
    calculateDifference();
}

void TSTextDifferenceTask::calculateDifference()
{
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request)
        return;
    const QVariantList inputs = request->inputObjects();
    if (inputs.size() < 3) {
        fail();
        return;
    }
    const QVariantMap options = inputs[0].toMap();
    const bool hasBase = inputs.size() > 3;

    // Not waited for: the main thread may still be laying out and painting the
    // texts, and the comparison need not wait for that; the reports that follow
    // reach the main thread after this one.
    reportOnMainThreadWithoutWaiting([request] {
        // The request is captured by value because the call returns without waiting, perhaps after
        // calculateDifference() has moved on.
        request->setStatus(TSStatus_Processing);
        request->setProgress(0.0);
    });

    const TSLTextDifferenceAlgorithm::Pointer algorithm = algorithmNamed(
        TSDifferenceOptionsDiffingAlgorithm(options), hasBase, textRepOf(inputs[1]), textRepOf(inputs[2]), options);
    if (!algorithm) {
        fail();
        return;
    }
    if (hasBase)
        algorithm->setTextBase(dataRepOf(inputs[3]));

    const QPointer<TSTextDifferenceTask> weakTask(this);
    // The engine's threads may ask this too, so it goes through a guarded pointer and answers
    // false once the task is gone.
    algorithm->setCancellationCheck([weakTask] { return weakTask && weakTask->isCancelled(); });
    const std::weak_ptr<TSProcessingRequest> weakRequest = request;
    algorithm->setReportProgress([this, weakRequest](double fraction) {
        // Capturing by reference works because the worker waits here until the main thread has run
        // the lambda.
        reportOnMainThread([&] {
            if (const auto request = weakRequest.lock())
                request->setProgress(fraction);
        });
    });
    // Without this option no block is set, and the legacy run then tells its generator not to
    // report interim results.
    if (options.value(TSDifferenceOptionKeyDiffingReportsInterim).toBool()) {
        algorithm->setReportInterimResultBlock([this, weakRequest](const std::shared_ptr<TSDataRep> &interim) {
            reportOnMainThread([&] {
                if (const auto request = weakRequest.lock()) {
                    // The result is set before the status, so whoever reacts to the status finds
                    // the result already there.
                    request->setResult(QVariant::fromValue(interim));
                    request->setStatus(TSStatus_StructureContentAvailable);
                }
            });
        });
    }

    algorithm->main();

    // A null result does not say why; fail() tells cancellation from failure.
    if (const std::shared_ptr<TSDataRep> result = algorithm->result())
        completeWithResult(result);
    else
        fail();
}

void TSTextDifferenceTask::completeWithResult(const std::shared_ptr<TSDataRep> &result)
{
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request)
        return;
    reportOnMainThread([&] {
        request->setResult(QVariant::fromValue(result));
        request->setProgress(1.0);
        request->setStatus(TSStatus_Finished);
    });
}

void TSTextDifferenceTask::fail()
{
    // Read once on the worker, before the switch of threads, so a cancellation that arrives while
    // the main thread is busy no longer changes the status.
    const bool cancelled = isCancelled();
    const std::shared_ptr<TSProcessingRequest> request = processingRequest();
    if (!request)
        return;
    reportOnMainThread([&] {
        request->setProgress(0.0);
        request->setStatus(cancelled ? TSStatus_Canceled : TSStatus_Failed);
    });
}
