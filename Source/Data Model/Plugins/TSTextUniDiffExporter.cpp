/*
 * Builds a unified-diff patch from a text difference and the two plain texts found in the request
 * options. Both texts are read unmutated and handed, with the line differences, to a single
 * operation on a queue that is registered first. The calling thread then blocks until the queue is
 * done and looks at cancellation, result and exception, in that order.
 */
#include "TSTextUniDiffExporter.h"

#include "PLError.h"
#include "TSPlainTextRep.h"
#include "TSPluginProcessingRequestOptions.h"
#include "TSTextDifferenceRep.h"
#include "VLOperationQueue.h"
#include "VLUniDiffRepresentationOperation.h"

namespace {

// The flag belongs to the shared representation, so it is switched off only around text() and then
// put back to what it was. A null representation gives a null string, which later counts as a text
// of length 0.
QString unmutatedText(const std::shared_ptr<TSPlainTextRep> &rep)
{
    if (!rep)
        return QString();
    const bool mutated = rep->returnsMutatedString();
    rep->setReturnsMutatedString(false);
    const QString text = rep->text();
    rep->setReturnsMutatedString(mutated);
    return text;
}

} // namespace

PLError TSTextUniDiffExporter::_unknownError()
{
    return PLError(ErrorDomain, UnknownErrorCode,
                   {{PLError::LocalizedDescriptionKey, UnknownErrorDescription},
                    {QStringLiteral("NSLocalizedFailureReason"), UnknownErrorFailureReason}});
}

std::optional<QString>
TSTextUniDiffExporter::stringForDifferenceRepresentation(const std::shared_ptr<TSTextDifferenceRep> &difference,
                                                         const QVariantMap &options, PLError &error)
{
    std::shared_ptr<VLOperationQueue> queue = VLOperationQueue::concurrentQueue();
    queue->setName(QueueName);
    if (!registerQueue(queue))
        return std::nullopt;
    const QString textA = unmutatedText(plainTextRepOption(options, TSPluginProcessingRequestOptionsKeyPlainTextRepA));
    const QString textB = unmutatedText(plainTextRepOption(options, TSPluginProcessingRequestOptionsKeyPlainTextRepB));
    // The ranges span the whole texts, counted in QString units. A null difference becomes an
    // empty list of line differences.
    const auto operation = std::make_shared<VLUniDiffRepresentationOperation>(
        difference ? difference->lineDiffs() : VLTextDiffList(), textA, VLRange{0, textA.size()}, textB,
        VLRange{0, textB.size()});
    queue->addOperation(operation);
    queue->waitUntilAllOperationsAreFinished();
    // Checked before the result, so a patch finished despite a cancel is dropped. The empty string
    // is still a value, unlike std::nullopt.
    if (isCancelled())
        return QString();
    if (operation->result()) {
        // One arg() call with three strings replaces all markers in a single pass, so a "%1"
        // inside a header or the hunks stays as it is.
        return QStringLiteral("--- %1\n+++ %2\n%3")
            .arg(options.value(TSPluginProcessingRequestOptionsKeyUniHeaderA).toString(),
                 options.value(TSPluginProcessingRequestOptionsKeyUniHeaderB).toString(), *operation->result());
    }
    if (operation->exception())
        std::rethrow_exception(operation->exception());
    error = _unknownError();
    return std::nullopt;
}

std::optional<QString> TSTextUniDiffExporter::exportedText(const std::shared_ptr<TSTextDifferenceRep> &difference,
                                                           const QVariantMap &options, PLError &error)
{
    return stringForDifferenceRepresentation(difference, options, error);
}
