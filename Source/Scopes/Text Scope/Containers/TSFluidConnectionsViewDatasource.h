#pragma once

#include "TSTextLayoutMarkerPair.h"

class TSFluidConnectionsView;
class VLTextView;

// What the Fluid layout's connections view draws: the changes now in view
// in either pane, in marker-pair order, and the two panes' text views.
// Main thread only.
class TSFluidConnectionsViewDatasource
{
public:
    virtual ~TSFluidConnectionsViewDatasource() = default;

    virtual TSTextLayoutMarkerPairList
    visibleInequalityLayoutMarkerPairsForConnectionsView(TSFluidConnectionsView *view)
        = 0;
    virtual VLTextView *textViewAForConnectionsView(TSFluidConnectionsView *view) = 0;
    virtual VLTextView *textViewBForConnectionsView(TSFluidConnectionsView *view) = 0;
};
