#pragma once

// The pane headers read the text view through weak pointers: it must be complete first.
#include "VLTextView.h"
#include "TSText2UpTextViewController.h"

// The pane of the Blocks layout: a side-by-side pane whose blocks its layout
// controller aligns with the other pane's. Main thread only.
class TSBlocksTextViewController : public TSText2UpTextViewController
{
    Q_OBJECT

public:
    using TSText2UpTextViewController::TSText2UpTextViewController;

    // The marker of the same side in the pair after the marker's pair; null for the last pair or one not found.
    TSTextLayoutMarker::Pointer followingLayoutMarkerForLayoutMarker(const TSTextLayoutMarker::Pointer &marker) const;
};
