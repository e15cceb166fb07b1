#pragma once

#include "TSTextLayoutMarker.h"

#include <QList>

class TSTextLineNumbersView;

// What a Blocks gutter asks besides a side-by-side gutter's questions: the
// other side's visible changes, whose blocks it pads. The pane's text view
// controller answers. Main thread only.
class TSBlocksLineNumbersViewDatasource
{
public:
    virtual ~TSBlocksLineNumbersViewDatasource() = default;
    virtual QList<TSTextLayoutMarker::Pointer>
    lineNumbersViewVisibleSiblingTextLayoutMarkersOfType(TSTextLineNumbersView *view, TSTextLayoutMarkerType type) = 0;
};
