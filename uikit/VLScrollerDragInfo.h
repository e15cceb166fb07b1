#pragma once

#include <QPointer>
#include <QSizeF>
#include <QWidget>

// The press a scroller is tracking: the part pressed (knob, slot, the
// scroller itself, or none) and the pointer's offset from that part's origin.
// Plain value, kept by the scroller until the next press.
struct VLScrollerDragInfo
{
    QSizeF cursorOffset;
    QPointer<QWidget> view;
};
