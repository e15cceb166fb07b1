#pragma once

#include "TSTextLayoutMarker.h"

#include <QColor>
#include <QRectF>

class TSBlocksTextView;
class VLTextView;

// What a Blocks text view asks about geometry and colours to draw its
// separator bands. The pane's text view controller answers. Main thread only.
class TSBlocksTextViewDelegate
{
public:
    virtual ~TSBlocksTextViewDelegate() = default;
    virtual VLTextView *siblingTextViewForTextView(TSBlocksTextView *view) = 0;
    // In the document coordinates of the text view of the marker's own side, whatever view asks.
    virtual QRectF textViewLineFragmentUnionRectForLayoutMarker(TSBlocksTextView *view,
                                                                const TSTextLayoutMarker::Pointer &marker)
        = 0;
    // An invalid colour: no bands.
    virtual QColor separatorFillColorForTextView(TSBlocksTextView *view) = 0;
};
