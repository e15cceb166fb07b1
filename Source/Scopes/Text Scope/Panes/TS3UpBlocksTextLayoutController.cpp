/*
 * Lines up the regions of the three panes by setting gaps before lines, then brings the text views
 * to a common height. The views, each triplet's ranges and the gaps all use the order A, merged,
 * B, and must keep it together. Layout changes come back through layoutDidChange, where the height
 * counters decide whether another alignment is needed.
 */
#include "TS3UpBlocksTextLayoutController.h"

#include "TSBlocksLineAlignment.h"
#include "TSBlocksTextLayoutController.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

#include <algorithm>

void TS3UpBlocksTextLayoutController::alignBlocks()
{
    const std::array<VLTextView *, TSBlocksLineAlignment::MergeSideCount> views{
        textViewForComparisonIndex(QStringLiteral("A")), textViewForComparisonIndex(QStringLiteral("Merged")),
        textViewForComparisonIndex(QStringLiteral("B"))};
    // Alignment needs all three panes and the markers; until they are there nothing is changed.
    if (std::ranges::any_of(views, [](VLTextView *view) { return !view; }) || !layoutMarkerController())
        return;
    std::vector<TSBlocksLineAlignment::MarkerTriplet> triplets;
    const TSTextLayoutMarkerTripletList &regions = layoutMarkerController()->layoutMarkerTriplets();
    triplets.reserve(std::size_t(regions.size()));
    for (const TSTextLayoutMarkerTriplet::Pointer &region : regions) {
        if (!region)
            continue;
        const auto pair = std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(region->markerA()->pair());
        // A region without a pair counts as merge choice 0.
        triplets.push_back({{region->markerA()->mergedRange(), region->markerMerged()->mergedRange(),
                             region->markerB()->mergedRange()},
                            pair ? int(pair->mergeChoice()) : 0});
    }
    // alignBlocks() runs many times on the same layout managers. Without UniqueConnection each run
    // would add another connection, and one layout change would call the slot several times.
    for (VLTextView *view : views)
        connect(view->layoutManager(), &VLLayoutManager::layoutDidChange, this,
                &TS3UpBlocksTextLayoutController::realignWhenLineHeightsChanged, Qt::UniqueConnection);
    // The gaps of all panes are worked out before the first one is set.
    auto gaps = TSBlocksLineAlignment::gapsForMergePanes(triplets,
                                                         {TSBlocksTextLayoutController::paneWithoutGaps(views[0]),
                                                          TSBlocksTextLayoutController::paneWithoutGaps(views[1]),
                                                          TSBlocksTextLayoutController::paneWithoutGaps(views[2])});
    for (std::size_t side = 0; side < views.size(); ++side)
        views[side]->layoutManager()->setGapsBeforeLines(std::move(gaps[side]));
    // Read after the gaps are set, so that height changes counted up to here do not start another
    // alignment later.
    m_heightChangesAtAlignment = heightChanges();
    double tallest = 0;
    for (VLTextView *view : views) {
        view->sizeToFit();
        tallest = std::max(tallest, view->frameSize().height());
    }
    // Every pane reaches the origin of the others.
    for (VLTextView *view : views) {
        // The tallest height is known only after the first loop has sized all three. With heights
        // 900, 1200 and 1000, each view whose minimum is below 1200 gets 1200 and is sized again;
        // a larger minimum stays.
        const QSizeF minimum = view->minSize();
        if (minimum.height() < tallest) {
            view->setMinSize(QSizeF(minimum.width(), tallest));
            view->sizeToFit();
        }
    }
}

std::array<std::uint64_t, 3> TS3UpBlocksTextLayoutController::heightChanges() const
{
    return {TSBlocksTextLayoutController::heightChangesOfPane(textViewForComparisonIndex(QStringLiteral("A"))),
            TSBlocksTextLayoutController::heightChangesOfPane(textViewForComparisonIndex(QStringLiteral("Merged"))),
            TSBlocksTextLayoutController::heightChangesOfPane(textViewForComparisonIndex(QStringLiteral("B")))};
}

// layoutDidChange alone is not enough to realign: with unchanged counters the call ends here.
void TS3UpBlocksTextLayoutController::realignWhenLineHeightsChanged()
{
    if (heightChanges() != m_heightChangesAtAlignment)
        alignBlocks();
}
