#pragma once

#include "TSText2UpLineNumbersView.h"

class TSBlocksLineNumbersViewDatasource;
class TSBlocksLineNumbersViewDelegate;

// The gutter of a Blocks pane: besides the side-by-side gutter's change
// fills, numbers and marks, it paints the separator bands of its text view
// beside the padding, draws a 2-point edge line on its left in pane B
// (where the two panes meet) and, in pane B, a line in each change's border
// colour along that edge. Owned by its scroll view; main thread only.
class TSBlocksLineNumbersView : public TSText2UpLineNumbersView
{
    Q_OBJECT

public:
    using TSText2UpLineNumbersView::TSText2UpLineNumbersView;

    TSBlocksLineNumbersViewDatasource *blocksDatasource() const;
    TSBlocksLineNumbersViewDelegate *blocksDelegate() const;

    void drawBackgroundInRect(QPainter *painter, const QRectF &rect) override;
    void drawBordersInRect(QPainter *painter, const QRectF &rect) override;
    // How wide the line along the leading edge of a region of the side is; 0: none.
    virtual double fillBorderWidthForComparisonIndex(const QString &comparisonIndex) const;

protected:
    bool drawsChangeBorders() const override { return true; }
    void _drawFillBordersInRect(QPainter *painter, const QRectF &rect, const TSTextLayoutMarker &marker) override;
    virtual void _drawBlockSeparatorBackgroundInRect(QPainter *painter, const QRectF &rect);
};
