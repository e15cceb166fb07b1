#pragma once

#include "TSText2UpLineNumbersView.h"

// The gutter of a merge's merged pane: line numbers without marks (the
// merged text's regions are marked in the other panes), each region with
// text filled in its colour, and a region left empty in the result drawn
// as a line across the gutter. Owned by its scroll view; main thread only.
class TSText3UpLineNumbersView : public TSText2UpLineNumbersView
{
    Q_OBJECT

public:
    explicit TSText3UpLineNumbersView(QWidget *parent = nullptr);

    void drawBordersInRect(QPainter *painter, const QRectF &rect) override;
};
