/*
 * Turns merge choices into an ordered series of region rewrites, and into the records that reverse
 * them. applyMergeChoices sets a pair's choice, adjusts the conflict count and calls
 * rewriteThreeWay or rewriteTwoWay, which take back the former choice's text before writing the
 * new one. changesUndoing goes the other way: it turns records into changes of the kind
 * applyMergeChoices takes. The choices live in the pairs themselves; the session keeps only the
 * three-way flag.
 */
#include "TSTextMergeSession.h"

#include "TSTextLayoutMarkerTriplet.h"

#include <QtDebug>

#include <array>
#include <map>
#include <optional>

// Choosing B copies B's text into A, so it is choice B, not A, that touches side A. The two
// combined choices touch both sides; none and custom touch neither.
bool TSTextMergeSession::involvesSideA(Choice choice)
{
    return choice == TSTextLayoutMarkerPairMergeChoiceB || choice == TSTextLayoutMarkerPairMergeChoiceAThenB
        || choice == TSTextLayoutMarkerPairMergeChoiceBThenA;
}

bool TSTextMergeSession::involvesSideB(Choice choice)
{
    return choice == TSTextLayoutMarkerPairMergeChoiceA || choice == TSTextLayoutMarkerPairMergeChoiceAThenB
        || choice == TSTextLayoutMarkerPairMergeChoiceBThenA;
}

// Only the step between no choice and some choice counts, and custom text is a choice like the
// others. None to A gives -1, A to custom gives 0, custom to none gives +1.
qint64 TSTextMergeSession::unresolvedConflictChange(const TSTextLayoutMarkerPair &pair, Choice previous, Choice next)
{
    if (!pair.wasConflicted())
        return 0;
    if (next != TSTextLayoutMarkerPairMergeChoiceNone && previous == TSTextLayoutMarkerPairMergeChoiceNone)
        return -1;
    if (next == TSTextLayoutMarkerPairMergeChoiceNone && previous != TSTextLayoutMarkerPairMergeChoiceNone)
        return +1;
    return 0;
}

// Null when the pair belongs to no triplet, which applyMergeChoices takes as having no merged
// region to rewrite.
static TSTextLayoutMarker::Pointer mergedMarkerOfPair(const TSTextLayoutMarkerPair &pair)
{
    const auto triplet = std::static_pointer_cast<TSTextLayoutMarkerTriplet>(pair.rawMarkerA().triplet());
    return triplet ? triplet->markerMerged() : nullptr;
}

void TSTextMergeSession::rewriteThreeWay(const TSTextLayoutMarkerPair &pair, Choice previous, const Change &change,
                                         TSTextMergeRewriter &rewriter) const
{
    // Must not be null: applyMergeChoices calls this only for pairs whose merged marker it has
    // found.
    const TSTextLayoutMarker::Pointer merged = mergedMarkerOfPair(pair);
    const TSTextLayoutMarker::Pointer a = pair.markerA();
    const TSTextLayoutMarker::Pointer b = pair.markerB();
    // The region first gets its own text back; the new choice's text replaces that.
    if (previous != TSTextLayoutMarkerPairMergeChoiceNone)
        rewriter.rewriteRegion(merged, merged, nullptr, false, false);
    switch (change.choice) {
    case TSTextLayoutMarkerPairMergeChoiceA:
        rewriter.rewriteRegion(merged, a, nullptr, false, false);
        break;
    case TSTextLayoutMarkerPairMergeChoiceB:
        rewriter.rewriteRegion(merged, b, nullptr, false, false);
        break;
    case TSTextLayoutMarkerPairMergeChoiceAThenB:
        rewriter.rewriteRegion(merged, a, b, true, true);
        break;
    // The sources stay a and b as for A then B; only the last flag differs, and with it false the
    // second source, b, goes first.
    case TSTextLayoutMarkerPairMergeChoiceBThenA:
        rewriter.rewriteRegion(merged, a, b, true, false);
        break;
    case TSTextLayoutMarkerPairMergeChoiceCustom:
        rewriter.replaceMergedRegion(merged, change.textEditString);
        break;
    // With no choice, the restored text from the step above is the whole result.
    default:
        break;
    }
}

void TSTextMergeSession::rewriteTwoWay(const TSTextLayoutMarkerPair &pair, Choice previous, Choice next,
                                       TSTextMergeRewriter &rewriter)
{
    const TSTextLayoutMarker::Pointer a = pair.markerA();
    const TSTextLayoutMarker::Pointer b = pair.markerB();
    // Each side the former choice wrote into gets its own text back first.
    if (involvesSideB(previous))
        rewriter.rewriteRegion(b, b, nullptr, false, false);
    if (involvesSideA(previous))
        rewriter.rewriteRegion(a, a, nullptr, false, false);
    switch (next) {
    case TSTextLayoutMarkerPairMergeChoiceA:
        rewriter.rewriteRegion(b, a, nullptr, false, false);
        break;
    case TSTextLayoutMarkerPairMergeChoiceB:
        rewriter.rewriteRegion(a, b, nullptr, false, false);
        break;
    // With no second source, the destination's own text is the other half. B gets A's text put
    // first, A gets B's text put last, so both sides end up reading A then B. The next case swaps
    // the flags, and both read B then A.
    case TSTextLayoutMarkerPairMergeChoiceAThenB:
        rewriter.rewriteRegion(b, a, nullptr, true, true);
        rewriter.rewriteRegion(a, b, nullptr, true, false);
        break;
    case TSTextLayoutMarkerPairMergeChoiceBThenA:
        rewriter.rewriteRegion(b, a, nullptr, true, false);
        rewriter.rewriteRegion(a, b, nullptr, true, true);
        break;
    default:
        break;
    }
}

