#pragma once

#include <QPoint>

#include <optional>

class QWindow;

// Where a window's top-left corner really is on the screen, asked of the X
// server, in Qt's device-independent pixels. Qt keeps its own record of a
// window's place, which a window manager taking a window back after it was
// hidden can leave at the manager's frame origin. None off X11 or for a
// window without a native window. Main thread.
std::optional<QPoint> x11WindowPosition(QWindow &window);
