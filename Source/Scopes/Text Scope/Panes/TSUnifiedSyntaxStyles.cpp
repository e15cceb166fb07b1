/*
 * Recolours a unified text from two separately highlighted texts: old highlighter styles are
 * cleared from the whole storage, then each pair's two source parts are copied across, shifted to
 * where the text now stands. Clearing has to come first, since it would wipe styles already
 * copied. Only styles are written; the text must already be in place.
 */
#include "TSUnifiedSyntaxStyles.h"

#include "TSHighlightingTextStorage.h"
#include "TSLSyntaxHighlightingInformation.h"

namespace {

// Where one side's part of a pair comes from in its highlighted text.
struct SourcePart
{
    VLInteger start = 0;
    VLInteger length = 0;
    VLInteger unifiedLocation = 0;
};

// A range at 11 starts at 10 in the highlighted text; one at 0 stays at 0 rather than becoming −1.
// A range that is not found yields the start VLNotFound, which makes copyPart skip that side.
SourcePart sourcePartOfMarker(const TSTextLayoutMarker &marker)
{
    const VLRange range = marker.range();
    if (range.isNotFound())
        return {VLNotFound, 0, 0};
    return {range.location > 0 ? range.location - 1 : 0, range.length, marker.mergedUnifiedRange().location};
}

void copyPart(TSLSyntaxHighlightingInformation &side, const SourcePart &part, VLInteger target,
              TSHighlightingTextStorage &storage)
{
    if (part.start == VLNotFound || !side.highlightedText())
        return;
    // The last argument is a signed shift: target 20 from start 10 gives +10, target 4 gives −6.
    side.applyStyleClassAttributesFromRange({part.start, part.length}, storage, qint64(target) - qint64(part.start));
}

} // namespace

void TSUnifiedSyntaxStyles::copyIntoUnifiedText(const TSTextLayoutMarkerPairList &pairs,
                                                TSLSyntaxHighlightingInformation &sideA,
                                                TSLSyntaxHighlightingInformation &sideB,
                                                TSHighlightingTextStorage &storage, Choices choices)
{
    storage.beginEditing();
    storage.removeAttribute(TSHighlighterStylesAttributeName, {0, storage.length()});
    for (const TSTextLayoutMarkerPair::Pointer &pair : pairs) {
        const TSTextLayoutMarker::Pointer markerA = pair->markerA();
        const TSTextLayoutMarker::Pointer markerB = pair->markerB();
        if (!markerA || !markerB || markerA->lineNumberRange().location == VLNotFound)
            continue;
        const SourcePart a = sourcePartOfMarker(*markerA);
        const SourcePart b = sourcePartOfMarker(*markerB);
        // KeepBothSides turns every choice into None, so the default branch leaves each side at
        // its own unified location.
        switch (choices == Choices::Rewrite ? pair->mergeChoice() : TSTextLayoutMarkerPairMergeChoiceNone) {
        case TSTextLayoutMarkerPairMergeChoiceA:
            copyPart(sideA, a, a.unifiedLocation, storage);
            break;
        case TSTextLayoutMarkerPairMergeChoiceB:
            copyPart(sideB, b, b.unifiedLocation, storage);
            break;
        case TSTextLayoutMarkerPairMergeChoiceAThenB:
            copyPart(sideA, a, a.unifiedLocation, storage);
            copyPart(sideB, b, a.unifiedLocation + a.length, storage);
            break;
        // Both orders count from A's unified location: with A at 100 and 10 long and B 4 long, B
        // then A puts B at 100 and A at 104, while A then B puts B at 110.
        case TSTextLayoutMarkerPairMergeChoiceBThenA:
            copyPart(sideA, a, a.unifiedLocation + b.length, storage);
            copyPart(sideB, b, a.unifiedLocation, storage);
            break;
        default:
            copyPart(sideA, a, a.unifiedLocation, storage);
            copyPart(sideB, b, b.unifiedLocation, storage);
            break;
        }
    }
    storage.endEditing();
}
