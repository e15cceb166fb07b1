#pragma once

#include "TSTextLineNumbersView.h"

class TSText2UpLineNumbersViewDatasource;
class TSText2UpLineNumbersViewDelegate;

// The gutter of one side of a side-by-side layout: fills the gutter beside
// each change in the change's colour, marks the first line of each change
// ("+", "–", "~", "!"), numbers lines from the second (the first is the
// padding line), and in the Blocks layout works out the rectangle of an
// empty change from the other side's block, handing it to the border hook.
// Owned by its scroll view; main thread only.
class TSText2UpLineNumbersView : public TSTextLineNumbersView
{
    Q_OBJECT

public:
    using TSTextLineNumbersView::TSTextLineNumbersView;

    TSText2UpLineNumbersViewDatasource *twoUpDatasource() const;
    TSText2UpLineNumbersViewDelegate *twoUpDelegate() const;

    void drawBackgroundInRect(QPainter *painter, const QRectF &rect) override;
    void drawLineNumber(QPainter *painter, VLInteger number, VLRange range, const QRectF &rect,
                        const VLTextAttributes &attributes) override;
    void drawLineNumberInExtraLineFragmentRect(QPainter *painter, VLInteger number, bool selected) override;
    void drawBordersInRect(QPainter *painter, const QRectF &rect) override;

protected:
    // Only the Blocks gutters draw change borders.
    virtual bool drawsChangeBorders() const { return false; }
    virtual bool _shouldDrawFillForLayoutMarker(const TSTextLayoutMarker &marker) const;
    virtual void _drawFillInRect(QPainter *painter, const QRectF &rect, const TSTextLayoutMarker &marker);
    // The Blocks and Fluid gutters draw here; the base draws nothing.
    virtual void _drawFillBordersInRect(QPainter *painter, const QRectF &rect, const TSTextLayoutMarker &marker);
    TSTextLayoutMarker::Pointer _layoutMarkerForLineNumber(VLInteger lineNumber);
};
