#pragma once

#include "TSTextLayoutManager.h"

// The layout manager of the unified pane: every change's lines filled in
// the colour of their side (the delegate's answer), clipped to what is
// drawn, with a hook for a division line between the two sides of a change
// that the merge's unified pane draws; no change borders in the text. Owned
// by its text view; main thread only.
class TSUnifiedLayoutManager : public TSTextLayoutManager
{
    Q_OBJECT

public:
    using TSTextLayoutManager::TSTextLayoutManager;

    void drawBackgroundForCharacterRange(VLRange range, QPainter *painter) override;
    void drawBordersForCharacterRange(VLRange, QPainter *) override { }

protected:
    // A change with text on both sides, on its A part.
    virtual bool _shouldDrawDivisionLineForLayoutMarker(const TSTextLayoutMarker &marker) const;
    virtual void _drawDivisionLineForLineFragmentRect(const QRectF &, QPainter *) { }
};
