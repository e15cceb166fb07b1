#pragma once

#include "TSTextLayoutMarker.h"

#include <QColor>

class TSTextLayoutManager;

// The Fluid layout manager's extra question, asked of its delegate besides
// the layout manager's own: the colour of the thin marker that shows where a
// side's missing text of an insertion or deletion would stand. Main thread only.
class TSFluidLayoutManagerDelegate
{
public:
    virtual ~TSFluidLayoutManagerDelegate() = default;

    virtual QColor layoutManagerHorizontalMarkerColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                                     const TSTextLayoutMarker &marker)
        = 0;
};
