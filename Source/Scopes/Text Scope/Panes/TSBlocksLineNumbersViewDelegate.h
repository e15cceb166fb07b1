#pragma once

#include <QColor>

class TSTextLineNumbersView;

// What a Blocks gutter asks besides a side-by-side gutter's questions: whether
// it draws the edge line on its left, and the colour of its separator bands.
// The pane's text view controller answers. Main thread only.
class TSBlocksLineNumbersViewDelegate
{
public:
    virtual ~TSBlocksLineNumbersViewDelegate() = default;
    virtual bool shouldDrawMinXBorderInLineNumbersView(TSTextLineNumbersView *view) = 0;
    // An invalid colour: no bands.
    virtual QColor separatorFillColorForLineNumbersView(TSTextLineNumbersView *view) = 0;
};
