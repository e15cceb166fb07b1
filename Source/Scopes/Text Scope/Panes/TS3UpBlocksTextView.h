#pragma once

#include "TSBlocksTextView.h"

// The text view of a pane of the three-pane Blocks merge: where a region is
// taller in one of the two other panes, it paints the room the layout left
// as a separator band in the theme's separator colour, whatever the
// region's merge choice (the merged text changes with the choice, and the
// bands follow). Its delegate (the pane's controller) gives the bands and
// the colour. Main thread only.
class TS3UpBlocksTextView : public TSBlocksTextView
{
    Q_OBJECT

public:
    using TSBlocksTextView::TSBlocksTextView;

protected:
    void drawOverText(QPainter *painter, const QRectF &rect) override;
};
