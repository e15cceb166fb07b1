#pragma once

#include <cstdint>
#include <functional>
#include <utility>

// Running blocks on the main thread: the thread of the QCoreApplication,
// whose event loop runs what is queued here. The application object must
// exist. Any thread may call these.

bool VL_isMainThread();

// On the main thread runs the block at once and returns false; elsewhere
// queues it for the main thread's next turn of its event loop and returns true.
bool VL_performBlockOnMainThreadIsAsynchronous(std::function<void()> block);

// Always queues the block for the main thread's next turn, even from the main thread itself.
void VL_dispatchAsyncOnMainThread(std::function<void()> block);

// Runs the block on the main thread and returns once it has run. On the main
// thread it runs at once (waiting for itself would never end); elsewhere the
// caller must not hold anything the main thread waits for.
void VL_performBlockOnMainThreadAndWait(std::function<void()> block);

// Runs the block on a worker thread of the application's pool when called on
// the main thread; elsewhere, or once the application is gone, drops it
// unrun. What the block holds is let go of where it ends.
void VL_releaseBlockOffMainThread(std::function<void()> release);

// Lets go of the value, which may hold a text of the given length, on a
// worker thread when called on the main thread and the text is long, at once
// otherwise: where it holds the last reference to a text of hundreds of
// megabytes, handing that memory back to the system takes tens of
// milliseconds the window must not wait. The value must be one that any
// thread may destroy (a string, a plain shared object), and copyable.
template <typename Value> void VL_releaseOffMainThread(Value &&value, std::int64_t textLength)
{
    // Below this a text goes back faster than a worker is asked.
    constexpr std::int64_t longText = std::int64_t(1) << 20;
    if (textLength < longText)
        return;
    VL_releaseBlockOffMainThread([held = std::forward<Value>(value)]() mutable { held = {}; });
}
