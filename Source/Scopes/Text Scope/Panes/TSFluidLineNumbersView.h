#pragma once

#include "TSText2UpLineNumbersView.h"

// The gutter of a Fluid pane: the side-by-side gutter's fills, numbers and
// marks, plus the thin marker across the gutter beside a side's missing
// text of an insertion or deletion, as the pane's text draws it. Owned by
// its scroll view; main thread only.
class TSFluidLineNumbersView : public TSText2UpLineNumbersView
{
    Q_OBJECT

public:
    using TSText2UpLineNumbersView::TSText2UpLineNumbersView;

    void drawBackgroundInRect(QPainter *painter, const QRectF &rect) override;

protected:
    virtual void _drawHorizontalMarkerInRect(QPainter *painter, const QRectF &rect, const TSTextLayoutMarker &marker);
};
