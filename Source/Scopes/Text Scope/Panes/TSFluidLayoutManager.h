#pragma once

#include "TSTextLayoutManager.h"

// The layout manager of a Fluid pane: the text scope's drawing, plus, on the
// side of an insertion or deletion that has no text, a thin marker (2 points
// high at least) where that text would stand, in its delegate's colour.
// Owned by its text view; main thread only.
class TSFluidLayoutManager : public TSTextLayoutManager
{
    Q_OBJECT

public:
    using TSTextLayoutManager::TSTextLayoutManager;

    void drawBackgroundForCharacterRange(VLRange range, QPainter *painter) override;

    // The side of a one-sided change that has no text.
    static bool shouldDrawHorizontalMarkerForLayoutMarker(const TSTextLayoutMarker &marker);

protected:
    virtual void _drawHorizontalMarkerInRect(const QRectF &rect, const TSTextLayoutMarker &marker, QPainter *painter);
};