TSTextMergeSession::Outcome TSTextMergeSession::applyMergeChoices(const QList<Change> &changes,
                                                                  TSTextMergeRewriter &rewriter,
                                                                  const std::shared_ptr<TSFile> &fileA) const
{
    Outcome outcome;
    for (const Change &change : changes) {
        TSTextLayoutMarkerPair &pair = *change.pair;
        // Read before setMergeChoice overwrites it: the conflict count, the rewrites and the undo
        // record all need the former choice.
        const Choice previous = pair.mergeChoice();
        pair.setMergeChoice(change.choice);
        outcome.unresolvedConflictChange += unresolvedConflictChange(pair, previous, change.choice);
        // An unchanged choice causes no rewrite and no undo record; its conflict change was 0 as
        // well.
        if (previous == change.choice)
            continue;
        outcome.changed.append(change.pair);
        // Both the former and the new choice count, since taking back the former text also changes
        // a side. Going from A to B involves side B for the restore and side A for the copy.
        outcome.sideAInvolved = outcome.sideAInvolved || involvesSideA(previous) || involvesSideA(change.choice);
        outcome.sideBInvolved = outcome.sideBInvolved || involvesSideB(previous) || involvesSideB(change.choice);

        QString previousCustomText;
        // The custom text has to be fetched before rewriteThreeWay, which starts by giving the
        // region its own text back and so wipes out what was typed.
        if (m_threeWay && mergedMarkerOfPair(pair)) {
            if (previous == TSTextLayoutMarkerPairMergeChoiceCustom)
                previousCustomText = rewriter.currentMergedText(mergedMarkerOfPair(pair));
            rewriteThreeWay(pair, previous, change, rewriter);
        } else if (!m_threeWay) {
            rewriteTwoWay(pair, previous, change.choice, rewriter);
        }
        outcome.undoRecords.append(TSTextMergeRep::newMergeChoiceMergeRepWithLayoutMarkerPair(
            change.pair, previous, previousCustomText, fileA));
    }
    return outcome;
}

// The pairs by the compared ranges of their A and B markers, which find the
// pair that shows a region with the sides swapped: its A marker has the old
// B marker's compared range and the other way round.
using PairsByRanges = std::map<std::array<VLInteger, 4>, TSTextLayoutMarkerPair::Pointer>;

// Location and length of A, then of B. Using both ranges keeps pairs apart that start at the same
// place on one side, as an empty region and its neighbour can.
static std::array<VLInteger, 4> rangesKey(VLRange a, VLRange b)
{
    return {a.location, a.length, b.location, b.length};
}

QList<TSTextMergeSession::Change>
TSTextMergeSession::changesUndoing(const QList<std::shared_ptr<TSTextMergeRep>> &records, const FilePath &pathOfFile,
                                   const std::shared_ptr<TSFile> &currentA, const std::shared_ptr<TSFile> &currentB,
                                   const TSTextLayoutMarkerPairList &currentPairs)
{
    const QString pathA = pathOfFile(currentA);
    const QString pathB = pathOfFile(currentB);
    std::optional<PairsByRanges> swappedPairs;
    QList<Change> changes;
    changes.reserve(records.size());
    for (const auto &record : records) {
        if (!record->isMergeChoiceType() || !record->layoutMarkerPair())
            continue;
        // Sides are compared by path, not by file object. An empty path matches neither side, so
        // two missing files are not taken for the same one.
        const QString recordedA = pathOfFile(record->fileSelectionA());
        if (!recordedA.isEmpty() && recordedA == pathA) {
            changes.append({record->layoutMarkerPair(), record->mergeChoice(), record->textEditString()});
            continue;
        }
        if (recordedA.isEmpty() || recordedA != pathB) {
            qWarning("%s The undo is dropped.", qPrintable(UnrelatedUndoReason));
            continue;
        }
        // Built at the first record that needs it and reused for the rest, so undoing with
        // unswapped sides never pays for it. If two pairs had equal ranges, emplace would keep the
        // first.
        if (!swappedPairs) {
            swappedPairs.emplace();
            for (const auto &pair : currentPairs)
                swappedPairs->emplace(rangesKey(pair->rawMarkerA().range(), pair->rawMarkerB().range()), pair);
        }
        // The lookup puts B's range first. A record with A at {10, 5} and B at {12, 0} looks for
        // {12, 0, 10, 5}, the key of a current pair whose A is {12, 0} and B is {10, 5}. These are
        // compared ranges, which merge rewrites leave alone.
        const TSTextLayoutMarkerPair &recorded = *record->layoutMarkerPair();
        const auto mirrored
            = swappedPairs->find(rangesKey(recorded.rawMarkerB().range(), recorded.rawMarkerA().range()));
        if (mirrored == swappedPairs->end()) {
            qWarning("An undo after swapping the sides found no region to put back; it is dropped.");
            continue;
        }
        // Custom text keeps its text across the swap; every other choice is mirrored.
        const Choice choice = record->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceCustom
            ? TSTextLayoutMarkerPairMergeChoiceCustom
            : TSTextLayoutMarkerPairMergeChoiceFlipped(record->mergeChoice());
        changes.append({mirrored->second, choice, record->textEditString()});
    }
    return changes;
}
