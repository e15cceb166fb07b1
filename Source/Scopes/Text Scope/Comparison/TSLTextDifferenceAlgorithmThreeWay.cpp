/*
 * Turns a base and two edited texts into a merge. The texts are split into lines once, and the
 * lines and regions stay in the object for the steps that follow. A against B is then rebuilt with
 * one change pair per region whose sides differ, each pair gets its region's choice, and the
 * merged text is made from A by replacing the changes that did not choose A. The calls must run in
 * that order, with setDifferenceRepAB() before the choices are made, since each step reads what an
 * earlier one stored.
 */
#include "TSLTextDifferenceAlgorithm.h"

#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextLayoutMarkerTriplet.h"

namespace {

// False for every other kind, so such a region gets no change pair. The pairs are built and later
// matched to regions by this same test; if the two uses disagreed, choices would land on the wrong
// pairs.
bool sidesDiffer(const VLMergeRegion &region)
{
    return region.kind == VLMergeRegionKind::ChangedInA || region.kind == VLMergeRegionKind::ChangedInB
        || region.kind == VLMergeRegionKind::Conflict;
}

} // namespace

bool TSLTextDifferenceAlgorithm::findMergeRegions(const QString &base, const QString &textA, const QString &textB)
{
    // One call numbers the lines of all three texts, with one distinctCount for them. The result
    // is kept because differenceRepABOfMergeRegions() later looks up tokens and character ranges
    // in it.
    m_mergeLines = VLMergeLinesOfTexts(base, textA, textB);
    std::optional<std::vector<VLMergeRegion>> regions
        = VLMergeRegionsOfLines(m_mergeLines.tokens[VLMergeTextBase], m_mergeLines.tokens[VLMergeTextA],
                                m_mergeLines.tokens[VLMergeTextB], m_mergeLines.distinctCount, this);
    if (!regions)
        return false;
    m_mergeRegions = std::move(*regions);
    return true;
}

TSTextDifferenceRep::Pointer
TSLTextDifferenceAlgorithm::differenceRepABOfMergeRegions(const TSTextDiffRefinement &refinement, const QString &textA,
                                                          const QString &textB) const
{
    if (!refinement)
        return nullptr;
    // Within each region where the sides differ, the line changes from A to
    // B are the word pass's blocks: an insertion of B's lines, then the
    // deletion of A's lines that adjoins it.
    VLTextDiffList lineDiffs;
    TSTextLayoutMarkerPairList changes;
    const std::vector<VLTokenNumber> &tokensA = m_mergeLines.tokens[VLMergeTextA];
    const std::vector<VLTokenNumber> &tokensB = m_mergeLines.tokens[VLMergeTextB];
    for (const VLMergeRegion &region : m_mergeRegions) {
        if (!sidesDiffer(region))
            continue;
        const VLRange linesA = region.lines[VLMergeTextA];
        const VLRange linesB = region.lines[VLMergeTextB];
        const std::optional<std::vector<VLMergeChange>> lineChanges = VLMergeLineChanges(
            std::span(tokensA).subspan(linesA.location, linesA.length),
            std::span(tokensB).subspan(linesB.location, linesB.length), m_mergeLines.distinctCount, this);
        if (!lineChanges)
            return nullptr;
        for (const VLMergeChange &change : *lineChanges) {
            const VLRange rangeA = m_mergeLines.characterRange(
                VLMergeTextA, {linesA.location + change.base.location, change.base.length});
            const VLRange rangeB = m_mergeLines.characterRange(
                VLMergeTextB, {linesB.location + change.side.location, change.side.length});
            // The insertion sits where A's lines begin and the deletion where B's lines end, which
            // makes the two adjoin. With A's characters at 10, length 5, and B's at 12, length 8,
            // B's 12 to 20 go in at A 10, then A's 10 to 15 are deleted at B 20. A side without
            // characters adds no entry.
            if (rangeB.length > 0)
                lineDiffs.append(VLTextDiff::diffWithRangeA({rangeA.location, 0}, rangeB, VLTextDiffTypeInsert));
            if (rangeA.length > 0)
                lineDiffs.append(VLTextDiff::diffWithRangeA(rangeA, {rangeB.end(), 0}, VLTextDiffTypeDelete));
        }
        // One pair for the region however many line changes it holds; adjustMergeChoices() relies
        // on that.
        changes.append(TSTextLayoutMarkerPair::markerPairWithRangeA(m_mergeLines.characterRange(VLMergeTextA, linesA),
                                                                    m_mergeLines.characterRange(VLMergeTextB, linesB),
                                                                    TSTextLayoutMarkerTypeChange));
    }
    VLTextDiff::ensureStringForDiffs(lineDiffs, textA, textB);
    std::optional<VLTextDiffResult> refined = refinement(lineDiffs, textA, textB);
    if (!refined)
        return nullptr;
    // The word pass cuts a region into the pairs of its line changes; the
    // merge decides on whole regions, so its pairs are the regions'.
    refined->setLayoutMarkerPairs(TSTextLayoutMarkerPair::updatedLayoutMarkerPairs(changes, textA, textB));
    return TSTextDifferenceRep::textDiffRepForTextDiffResult(*refined, textA, textB, true, this);
}

