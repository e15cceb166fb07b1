/*
 * Levels the blocks of both panes by putting gaps above lines. alignBlocks() turns the marker
 * pairs into range pairs, has TSBlocksLineAlignment work out each pane's gaps from its gapless
 * line tops, and hands them to the two layout managers. It then records both height-change counts.
 * A later layoutDidChange signal aligns again when the counts no longer match that record.
 */
#include "TSBlocksTextLayoutController.h"

#include "TSBlocksLineAlignment.h"
#include "TSTextLayoutMarkerController.h"
#include "VLLayoutManager.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

TSBlocksLineAlignment::Pane TSBlocksTextLayoutController::paneWithoutGaps(VLTextView *textView)
{
    // Tops are read without gaps, so gaps set by an earlier alignment do not feed into the new
    // ones. The function holds a plain pointer: use the result while the layout manager lives.
    VLLayoutManager *layoutManager = textView->layoutManager();
    return {layoutManager->textStorage()->lineRanges(),
            [layoutManager](std::int64_t line) { return layoutManager->storedLineTopWithoutGaps(line); }};
}

std::uint64_t TSBlocksTextLayoutController::heightChangesOfPane(VLTextView *textView)
{
    if (!textView)
        return 0;
    // A new font or width re-estimates every line on the next request: ask
    // for the lines first, so that a pending re-estimate counts.
    textView->layoutManager()->numberOfDisplayLines();
    return textView->layoutManager()->laidOutHeightChangeCount();
}

void TSBlocksTextLayoutController::alignBlocks()
{
    VLTextView *textA = textViewA();
    VLTextView *textB = textViewB();
    if (!textA || !textB || !layoutMarkerController())
        return;
    std::vector<TSBlocksLineAlignment::MarkerPair> pairs;
    const TSTextLayoutMarkerPairList &markerPairs = layoutMarkerController()->layoutMarkerPairs();
    pairs.reserve(std::size_t(markerPairs.size()));
    for (const TSTextLayoutMarkerPair::Pointer &markerPair : markerPairs) {
        if (!markerPair || !markerPair->markerA() || !markerPair->markerB())
            continue;
        // The order of the two ranges, A then B, must match the order of the panes given to
        // gapsForPanes() below.
        pairs.push_back({{markerPair->markerA()->mergedRange(), markerPair->markerB()->mergedRange()},
                         int(markerPair->mergeChoice())});
    }
    followLineHeights(textA->layoutManager());
    followLineHeights(textB->layoutManager());
    auto gaps = TSBlocksLineAlignment::gapsForPanes(pairs, {paneWithoutGaps(textA), paneWithoutGaps(textB)});
    textA->layoutManager()->setGapsBeforeLines(std::move(gaps[TSBlocksLineAlignment::A]));
    textB->layoutManager()->setGapsBeforeLines(std::move(gaps[TSBlocksLineAlignment::B]));
    // Recorded before the views are resized, so a layoutDidChange arriving during sizeToFit()
    // aligns again just when a line height has changed since.
    m_heightChangesAtAlignment = heightChanges();
    textA->sizeToFit();
    textB->sizeToFit();
}

void TSBlocksTextLayoutController::followLineHeights(VLLayoutManager *layoutManager)
{
    // Each alignment comes through here again; without the unique connection the slot would run
    // once more per signal after every pass.
    connect(layoutManager, &VLLayoutManager::layoutDidChange, this,
            &TSBlocksTextLayoutController::realignWhenLineHeightsChanged, Qt::UniqueConnection);
}

std::pair<std::uint64_t, std::uint64_t> TSBlocksTextLayoutController::heightChanges() const
{
    return {heightChangesOfPane(textViewA()), heightChangesOfPane(textViewB())};
}

void TSBlocksTextLayoutController::realignWhenLineHeightsChanged()
{
    if (heightChanges() != m_heightChangesAtAlignment)
        alignBlocks();
}
