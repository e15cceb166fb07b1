#pragma once

#include <functional>

class TSLPixelInspectorCoordinating;

// What a comparison or viewer asks of an image scope (comparison or viewer)
// for its pixel inspector. Implemented by the image scopes beside
// TSScopeViewControlling. Main thread only.
class TSLPixelInspectorScope
{
public:
    virtual ~TSLPixelInspectorScope() = default;

    // Null while the scope has no coordinator.
    virtual TSLPixelInspectorCoordinating *pixelInspectorCoordinator() const = 0;
    // At least one of the two images the inspector samples exists.
    virtual bool hasPixelInspectorImage() const = 0;
    virtual bool areImagesCurrentlyLoaded() const = 0;
    // Run once by the scope, which clears it first, when its images have loaded.
    virtual std::function<void()> imagesLoadedCallback() const = 0;
    virtual void setImagesLoadedCallback(std::function<void()> callback) = 0;
};
