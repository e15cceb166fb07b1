/*
 * Settles which side each change between A and B is taken from, then builds the merged text and
 * its markers. adjustMergeChoices checks every change against the differences from the base and
 * writes its choice into the pair; threeUpTextDifferenceForFileAPlainTextRep reads the choices
 * from the same pairs, so they must be settled before it runs. Line ranges serve the decision,
 * character ranges the text.
 */
#include "TSLTextDifferenceAlgorithm.h"

#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextLayoutMarkerTriplet.h"

static bool overlaps(VLRange a, VLRange b)
{
    return a.length > 0 && b.length > 0 && a.location < VLMaxRange(b) && b.location < VLMaxRange(a);
}

// Whether some change of a base-to-side difference explains the side's line
// range: a change of the side's lines that overlaps it, or a deletion of
// base lines exactly where an empty range sits.
static bool sideChangedSinceBase(VLRange sideLines, const TSTextLayoutMarkerPairList &baseToSidePairs)
{
    for (const TSTextLayoutMarkerPair::Pointer &pair : baseToSidePairs) {
        if (pair->type() != TSTextLayoutMarkerTypeChange)
            continue;
        const VLRange changedSideLines = pair->rawMarkerB().lineNumberRange();
        if (overlaps(changedSideLines, sideLines))
            return true;
        const bool deletesBaseLinesHere = changedSideLines.length == 0 && sideLines.length == 0
            && pair->rawMarkerA().lineNumberRange().length > 0 && changedSideLines.location == sideLines.location;
        if (deletesBaseLinesHere)
            return true;
    }
    return false;
}

quint64 TSLTextDifferenceAlgorithm::adjustMergeChoices()
{
    const TSTextDifferenceRep::Pointer ab = differenceRepAB();
    const TSTextDifferenceRep::Pointer baseA = differenceRepBaseA();
    const TSTextDifferenceRep::Pointer baseB = differenceRepBaseB();
    // Without all three differences no pair is touched, and the count is 0 just as for a merge
    // without conflicts.
    if (!ab || !baseA || !baseB)
        return 0;
    quint64 conflicts = 0;
    for (const TSTextLayoutMarkerPair::Pointer &pair : ab->layoutMarkerPairs()) {
        if (pair->type() != TSTextLayoutMarkerTypeChange)
            continue;
        const bool changedA = sideChangedSinceBase(pair->rawMarkerA().lineNumberRange(), baseA->layoutMarkerPairs());
        const bool changedB = sideChangedSinceBase(pair->rawMarkerB().lineNumberRange(), baseB->layoutMarkerPairs());
        // Exactly one side differs from the base here, so its version wins: a change found only in
        // A selects A.
        if (changedA != changedB) {
            const TSTextLayoutMarkerPairMergeChoice choice =
                changedA ? TSTextLayoutMarkerPairMergeChoiceA : TSTextLayoutMarkerPairMergeChoiceB;
            pair->setAutoMergedChoice(choice);
            pair->setMergeChoice(choice);
            continue;
        }
        // Reached when both sides changed or when neither change could be found in the base
        // differences; both cases count as conflicts.
        pair->setAutoMergedChoice(TSTextLayoutMarkerPairMergeChoiceNone);
        pair->setWasConflicted(true);
        ++conflicts;
    }
    return conflicts;
}

std::shared_ptr<TSText3UpDifferenceRep>
TSLTextDifferenceAlgorithm::threeUpTextDifferenceForFileAPlainTextRep(const std::shared_ptr<TSTextRep> &fileA,
                                                                      const std::shared_ptr<TSTextRep> &fileB,
                                                                      quint64 conflictsCount,
                                                                      quint64 unresolvedConflictsCount) const
{
    const TSTextDifferenceRep::Pointer ab = differenceRepAB();
    const QString textB = fileB->rawText();
    // Starts from A's text, so equal regions and changes resolved to A need no edit.
    QString merged = fileA->rawText();
    // Positions in the merged text minus positions in A's text, so far.
    qint64 shift = 0;
    TSTextLayoutMarkerTripletList triplets;
    triplets.reserve(ab->layoutMarkerPairs().size());
    for (const TSTextLayoutMarkerPair::Pointer &pair : ab->layoutMarkerPairs()) {
        const VLRange a = pair->rawMarkerA().range();
        // If 5 characters of A at 10 were replaced by 8, the shift is 3 and a marker at 20 in A
        // stands at 23 in the merged text. The sum is signed because shorter replacements make the
        // shift negative. Pairs must come in text order for this to hold.
        const VLUInteger mergedLocation = VLUInteger(qint64(a.location) + shift);
        VLRange mergedRange = VLMakeRange(mergedLocation, a.length);
        const bool isChange = pair->type() == TSTextLayoutMarkerTypeChange;
        const TSTextLayoutMarkerPairMergeChoice choice = pair->mergeChoice();
        if (isChange && (choice == TSTextLayoutMarkerPairMergeChoiceB || choice == TSTextLayoutMarkerPairMergeChoiceNone)) {
            const VLRange b = pair->rawMarkerB().range();
            // An unresolved change holds its place with one line break for each of A's lines:
            // three lines in A become three empty ones. Where A has no lines nothing is inserted
            // and the merged range is empty.
            const QString replacement = choice == TSTextLayoutMarkerPairMergeChoiceB
                ? textB.mid(qsizetype(b.location), qsizetype(b.length))
                : QString(qsizetype(pair->rawMarkerA().lineNumberRange().length), QLatin1Char('\n'));
            merged.replace(qsizetype(mergedLocation), qsizetype(a.length), replacement);
            mergedRange.length = VLUInteger(replacement.size());
            shift += qint64(replacement.size()) - qint64(a.length);
        }
        const auto markerMerged = TSTextLayoutMarker::markerWithRange(mergedRange, pair->type());
        // Equal regions get a triplet too, so triplets and pairs match one to one and in order.
        triplets.append(TSTextLayoutMarkerTriplet::markerTripletWithMarkerA(pair->markerA(), markerMerged, pair->markerB()));
    }
    // The merged text takes A's encoding if A is a plain text rep, and a default one otherwise.
    const auto plainA = std::dynamic_pointer_cast<TSPlainTextRep>(fileA);
    return TSText3UpDifferenceRep::text3UpDifferenceRepWithFileAAndFileBDiff(
        ab, differenceRepBaseA(), differenceRepBaseB(), merged, plainA ? plainA->encoding() : TSStringEncoding(),
        triplets, qint64(conflictsCount), qint64(unresolvedConflictsCount));
}
