/*
 * Finds the marker that comes next on the same side by stepping through the marker controller's
 * list of pairs.
 */
#include "TSBlocksTextViewController.h"

#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTriplet.h"

TSTextLayoutMarker::Pointer
TSBlocksTextViewController::followingLayoutMarkerForLayoutMarker(const TSTextLayoutMarker::Pointer &marker) const
{
    if (!marker || !layoutMarkerController())
        return nullptr;
    const TSTextLayoutMarkerPairList &pairs = layoutMarkerController()->layoutMarkerPairs();
    const auto pair = std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(marker->pair());
    // The pair is looked up by identity, in time linear in the number of pairs; an equal copy of
    // it would not be found.
    const qsizetype index = pair ? pairs.indexOf(pair) : -1;
    if (index < 0 || index + 1 >= pairs.size())
        return nullptr;
    const TSTextLayoutMarkerPair::Pointer &next = pairs.at(index + 1);
    const QString side = marker->comparisonIndex();
    if (side == QStringLiteral("A"))
        return next->markerA();
    if (side == QStringLiteral("B"))
        return next->markerB();
    // A pair gives only its A and B markers, so the merged one is reached through the triplet of
    // the next pair's A marker.
    if (side == QStringLiteral("Merged") && next->markerA()) {
        if (const auto triplet = std::dynamic_pointer_cast<TSTextLayoutMarkerTriplet>(next->markerA()->triplet()))
            return triplet->markerMerged();
    }
    return nullptr;
}
