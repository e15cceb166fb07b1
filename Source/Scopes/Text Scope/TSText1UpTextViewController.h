/*
 * Joins two roles in one object: overrides of the text view controller receive layout, theme and
 * teardown events, and the delegate methods answer the scroller slot from the resulting state. The
 * link between them is one flag, set when layout completes, cleared when it is invalidated and
 * reported to the slot on request.
 */
#pragma once

#include "TSTextScrollerSlotDelegate.h"
#include "TSTextViewController.h"

// The controller of a pane that shows both sides in one text (the Unified
// layout's pane derives from it): no comparison index, markers and edits
// read by their unified ranges; the delegate of its scroller slot. Main thread only.
class TSText1UpTextViewController : public TSTextViewController, public TSTextScrollerSlotDelegate
{
    Q_OBJECT

public:
    using TSTextViewController::TSTextViewController;

    bool scrollerSlotShouldDrawMarkers() const { return m_scrollerSlotShouldDrawMarkers; }
    // Empty while no layout marker controller is set.
    TSTextLayoutMarkerPairList layoutMarkerPairs() const;

    // textLayoutMarkersOfType() searches through this selector, so both stay in the same
    // coordinates.
    TSTextLayoutMarkerRangeSelector layoutMarkerRangeSelector() const override;
    TSTextLayoutMarkerRangeSelector layoutMarkerLineNumberRangeSelector() const override;
    QList<TSTextLayoutMarker::Pointer> textLayoutMarkersOfType(TSTextLayoutMarkerType type, VLRange range) override;
    QList<VLTextEdit::Pointer> layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *layoutManager,
                                                                           VLRange range) override;
    void scrollTextViewToPoint(QPointF point) override;
    void updateThemeDisplay() override;
    // Repaints the whole text view, not just the marker's area.
    void updateDisplayForLayoutMarker(const TSTextLayoutMarker::Pointer &marker);
    // Clears the slot's delegate, then runs the base class cleanup.
    void removeObservations() override;

    void layoutManagerDidCompleteLayout(TSTextLayoutManager *layoutManager) override;
    void layoutManagerDidInvalidateLayout(TSTextLayoutManager *layoutManager) override;

    bool scrollerSlotShouldDrawIndicatorMarkers(TSTextScrollerSlot *slot) override;
    QList<TSTextLayoutMarker::Pointer> scrollerSlotLayoutMarkersOfType(TSTextScrollerSlot *slot,
                                                                       TSTextLayoutMarkerType type) override;
    QRectF scrollerSlotLineFragmentUnionRectForLayoutMarker(TSTextScrollerSlot *slot,
                                                            const TSTextLayoutMarker::Pointer &marker) override;
    VLTextView *textViewForScrollerSlot(TSTextScrollerSlot *slot) override;
    QColor dotColorForScrollerSlot(TSTextScrollerSlot *slot) override;
    std::shared_ptr<const TSTextScopeTheme> themeForScrollerSlot(TSTextScrollerSlot *slot) override;

protected:
    void viewDidLoad() override;

private:
    // Starts false, so no markers are drawn before the first layout completes. Change it together
    // with a slot repaint, or the scroller keeps showing the former state.
    bool m_scrollerSlotShouldDrawMarkers = false;
};
