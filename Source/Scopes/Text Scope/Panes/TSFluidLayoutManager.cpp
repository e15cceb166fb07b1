/*
 * Adds thin horizontal markers to the background pass of the text. The base class paints first;
 * then the inequality markers cached for the current drawing pass are filtered, measured as a
 * union of line fragments, and filled in a colour that the delegate chooses.
 */
#include "TSFluidLayoutManager.h"

#include "TSFluidConnectionGeometry.h"
#include "TSFluidLayoutManagerDelegate.h"
#include "TSTextLayoutManagerDelegate.h"

#include <QPainter>

bool TSFluidLayoutManager::shouldDrawHorizontalMarkerForLayoutMarker(const TSTextLayoutMarker &marker)
{
    // A change-type marker for which TSTextLayoutMarkerIsChange holds gets no thin marker, even
    // when its merged range is empty.
    return marker.type() == TSTextLayoutMarkerTypeChange && !TSTextLayoutMarkerIsChange(marker)
        && marker.mergedRange().length == 0;
}

void TSFluidLayoutManager::drawBackgroundForCharacterRange(VLRange range, QPainter *painter)
{
    TSTextLayoutManager::drawBackgroundForCharacterRange(range, painter);
    if (!drawingPassCache())
        return;
    for (const TSTextLayoutMarker::Pointer &marker : drawingPassCache()->inequalityLayoutMarkers()) {
        if (!shouldDrawHorizontalMarkerForLayoutMarker(*marker))
            continue;
        _drawHorizontalMarkerInRect(lineFragmentRectUnionForRange((*marker.*layoutMarkerRangeSelector())(), marker),
                                    *marker, painter);
    }
}

void TSFluidLayoutManager::_drawHorizontalMarkerInRect(const QRectF &rect, const TSTextLayoutMarker &marker,
                                                       QPainter *painter)
{
    auto *fluidDelegate = dynamic_cast<TSFluidLayoutManagerDelegate *>(delegate());
    const QColor color
        = fluidDelegate ? fluidDelegate->layoutManagerHorizontalMarkerColorForLayoutMarker(this, marker) : QColor();
    // An invalid colour means no marker; a delegate without the Fluid interface ends here too.
    if (color.isValid())
        painter->fillRect(TSFluidConnectionGeometry::horizontalMarkerRect(rect), color);
}
