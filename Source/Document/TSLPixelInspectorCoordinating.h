#pragma once

class QKViewController;

// What a comparison asks of an image scope's pixel inspector coordinator:
// the controller whose view fills the inspector sidebar, and the notices the
// coordinator needs when the sidebar opens, closes or slides. Owned by the
// image scope; the sidebar only borrows the content. Main thread only.
class TSLPixelInspectorCoordinating
{
public:
    virtual ~TSLPixelInspectorCoordinating() = default;

    virtual QKViewController *contentViewController() = 0;
    // Sent before the content's view goes into a sidebar.
    virtual void prepareForSidebarEmbedding() = 0;
    // While the sidebar slides, the content may pause its heavy drawing.
    virtual void setSidebarAnimationActive(bool active) = 0;
    virtual void setSidebarVisible(bool visible) = 0;
    virtual void updateMaximaCache() = 0;
};
