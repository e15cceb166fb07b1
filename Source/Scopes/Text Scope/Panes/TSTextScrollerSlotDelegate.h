#pragma once

#include "TSTextLayoutMarker.h"

#include <QColor>
#include <QList>
#include <QRectF>

#include <memory>

class TSTextScrollerSlot;
struct TSTextScopeTheme;
class VLTextView;

// What a pane's scroller slot asks to mark the changes. The pane's text
// view controller answers. Main thread only.
class TSTextScrollerSlotDelegate
{
public:
    virtual ~TSTextScrollerSlotDelegate() = default;

    virtual bool scrollerSlotShouldDrawIndicatorMarkers(TSTextScrollerSlot *slot) = 0;
    virtual QList<TSTextLayoutMarker::Pointer> scrollerSlotLayoutMarkersOfType(TSTextScrollerSlot *slot,
                                                                               TSTextLayoutMarkerType type)
        = 0;
    // In text-view (document) coordinates.
    virtual QRectF scrollerSlotLineFragmentUnionRectForLayoutMarker(TSTextScrollerSlot *slot,
                                                                    const TSTextLayoutMarker::Pointer &marker)
        = 0;
    virtual VLTextView *textViewForScrollerSlot(TSTextScrollerSlot *slot) = 0;
    virtual QColor dotColorForScrollerSlot(TSTextScrollerSlot *slot) = 0;
    // The theme whose line-group colours the marks take.
    virtual std::shared_ptr<const TSTextScopeTheme> themeForScrollerSlot(TSTextScrollerSlot *slot) = 0;
};
