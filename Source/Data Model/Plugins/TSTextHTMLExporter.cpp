/*
 * Turns a text difference into an HTML page by feeding a page generator with layout markers, edits
 * and the text of both sides. exportedText() passes straight to differenceHTMLRepresentation(),
 * which registers a queue to detect cancellation, narrows the options and runs the generator. A
 * missing page becomes the unknown error, while a cancelled start returns nothing and leaves the
 * error untouched, so the base class can tell the two apart.
 */
#include "TSTextHTMLExporter.h"

#include "TSPlainTextRep.h"
#include "TSPluginProcessingRequestOptions.h"
#include "TSTextDifferenceRep.h"
#include "TSTextScopeExportKeys.h"
#include "VLHTMLDiffRepresentationGenerator.h"
#include "VLOperationQueue.h"

#include <QFontDatabase>

namespace {

QString unmutatedMergedText(const std::shared_ptr<TSPlainTextRep> &rep)
{
    // A missing side counts as empty text.
    if (!rep)
        return QString();
    // The flag belongs to the rep, which others may share, so its earlier value is put back after
    // the text is read.
    const bool mutated = rep->returnsMutatedString();
    rep->setReturnsMutatedString(false);
    const QString text = rep->mergedText();
    rep->setReturnsMutatedString(mutated);
    return text;
}

} // namespace

PLError TSTextHTMLExporter::_unknownError()
{
    return PLError(ErrorDomain, UnknownErrorCode,
                   {{PLError::LocalizedDescriptionKey, UnknownErrorDescription},
                    {QStringLiteral("NSLocalizedFailureReason"), UnknownErrorFailureReason}});
}

QVariantMap TSTextHTMLExporter::generatorOptions(const QVariantMap &options)
{
    QVariantMap merged = options;
    const QVariantMap settings = options.value(TSPluginProcessingRequestOptionsKeyExportSettings).toMap();
    // insert() replaces existing keys, so the settings win: compact HTML false in the options and
    // true in the settings gives true.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        merged.insert(it.key(), it.value());
    // Everything else is dropped, including the two plain text reps and the nested settings map.
    static const QStringList kept = {
        TSPluginProcessingRequestOptionsKeyDisplayComponents,
        TSPluginProcessingRequestOptionsKeySuggestedLabel,
        TSTextScopeExportKeyPreferredFont,
        TSTextScopeExportKeyShowLineNumbers,
        TSTextScopeExportKeyHideAllInvisibles,
        TSTextScopeExportKeyShowInvisiblesInChangesOnly,
        TSTextScopeExportKeyCompactHTML,
    };
    QVariantMap generator;
    for (const QString &key : kept) {
        // An absent key stays absent instead of being passed on as an invalid value.
        if (merged.contains(key))
            generator.insert(key, merged.value(key));
    }
    return generator;
}

std::optional<QString>
TSTextHTMLExporter::differenceHTMLRepresentation(const std::shared_ptr<TSTextDifferenceRep> &difference,
                                                 const QVariantMap &options, PLError &error)
{
    // The queue runs nothing: registering it is how a cancelled export is told apart.
    std::shared_ptr<VLOperationQueue> queue = VLOperationQueue::concurrentQueue();
    queue->setName(QueueName);
    // Cancellation after this point does not interrupt the generator; main() checks the flag again
    // afterwards and discards the page.
    if (!registerQueue(queue))
        return std::nullopt;
    const auto repA = plainTextRepOption(options, TSPluginProcessingRequestOptionsKeyPlainTextRepA);
    const auto repB = plainTextRepOption(options, TSPluginProcessingRequestOptionsKeyPlainTextRepB);
    VLHTMLDiffRepresentationGenerator generator(nullptr,
                                                [] { return QFontDatabase::systemFont(QFontDatabase::FixedFont); });
    generator.setOptions(generatorOptions(options));
    std::optional<QString> page;
    if (difference) {
        page
            = generator.HTMLRepresentationForLayoutMarkerPairs(difference->layoutMarkerPairs(), difference->editPairs(),
                                                               unmutatedMergedText(repA), unmutatedMergedText(repB));
    }
    // Reached both without a difference and when the generator yields no page.
    if (!page)
        error = _unknownError();
    return page;
}

std::optional<QString> TSTextHTMLExporter::exportedText(const std::shared_ptr<TSTextDifferenceRep> &difference,
                                                        const QVariantMap &options, PLError &error)
{
    return differenceHTMLRepresentation(difference, options, error);
}
