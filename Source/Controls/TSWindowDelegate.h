#pragma once

class TSWindow;

// What a TSWindow tells its delegate about closing. Both messages are
// optional: the empty bodies stand for a delegate that does not implement
// them. Main thread only.
class TSWindowDelegate
{
public:
    virtual ~TSWindowDelegate() = default;
    // The window accepted the close and is about to hide.
    virtual void windowWillClose(TSWindow *window) { }
    // The window has closed.
    virtual void windowDidClose(TSWindow *window) { }
};
