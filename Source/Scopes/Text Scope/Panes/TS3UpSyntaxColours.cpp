/*
 * Brings syntax colours from a text rep into a pane's storage. The rep is reached through its
 * controller, its highlighting is accepted only with a highlighted text, and the style classes are
 * then copied in one edit. colourMergedPane runs that chain for the merged text.
 */
#include "TS3UpSyntaxColours.h"

#include "TSCombinedTextRepOfController.h"
#include "TSLSyntaxHighlightingInformation.h"
#include "TSObjectController.h"
#include "TSTextRep.h"
#include "TSTextStorageHighlightingTarget.h"
#include "TSTextViewController.h"
#include "VLTextStorage.h"

std::shared_ptr<TSLSyntaxHighlightingInformation> TS3UpSyntaxColours::highlightingOfRep(TSTextRep *rep,
                                                                                        const QString &contentType)
{
    if (!rep)
        return nullptr;
    auto information = rep->highlightingInformationForPreferredType(contentType);
    // copyIntoPane reads highlightedText() without testing it, so it relies on the null given
    // here.
    return information && information->highlightedText() ? information : nullptr;
}

std::shared_ptr<TSTextRep> TS3UpSyntaxColours::repOfController(const TSObjectController *controller)
{
    return controller ? std::dynamic_pointer_cast<TSTextRep>(controller->contentAs<std::shared_ptr<TSDataRep>>())
                      : nullptr;
}

void TS3UpSyntaxColours::copyIntoPane(TSLSyntaxHighlightingInformation &highlighting, VLTextStorage &storage)
{
    TSTextStorageHighlightingTarget target(storage);
    target.beginEditing();
    // Old styles go first, over the whole storage, so none survive where the new highlighting sets
    // nothing.
    target.removeAttribute(TSHighlighterStylesAttributeName, {0, target.length()});
    // The last argument shifts the ranges: a 10-character highlighted text lands on storage
    // characters 1 to 10.
    highlighting.applyStyleClassAttributesFromRange({0, VLInteger(highlighting.highlightedText()->string.size())},
                                                    target, 1);
    target.endEditing();
}

void TS3UpSyntaxColours::colourMergedPane(TSTextViewController &pane, const TSObjectController *mergedRepController,
                                          const QString &contentType)
{
    const auto combined = TSCombinedTextRepOfController(mergedRepController);
    // Without highlighting or a storage the pane keeps the styles it has.
    const auto highlighting = highlightingOfRep(combined.get(), contentType);
    if (!highlighting || !pane.textStorage())
        return;
    copyIntoPane(*highlighting, *pane.textStorage());
    pane.updateThemeDisplay();
}
