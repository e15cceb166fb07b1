#pragma once

#include <functional>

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
