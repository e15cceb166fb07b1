#pragma once

#include "TSTextScrollerSlotDelegate.h"
#include "TSTextViewController.h"

class TSTextScrollerSlot;

// The base of a layout's pane whose vertical scroller slot marks the changes
// of its text (the one-pane and the side-by-side panes alike): the slot's
// delegate, which draws its markers once the pane's layout is complete, and
// the theme's colours for the special characters and the gutter. Main thread only.
class TSMarkedScrollerTextViewController : public TSTextViewController, public TSTextScrollerSlotDelegate
{
    Q_OBJECT

public:
    using TSTextViewController::TSTextViewController;

    bool scrollerSlotShouldDrawMarkers() const { return m_scrollerSlotShouldDrawMarkers; }

    void updateThemeDisplay() override;
    void updateDisplayForLayoutMarker(const TSTextLayoutMarker::Pointer &marker);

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
    // The slot of the pane's vertical scroller; null before the view loads.
    TSTextScrollerSlot *verticalScrollerSlot() const;

private:
    bool m_scrollerSlotShouldDrawMarkers = false;
};
