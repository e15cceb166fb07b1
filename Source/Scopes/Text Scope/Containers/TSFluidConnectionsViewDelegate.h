#pragma once

#include "TSTextLayoutMarker.h"
#include "TSTextLayoutMarkerPair.h"

#include <QColor>
#include <QRectF>

class TSFluidConnectionsView;

// How the Fluid layout's connections view draws a change: where a marker's
// lines are (in its text view's document coordinates), the change's colour,
// and whether its curve joins the two blocks' middles. Main thread only.
class TSFluidConnectionsViewDelegate
{
public:
    virtual ~TSFluidConnectionsViewDelegate() = default;

    virtual QRectF connectionsViewLineFragmentUnionRectForLayoutMarker(TSFluidConnectionsView *view,
                                                                       const TSTextLayoutMarker::Pointer &marker)
        = 0;
    virtual QColor connectionsViewConnectionColorForLayoutMarkerPair(TSFluidConnectionsView *view,
                                                                     const TSTextLayoutMarkerPair &pair)
        = 0;
    virtual bool connectionsViewShouldCenterConnectionPointForLayoutMarkerPair(TSFluidConnectionsView *view,
                                                                               const TSTextLayoutMarkerPair &pair)
        = 0;
};
