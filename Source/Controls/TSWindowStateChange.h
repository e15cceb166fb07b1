#pragma once

class QWidget;

// Receives a window's active look: the window controllers pass it to every
// sub-controller that adopts this interface whenever their window starts or
// stops drawing as active. Main thread only.
class TSWindowStateChange
{
public:
    virtual ~TSWindowStateChange() = default;
    virtual void updateAppearanceForWindow(QWidget *window, bool renderAsActive) = 0;
};
