#pragma once

#include <QPointF>

// A press, drag or auto-repeat step in a scroller, as its scroll view needs
// it: where the pointer is in the scroller and whether Alt is held. An
// auto-repeat step carries the pointer's current position. Plain value.
struct VLScrollerEvent
{
    QPointF location;
    bool alternateKeyHeld = false;
    bool periodic = false;
};
