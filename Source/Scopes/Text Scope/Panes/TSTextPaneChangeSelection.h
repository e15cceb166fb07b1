#pragma once

#include "TSTextLayoutMarkerPair.h"

#include <QPointF>

class TSTextViewController;

// One text pane's view of the comparison's change selection: the selected
// change, whether a marker belongs to it, which change lies under a point of
// the text, and selecting that change as a click does. Owned by its pane,
// whose selection and markers it reads; main thread only.
class TSTextPaneChangeSelection
{
public:
    explicit TSTextPaneChangeSelection(TSTextViewController &pane);

    TSTextLayoutMarkerPair::Pointer selectedLayoutMarkerPair() const;
    bool isLayoutMarkerPairSelected(const TSTextLayoutMarkerPair &pair) const;
    // Whether the marker counts as selected in the gutter's questions: a
    // merge's marker also counts when its triplet's A marker is the selected one's.
    bool isLayoutMarkerSelectedInLineNumbersView(const TSTextLayoutMarker &marker) const;
    bool isCharacterAtIndexInChangeBlock(VLInteger index) const;
    // In the text view's (document) coordinates: the change whose lines hold the point, or null.
    TSTextLayoutMarker::Pointer layoutMarkerAtPoint(QPointF point) const;
    // Selects that change alone, as a change made by the mouse (it is not scrolled to).
    TSTextLayoutMarker::Pointer selectLayoutMarkerAtPoint(QPointF point);

private:
    TSTextViewController &m_pane;
};
