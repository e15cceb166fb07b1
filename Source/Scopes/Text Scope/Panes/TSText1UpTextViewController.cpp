/*
 * Supplies a single-text pane with its markers and edits, choosing everything by position in the
 * unified text. The range selectors returned here are member pointers that shared code applies to
 * each marker or edit, so the marker, line number and edit selectors must all stay on the unified
 * kind. Queries made without a marker or edit controller give empty lists.
 */
#include "TSText1UpTextViewController.h"

#include "TSTextEditController.h"
#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLineNumbersView.h"
#include "TSTextScrollerSlot.h"
#include "VLScrollView.h"
#include "VLScroller.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

void TSText1UpTextViewController::viewDidLoad()
{
    TSTextViewController::viewDidLoad();
    // The selector is set after the base class has loaded the view, as the layout manager is
    // reached through the loaded pane.
    if (TSTextLayoutManager *layoutManager = tsLayoutManager())
        layoutManager->setEditRangeSelector(&VLTextEdit::unifiedCharacterRange);
}

TSTextLayoutMarkerPairList TSText1UpTextViewController::layoutMarkerPairs() const
{
    return layoutMarkerController() ? layoutMarkerController()->layoutMarkerPairs() : TSTextLayoutMarkerPairList();
}

TSTextLayoutMarkerRangeSelector TSText1UpTextViewController::layoutMarkerRangeSelector() const
{
    return &TSTextLayoutMarker::mergedUnifiedRange;
}

TSTextLayoutMarkerRangeSelector TSText1UpTextViewController::layoutMarkerLineNumberRangeSelector() const
{
    return &TSTextLayoutMarker::mergedUnifiedLineNumberRange;
}

QList<TSTextLayoutMarker::Pointer> TSText1UpTextViewController::textLayoutMarkersOfType(TSTextLayoutMarkerType type,
                                                                                        VLRange range)
{
    if (!layoutMarkerController())
        return {};
    return layoutMarkerController()->layoutMarkersWithType(type, range, QString(), layoutMarkerRangeSelector());
}

QList<VLTextEdit::Pointer>
TSText1UpTextViewController::layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *, VLRange range)
{
    if (!editController())
        return {};
    // Equal edits are left out, so the layout manager receives only the edits that stand for a
    // difference.
    return editController()->itemsExcludingType(VLTextEditTypeEqual, range, &VLTextEdit::unifiedCharacterRange);
}

void TSText1UpTextViewController::scrollTextViewToPoint(QPointF point)
{
    // There is no second pane to keep in step, so the pane's own scroll view is moved directly.
    if (scrollView())
        scrollView()->scrollToNewPoint(point);
}

void TSText1UpTextViewController::removeObservations()
{
    // The slot is detached before the base class tears down, so it can no longer call back into
    // this controller.
    if (TSTextScrollerSlot *slot = verticalScrollerSlot())
        slot->setDelegate(nullptr);
    TSTextViewController::removeObservations();
}
