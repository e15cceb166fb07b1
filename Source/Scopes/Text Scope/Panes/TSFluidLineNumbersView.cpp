/*
 * Repeats the pane's thin markers in the gutter, over the base class's background. It uses the
 * same filter and the same marker geometry as the layout manager, so both draw for the same kind
 * of marker.
 */
#include "TSFluidLineNumbersView.h"

#include "TSFluidConnectionGeometry.h"
#include "TSFluidLayoutManager.h"
#include "TSFluidLineNumbersViewDelegate.h"
#include "TSTextLineNumbersViewDelegate.h"
#include "VLTextView.h"

#include <QPainter>

void TSFluidLineNumbersView::drawBackgroundInRect(QPainter *painter, const QRectF &rect)
{
    TSText2UpLineNumbersView::drawBackgroundInRect(painter, rect);
    for (const TSTextLayoutMarker::Pointer &marker : visibleInequalityLayoutMarkers()) {
        if (!TSFluidLayoutManager::shouldDrawHorizontalMarkerForLayoutMarker(*marker))
            continue;
        // The line fragment union is in the text view's coordinates and has to be converted before
        // the gutter can fill it.
        _drawHorizontalMarkerInRect(
            painter, convertRectFromTextView(lineFragmentRectUnionForLayoutMarker(marker), textView()), *marker);
    }
}

void TSFluidLineNumbersView::_drawHorizontalMarkerInRect(QPainter *painter, const QRectF &rect,
                                                         const TSTextLayoutMarker &marker)
{
    auto *fluidDelegate = dynamic_cast<TSFluidLineNumbersViewDelegate *>(tsDelegate());
    const QColor color
        = fluidDelegate ? fluidDelegate->lineNumbersViewHorizontalMarkerColorForLayoutMarker(this, marker) : QColor();
    // The colour stays invalid when the delegate lacks the Fluid interface, and then nothing is
    // filled.
    if (color.isValid())
        painter->fillRect(TSFluidConnectionGeometry::horizontalMarkerRect(rect), color);
}
