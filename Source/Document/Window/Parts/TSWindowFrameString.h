#pragma once

#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// A window's saved frame as text, as documents and the user defaults keep it:
// the window's frame and then its screen's available area, each as
// "x y width height" in Qt's screen coordinates (origin at the top left),
// every number followed by one space, so a complete string splits at spaces
// into nine parts, the last one empty. Main thread only.
QString TSWindowFrameStringForWindow(const QWidget *window);

// Moves and resizes the window to the frame the string names, kept on the
// screen the window is on now, and once more when the window manager first
// decorates it; false (and nothing changes) when the string does not start
// with four numbers.
bool TSWindowSetFrameFromString(QWidget *window, const QString &frameString);

// Runs `place` now and, while the window manager has not yet decorated the
// window, once more on the first event after it has: the decorations' size
// is known only then, and a frame placed without them comes out too large
// or off centre by their size. Main thread only.
void TSWindowPlaceNowAndOnceDecorated(QWidget *window, const std::function<void()> &place);
