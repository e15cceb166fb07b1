/*
 * Draws the base's fills, then passes the line rect of every change marker that the first hook
 * accepts to the second, which subclasses override to draw. Without a drawing pass cache, or with
 * a delegate of another kind, only the fills appear.
 */
#include "TSUnifiedLayoutManager.h"

#include "TSTextLayoutManagerDelegate.h"
#include "TSUnifiedLayoutManagerDelegate.h"

#include <QPainter>

bool TSUnifiedLayoutManager::_shouldDrawDivisionLineForLayoutMarker(const TSTextLayoutMarker &marker) const
{
    return TSTextLayoutMarkerIsChange(marker) && marker.comparisonIndex() == QLatin1String("A");
}

void TSUnifiedLayoutManager::drawBackgroundForCharacterRange(VLRange range, QPainter *painter)
{
    // The fills are the base's (the painter clips them to what is drawn); the
    // division line between a change's sides goes over them.
    TSTextLayoutManager::drawBackgroundForCharacterRange(range, painter);
    auto *unifiedDelegate = dynamic_cast<TSUnifiedLayoutManagerDelegate *>(delegate());
    if (!drawingPassCache() || !unifiedDelegate)
        return;
    painter->setPen(unifiedDelegate->divisionLineColorForLayoutManager(this));
    for (const TSTextLayoutMarker::Pointer &marker : drawingPassCache()->inequalityLayoutMarkers()) {
        if (!_shouldDrawDivisionLineForLayoutMarker(*marker))
            continue;
        const VLRange markerRange = (*marker.*layoutMarkerRangeSelector())();
        const VLInteger start = std::max(markerRange.location, range.location);
        // A marker outside the drawn range must not give a negative length: for marker 10 to 20
        // and range 30 to 40, start and end are both 30.
        const VLInteger end = std::max(start, std::min(markerRange.end(), range.end()));
        _drawDivisionLineForLineFragmentRect(lineFragmentRectUnionForRange({start, end - start}, marker), painter);
    }
}
