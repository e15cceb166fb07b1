/*
 * Finds the pane that shows an item of a merge and gathers the triplets whose markers are on
 * screen. An item is resolved through its comparison index to one of four weakly held panes, and
 * the answer is null when the key matches none or the pane is gone. The triplet query joins each
 * marker list of the marker controller with the visible characters of its pane, then passes the
 * lists to a static function that filters, deduplicates and sorts them without using the
 * controller's state.
 */
#include "TSText3UpLayoutController.h"

#include "TSTextLayoutMarkerPair.h"
#include "TSTextViewController.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

#include <QSet>

#include <algorithm>

TSText3UpLayoutController::TSText3UpLayoutController(TSTextViewController *textViewControllerA,
                                                     TSTextViewController *textViewControllerB,
                                                     TSTextViewController *textViewControllerMerged,
                                                     TSTextViewController *textViewControllerUnified,
                                                     TSTextLayoutMarkerController *layoutMarkerController,
                                                     QObject *parent)
    : TSTextLayoutController(layoutMarkerController, parent)
    , m_textViewControllerA(textViewControllerA)
    , m_textViewControllerB(textViewControllerB)
    , m_textViewControllerMerged(textViewControllerMerged)
    , m_textViewControllerUnified(textViewControllerUnified)
{
}

QList<TSTextViewController *> TSText3UpLayoutController::textViewControllers() const
{
    QList<TSTextViewController *> controllers;
    for (TSTextViewController *pane : {m_textViewControllerA.data(), m_textViewControllerMerged.data(),
                                       m_textViewControllerB.data(), m_textViewControllerUnified.data()}) {
        // Stops here instead of skipping the gap: with A and B present but no merged pane, the
        // list holds just A.
        if (!pane)
            break;
        controllers.append(pane);
    }
    return controllers;
}

VLTextView *TSText3UpLayoutController::textViewForComparisonIndex(const QString &comparisonIndex) const
{
    TSTextViewController *pane = VLComparisonIndexIsA(comparisonIndex) ? m_textViewControllerA.data()
        : VLComparisonIndexIsB(comparisonIndex)                        ? m_textViewControllerB.data()
        : VLComparisonIndexIsUnified(comparisonIndex)                  ? m_textViewControllerUnified.data()
        : VLComparisonIndexIsMerged(comparisonIndex)                   ? m_textViewControllerMerged.data()
                                                                       : nullptr;
    return pane ? pane->textView() : nullptr;
}

VLTextView *TSText3UpLayoutController::textViewForItem(const VLTextComparisonItem &item) const
{
    return textViewForComparisonIndex(item.comparisonIndex());
}

static bool isInView(VLRange range, VLRange visible)
{
    // A missing pane reports VLNotFoundRange, so none of its markers count as seen.
    if (range.isNotFound() || visible.isNotFound())
        return false;
    const VLInteger start = std::max(range.location, visible.location);
    const VLInteger end = std::min(range.end(), visible.end());
    const bool sharesCharacters = start < end;
    // Lets an empty marker count, since it shares no characters with anything. With visible
    // characters {10, 5}, an empty range at 10 or 14 is in view and one at 15 is not. The order of
    // the two tests keeps the subtraction from going below zero.
    const bool startsInside = range.location >= visible.location && range.location - visible.location < visible.length;
    return sharesCharacters || startsInside;
}

QList<TSTextLayoutMarkerTriplet::Pointer>
TSText3UpLayoutController::tripletsOfMarkersInView(const QList<MarkersInView> &lists, TSTextLayoutMarkerType type,
                                                   bool sort)
{
    QList<TSTextLayoutMarkerTriplet::Pointer> triplets;
    QSet<const TSTextLayoutMarkerTriplet *> seen;
    for (const auto &[markers, visible] : lists) {
        for (const TSTextLayoutMarker::Pointer &marker : markers) {
            if (!TSEqualTextLayoutMarkerTypes(marker->type(), type) || !isInView(marker->range(), visible))
                continue;
            const auto triplet = std::dynamic_pointer_cast<TSTextLayoutMarkerTriplet>(marker->triplet());
            // The markers of one triplet can turn up in several lists; comparing addresses keeps
            // the first sighting.
            if (triplet && !seen.contains(triplet.get())) {
                seen.insert(triplet.get());
                triplets.append(triplet);
            }
        }
    }
    if (sort) {
        // The pair of the A marker supplies the sort key, so each triplet needs an A marker. The
        // sort is stable: triplets that the pair order ranks as equal stay in the order the walk
        // found them.
        std::stable_sort(triplets.begin(), triplets.end(), [](const auto &p, const auto &q) {
            const auto pairP = std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(p->markerA()->pair());
            const auto pairQ = std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(q->markerA()->pair());
            return pairP && pairQ && TSTextLayoutMarkerPairSortComparator(*pairP, *pairQ) < 0;
        });
    }
    return triplets;
}

static VLRange visibleCharactersOf(const VLTextView *textView)
{
    return textView ? textView->visibleCharactersRange() : VLNotFoundRange;
}

QList<TSTextLayoutMarkerTriplet::Pointer>
TSText3UpLayoutController::visibleLayoutMarkerTripletsWithType(TSTextLayoutMarkerType type, bool sort) const
{
    const TSTextLayoutMarkerController *markers = layoutMarkerController();
    if (!markers)
        return {};
    // The order A, merged, B decides a triplet's place when no sorting is asked for. The unified
    // pane is not consulted.
    return tripletsOfMarkersInView(
        {{markers->layoutMarkersA(), visibleCharactersOf(textViewForComparisonIndex(VLComparisonIndexAKey))},
         {markers->layoutMarkersMerged(), visibleCharactersOf(textViewForComparisonIndex(VLComparisonIndexMergedKey))},
         {markers->layoutMarkersB(), visibleCharactersOf(textViewForComparisonIndex(VLComparisonIndexBKey))}},
        type, sort);
}
