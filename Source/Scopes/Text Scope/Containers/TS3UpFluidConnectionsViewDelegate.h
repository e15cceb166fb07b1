#pragma once

#include "TSTextLayoutMarker.h"
#include "TSTextLayoutMarkerTriplet.h"

#include <QColor>
#include <QRectF>

class TS3UpFluidConnectionsView;

// How a connections view of the Fluid merge draws a region: where a
// marker's lines are (in its text view's document coordinates), the
// region's colour, whether its curve joins the blocks' middles, and which of
// the two views it is (the left one joins A to the merged text, the right
// one the merged text to B). Main thread only.
class TS3UpFluidConnectionsViewDelegate
{
public:
    virtual ~TS3UpFluidConnectionsViewDelegate() = default;

    virtual QRectF connectionsViewLineFragmentUnionRectForLayoutMarker(TS3UpFluidConnectionsView *view,
                                                                       const TSTextLayoutMarker::Pointer &marker)
        = 0;
    virtual QColor connectionsViewConnectionColorForLayoutMarkerTriplet(TS3UpFluidConnectionsView *view,
                                                                        const TSTextLayoutMarkerTriplet &triplet)
        = 0;
    virtual bool
    connectionsViewShouldCenterConnectionPointForLayoutMarkerTriplet(TS3UpFluidConnectionsView *view,
                                                                     const TSTextLayoutMarkerTriplet &triplet)
        = 0;
    virtual bool isLeftConnectionsView() const = 0;
};
