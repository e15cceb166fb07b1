#pragma once

#include "TSTextLayoutMarker.h"

#include <QColor>

class TSTextLineNumbersView;

// The Fluid gutter's extra question, asked of its delegate besides the
// gutter's own: the colour of the thin marker beside a side's missing text.
// Main thread only.
class TSFluidLineNumbersViewDelegate
{
public:
    virtual ~TSFluidLineNumbersViewDelegate() = default;

    virtual QColor lineNumbersViewHorizontalMarkerColorForLayoutMarker(TSTextLineNumbersView *view,
                                                                       const TSTextLayoutMarker &marker)
        = 0;
};
