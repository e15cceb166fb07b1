#pragma once

// A view on a scroll view's overlay whose content depends on the scroll
// position: after every scroll the overlay asks it to invalidate its content
// when it wants that. Main thread only.
class VLScrollViewOverlayViewSubview
{
public:
    virtual ~VLScrollViewOverlayViewSubview();
    virtual bool wantsContentInvalidationOnScroll() const = 0;
    virtual void invalidateContent() = 0;
};
