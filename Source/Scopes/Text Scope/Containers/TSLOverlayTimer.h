#pragma once

#include <functional>
#include <memory>

// One scheduled callback of the progress overlay: fires once or repeatedly
// until invalidated. The overlay makes its timers through a
// TSLOverlayTimerFactory, so tests can run the clock by hand. Main thread only.
class TSLOverlayTimer
{
public:
    virtual ~TSLOverlayTimer() = default;

    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
};

// Schedules callback after seconds, once or every seconds when repeats; the
// callback gets its own timer. Destroying the timer invalidates it.
using TSLOverlayTimerFactory = std::function<std::unique_ptr<TSLOverlayTimer>(
    double seconds, bool repeats, std::function<void(TSLOverlayTimer *)> callback)>;

// Timers of the main event loop (a QTimer each).
TSLOverlayTimerFactory TSLOverlayEventLoopTimerFactory();
