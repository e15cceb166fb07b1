/*
 * Draws a line across the gutter for each visible change that has no text in the merged result.
 * The border pass asks the data source for the change markers, converts their rectangles from the
 * text view and takes the colours from the delegate; without a text view, data source or delegate
 * it draws nothing.
 */
#include "TSText3UpLineNumbersView.h"

#include "TSTextLineNumbersViewDatasource.h"
#include "TSTextLineNumbersViewDelegate.h"
#include "VLTextView.h"

#include <QPainter>

// An empty region is laid out as a rectangle one point high.
static constexpr double kEmptyRegionHeight = 1.0;
static constexpr double kEmptyRegionLineWidth = 2.0;

TSText3UpLineNumbersView::TSText3UpLineNumbersView(QWidget *parent)
    : TSText2UpLineNumbersView(parent)
{
    setShowMarkers(false);
}

void TSText3UpLineNumbersView::drawBordersInRect(QPainter *painter, const QRectF &)
{
    VLTextView *text = textView();
    if (!text || !datasource() || !tsDelegate())
        return;
    const QList<TSTextLayoutMarker::Pointer> markers = datasource()->lineNumbersViewTextLayoutMarkersOfType(
        this, TSTextLayoutMarkerTypeChange, text->visibleCharactersRange());
    for (const TSTextLayoutMarker::Pointer &marker : markers) {
        const QRectF rect = convertRectFromTextView(lineFragmentRectUnionForLayoutMarker(marker), text);
        // The comparison is exact, so the conversion has to leave the strip's height at precisely
        // 1.0.
        if (rect.height() != kEmptyRegionHeight)
            continue;
        const QColor color = tsDelegate()->lineNumbersViewBorderColorForLayoutMarker(this, *marker);
        if (!color.isValid())
            continue;
        painter->save();
        painter->setPen(QPen(color, kEmptyRegionLineWidth));
        // A strip from 40 to 41 gives 40.5, and the 2-point pen then covers 39.5 to 41.5.
        const double middle = rect.center().y();
        painter->drawLine(QPointF(0, middle), QPointF(width(), middle));
        painter->restore();
    }
}
