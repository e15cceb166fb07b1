/*
 * Maps comparison items to the two panes of a side-by-side layout and collects the marker pairs
 * now in view. Both pane controllers are held through QPointers, so a destroyed one yields a null
 * text view and drops out of the lists. The pair search goes through A's markers and then B's,
 * testing each side against the visible characters of its own pane.
 */
#include "TSText2UpLayoutController.h"

#include "TSTextLayoutMarkerController.h"
#include "TSTextRangeTests.h"
#include "TSTextViewController.h"
#include "VLTextComparisonItem.h"
#include "VLTextView.h"

#include <algorithm>

TSText2UpLayoutController::TSText2UpLayoutController(TSTextViewController *textViewControllerA,
                                                     TSTextViewController *textViewControllerB,
                                                     TSTextLayoutMarkerController *layoutMarkerController,
                                                     QObject *parent)
    : TSTextLayoutController(layoutMarkerController, parent)
    , m_textViewControllerA(textViewControllerA)
    , m_textViewControllerB(textViewControllerB)
{
}

VLTextView *TSText2UpLayoutController::textViewA() const
{
    return m_textViewControllerA ? m_textViewControllerA->textView() : nullptr;
}

VLTextView *TSText2UpLayoutController::textViewB() const
{
    return m_textViewControllerB ? m_textViewControllerB->textView() : nullptr;
}

VLTextView *TSText2UpLayoutController::textViewForComparisonIndex(const QString &comparisonIndex) const
{
    return comparisonIndex == QLatin1String("A") ? textViewA() : textViewB();
}

QList<TSTextViewController *> TSText2UpLayoutController::textViewControllers() const
{
    QList<TSTextViewController *> controllers;
    // A comes before B, and a controller that is gone is skipped, so the list can hold fewer than
    // two entries.
    for (TSTextViewController *controller : {m_textViewControllerA.data(), m_textViewControllerB.data()})
        if (controller)
            controllers.append(controller);
    return controllers;
}

VLTextView *TSText2UpLayoutController::textViewForItem(const VLTextComparisonItem &item) const
{
    return textViewForComparisonIndex(item.comparisonIndex());
}

TSTextLayoutMarkerPairList TSText2UpLayoutController::visibleLayoutMarkerPairsWithType(TSTextLayoutMarkerType type,
                                                                                       bool sort) const
{
    TSTextLayoutMarkerPairList pairs;
    TSTextLayoutMarkerController *controller = layoutMarkerController();
    if (!controller)
        return pairs;
    // Gathers the pairs of one side into the shared list; a side without a text view adds nothing.
    const auto collect = [&](const TSTextLayoutMarkerController::MarkerList &markers, VLTextView *textView) {
        if (!textView)
            return;
        const VLRange visible = textView->visibleCharactersRange();
        for (const TSTextLayoutMarker::Pointer &marker : markers) {
            // The marker has to meet the characters visible in its own pane, since the two panes
            // can show different parts of their texts.
            if (marker->type() != type || !TSRangeMeets(marker->range(), visible))
                continue;
            const auto pair = std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(marker->pair());
            // When both markers of a pair are in view, the pair is met once through A and again
            // through B, and the test keeps a single entry. A marker whose pair is missing or of
            // another type gives null and is passed over.
            if (pair && !pairs.contains(pair))
                pairs.append(pair);
        }
    };
    collect(controller->layoutMarkersA(), textViewA());
    collect(controller->layoutMarkersB(), textViewB());
    // Unsorted, the list has the pairs found through A first, then those found only through B,
    // which need not follow the order of the text.
    if (sort)
        std::ranges::sort(
            pairs, [](const auto &p, const auto &q) { return TSTextLayoutMarkerPairSortComparator(*p, *q) < 0; });
    return pairs;
}
