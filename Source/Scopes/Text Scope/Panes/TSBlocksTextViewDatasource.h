#pragma once

#include "TSTextLayoutMarker.h"

#include <QList>

class TSBlocksTextView;

// What a Blocks text view asks about the comparison to draw its separator
// bands. The pane's text view controller answers. Main thread only.
class TSBlocksTextViewDatasource
{
public:
    virtual ~TSBlocksTextViewDatasource() = default;
    // The other side's markers of the type that meet the other pane's visible lines.
    virtual QList<TSTextLayoutMarker::Pointer>
    textViewVisibleSiblingTextLayoutMarkersOfType(TSBlocksTextView *view, TSTextLayoutMarkerType type) = 0;
    // The marker of the same side in the pair after the marker's pair; null for the last pair or one not found.
    virtual TSTextLayoutMarker::Pointer
    followingLayoutMarkerForLayoutMarker(const TSTextLayoutMarker::Pointer &marker) const = 0;
};
