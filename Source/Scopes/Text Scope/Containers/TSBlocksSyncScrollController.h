#pragma once

#include "TSSyncScrollController.h"

// Synchronised scrolling of the Blocks layout: both texts have the same
// height there, so the other pane takes the same vertical offset, and the
// same fraction of its own horizontal scroll range. Owned by the Blocks
// container view controller; main thread only.
class TSBlocksSyncScrollController : public TSSyncScrollController
{
    Q_OBJECT

public:
    using TSSyncScrollController::TSSyncScrollController;

    void scrollViewDidScrollToPoint(VLScrollView *scrollView, QPointF point) override;
};
