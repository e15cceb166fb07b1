#pragma once

#include <QPointF>

class VLScrollView;

// Hears every move of a synchronised pane's visible origin, from the pane's
// clip view, and decides where the other panes go. Main thread only.
class TSSyncScrollControl
{
public:
    virtual ~TSSyncScrollControl() = default;

    virtual void scrollViewDidScrollToPoint(VLScrollView *scrollView, QPointF point) = 0;
};
