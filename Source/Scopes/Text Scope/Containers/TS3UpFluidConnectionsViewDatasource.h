#pragma once

#include "TSTextLayoutMarkerTriplet.h"

#include <QList>

class TS3UpFluidConnectionsView;
class VLTextView;

// What a connections view of the Fluid merge draws: the regions now in view
// in any of the three panes, in pair order, and the text views of the panes
// on its left and on its right. Main thread only.
class TS3UpFluidConnectionsViewDatasource
{
public:
    virtual ~TS3UpFluidConnectionsViewDatasource() = default;

    virtual QList<TSTextLayoutMarkerTriplet::Pointer>
    visibleInequalityLayoutMarkerTripletsForConnectionsView(TS3UpFluidConnectionsView *view) = 0;
    virtual VLTextView *textViewAForConnectionsView(TS3UpFluidConnectionsView *view) = 0;
    virtual VLTextView *textViewBForConnectionsView(TS3UpFluidConnectionsView *view) = 0;
};
