#pragma once

#include "TSTextLayoutMarker.h"

#include <QColor>

class TSTextLineNumbersView;

// The unified gutter's extra questions, asked of its delegate besides the
// gutter's own: the fill of the other side's column beside a one-sided
// line, and the borders of that gap (which only gutters that draw gap
// borders ask for). Main thread only.
class TSUnifiedLineNumbersViewDelegate
{
public:
    virtual ~TSUnifiedLineNumbersViewDelegate() = default;

    virtual QColor separatorFillColorForLineNumbersView(TSTextLineNumbersView *view) = 0;
    virtual QColor lineNumbersViewGapBorderColorForLayoutMarker(TSTextLineNumbersView *view,
                                                                const TSTextLayoutMarker &marker)
        = 0;
    virtual bool lineNumbersViewShouldDrawGapBorder(TSTextLineNumbersView *view, unsigned edge,
                                                    const TSTextLayoutMarker &marker)
        = 0;
};
