/*
 * Answers geometry questions for a layout with a single pane, so both sides of the comparison
 * resolve to the same text view. The controller is held through a QPointer, and once it is
 * destroyed the lookups give an empty list or null.
 */
#include "TSText1UpLayoutController.h"

#include "TSTextViewController.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

TSText1UpLayoutController::TSText1UpLayoutController(TSTextViewController *textViewController,
                                                     TSTextLayoutMarkerController *layoutMarkerController,
                                                     QObject *parent)
    : TSTextLayoutController(layoutMarkerController, parent)
    , m_textViewController(textViewController)
{
}

QList<TSTextViewController *> TSText1UpLayoutController::textViewControllers() const
{
    if (!m_textViewController)
        return {};
    return {m_textViewController.data()};
}

VLTextView *TSText1UpLayoutController::textViewForItem(const VLTextComparisonItem &) const
{
    return m_textViewController ? m_textViewController->textView() : nullptr;
}

QRectF TSText1UpLayoutController::_lineFragmentRectUnionForRange(VLRange range, const TSTextLayoutMarker &marker,
                                                                 VLTextView *textView, VLRange *markerRange,
                                                                 bool withoutAdditionalLayout)
{
    // The marker's range is reported before the early return below, so the caller gets it even
    // when there is no layout manager and the rectangle is null.
    if (markerRange)
        *markerRange = (marker.*layoutMarkerRangeSelector())();
    VLLayoutManager *layoutManager = textView ? textView->layoutManager() : nullptr;
    if (!layoutManager)
        return {};
    const QRectF first
        = layoutManager->lineFragmentRectForCharacterIndex(range.location, nullptr, withoutAdditionalLayout);
    // An empty range has no last character: for location 10 and length 0, end() - 1 would be 9,
    // which can lie on the line before.
    if (range.length == 0)
        return first;
    // Only the first and last characters are looked up, and the union spans the lines between
    // them. A range at 10 with length 5 asks for characters 10 and 14.
    return first | layoutManager->lineFragmentRectForCharacterIndex(range.end() - 1, nullptr, withoutAdditionalLayout);
}
