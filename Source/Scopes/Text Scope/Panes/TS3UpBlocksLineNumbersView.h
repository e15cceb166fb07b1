#pragma once

#include "TSBlocksLineNumbersView.h"

// The gutter of a pane of the three-pane Blocks merge: beside its text
// view's separator bands it paints the same bands, with an inner shadow
// along their top and bottom edges when the theme asks for one, and a line
// in each region's border colour along its leading edge: 2 points wide in
// pane B, 4 in the merged pane (which sits between the two others), none in
// pane A. Main thread only.
class TS3UpBlocksLineNumbersView : public TSBlocksLineNumbersView
{
    Q_OBJECT

public:
    using TSBlocksLineNumbersView::TSBlocksLineNumbersView;

    void drawBackgroundInRect(QPainter *painter, const QRectF &rect) override;
    double fillBorderWidthForComparisonIndex(const QString &comparisonIndex) const override;

protected:
    void _drawBlockSeparatorBackgroundInRect(QPainter *painter, const QRectF &rect) override;
};