quint64 TSLTextDifferenceAlgorithm::adjustMergeChoices()
{
    const TSTextDifferenceRep::Pointer ab = differenceRepAB();
    if (!ab)
        return 0;
    quint64 conflicts = 0;
    auto region = m_mergeRegions.cbegin();
    for (const TSTextLayoutMarkerPair::Pointer &pair : ab->layoutMarkerPairs()) {
        if (pair->type() != TSTextLayoutMarkerTypeChange)
            continue;
        // Pairs carry no link to their regions: the nth change pair belongs to the nth region
        // whose sides differ, so both lists must keep the same order. If those regions are
        // ChangedInB and Conflict, the first pair takes B and the second is the conflict.
        while (region != m_mergeRegions.cend() && !sidesDiffer(*region))
            ++region;
        if (region == m_mergeRegions.cend())
            break;
        const VLMergeRegionKind kind = (region++)->kind;
        if (kind == VLMergeRegionKind::Conflict) {
            // Only the automatic choice is set here, not mergeChoice() as below; while that stands
            // at None, the merged text shows empty lines for the pair.
            pair->setAutoMergedChoice(TSTextLayoutMarkerPairMergeChoiceNone);
            pair->setWasConflicted(true);
            ++conflicts;
            continue;
        }
        const TSTextLayoutMarkerPairMergeChoice choice = kind == VLMergeRegionKind::ChangedInA
            ? TSTextLayoutMarkerPairMergeChoiceA
            : TSTextLayoutMarkerPairMergeChoiceB;
        pair->setAutoMergedChoice(choice);
        pair->setMergeChoice(choice);
    }
    return conflicts;
}

std::shared_ptr<TSText3UpDifferenceRep> TSLTextDifferenceAlgorithm::threeUpTextDifferenceForFileAPlainTextRep(
    const std::shared_ptr<TSTextRep> &fileA, const std::shared_ptr<TSTextRep> &fileB, quint64 conflictsCount,
    quint64 unresolvedConflictsCount) const
{
    const TSTextDifferenceRep::Pointer ab = differenceRepAB();
    const QString textB = fileB->rawText();
    QString merged = fileA->rawText();
    // Positions in the merged text minus positions in A's text, so far.
    qint64 shift = 0;
    TSTextLayoutMarkerTripletList triplets;
    triplets.reserve(ab->layoutMarkerPairs().size());
    for (const TSTextLayoutMarkerPair::Pointer &pair : ab->layoutMarkerPairs()) {
        const VLRange a = pair->rawMarkerA().range();
        // The pairs must come in ascending order for this to hold. If a change at A 10, length 4,
        // is replaced by 6 characters, its merged range is 10, length 6, and shift grows by 2, so
        // a pair at A 20 starts at 22 in the merged text.
        const VLInteger mergedLocation = VLInteger(qint64(a.location) + shift);
        VLRange mergedRange = VLMakeRange(mergedLocation, a.length);
        const bool isChange = pair->type() == TSTextLayoutMarkerTypeChange;
        const TSTextLayoutMarkerPairMergeChoice choice = pair->mergeChoice();
        // Equality pairs and changes that chose A already have their text in place, so they are
        // only moved by the shift.
        if (isChange
            && (choice == TSTextLayoutMarkerPairMergeChoiceB || choice == TSTextLayoutMarkerPairMergeChoiceNone)) {
            const VLRange b = pair->rawMarkerB().range();
            // A conflict over three lines of A becomes three newlines, so the text below it keeps
            // its line position.
            const QString replacement = choice == TSTextLayoutMarkerPairMergeChoiceB
                ? textB.mid(qsizetype(b.location), qsizetype(b.length))
                : QString(qsizetype(pair->rawMarkerA().lineNumberRange().length), QLatin1Char('\n'));
            merged.replace(qsizetype(mergedLocation), qsizetype(a.length), replacement);
            mergedRange.length = VLInteger(replacement.size());
            shift += qint64(replacement.size()) - qint64(a.length);
        }
        const auto markerMerged = TSTextLayoutMarker::markerWithRange(mergedRange, pair->type());
        triplets.append(
            TSTextLayoutMarkerTriplet::markerTripletWithMarkerA(pair->markerA(), markerMerged, pair->markerB()));
    }
    // The merged text takes A's encoding, or a default-constructed one when A is not plain text.
    const auto plainA = std::dynamic_pointer_cast<TSPlainTextRep>(fileA);
    return TSText3UpDifferenceRep::text3UpDifferenceRepWithFileAAndFileBDiff(
        ab, differenceRepBaseA(), differenceRepBaseB(), merged, plainA ? plainA->encoding() : TSStringEncoding(),
        triplets, qint64(conflictsCount), qint64(unresolvedConflictsCount));
}
