#pragma once

class TSLiveResizeView;

// Hears when the window around a TSLiveResizeView starts and ends a live
// resize. Both have empty defaults. Main thread only.
class TSLiveResizeViewDelegate
{
public:
    virtual ~TSLiveResizeViewDelegate() = default;

    virtual void viewWillStartLiveResize(TSLiveResizeView *view) { }
    virtual void viewDidEndLiveResize(TSLiveResizeView *view) { }
};
