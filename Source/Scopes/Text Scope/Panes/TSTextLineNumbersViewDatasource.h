#pragma once

#include "TSTextLayoutMarker.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLCharacterIndexSet.h"
#include "VLRange.h"

#include <QList>
#include <QString>

class TSTextLineNumbersView;

// What a pane's gutter asks about the comparison. The pane's text view
// controller answers. Main thread only.
class TSTextLineNumbersViewDatasource
{
public:
    virtual ~TSTextLineNumbersViewDatasource() = default;

    // The folded line indexes.
    virtual VLCharacterIndexSet collapsedLinesForLineNumbersView(TSTextLineNumbersView *view) = 0;
    virtual QList<TSTextLayoutMarker::Pointer>
    lineNumbersViewTextLayoutMarkersOfType(TSTextLineNumbersView *view, TSTextLayoutMarkerType type, VLRange range) = 0;
    virtual TSTextLayoutMarkerPair::Pointer selectedLayoutMarkerPairForLineNumbersView(TSTextLineNumbersView *view) = 0;
    // The pane's comparison index; a null string by default.
    virtual QString comparisonIndexForLineNumbersView(TSTextLineNumbersView *view);
};
