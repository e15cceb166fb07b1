#pragma once

#include "TSLCIImage.h"

#include <QPointF>

class QMenu;

class TSLImageView;

// What an image view reports about the pointer, in document coordinates
// (image pixels, y up). Every member is optional: the defaults ignore the
// report. The image view holds its delegate without owning it; the owner
// clears it before the delegate goes away. Main thread only.
class TSLImageViewDelegate
{
public:
    virtual ~TSLImageViewDelegate() = default;

    virtual void imageViewDidHoverAtDocumentPoint(TSLImageView *imageView, QPointF point) { }
    // Sent once the double-click interval has passed without a second click.
    virtual void imageViewDidSingleClickAtDocumentPoint(TSLImageView *imageView, QPointF point) { }
    virtual void imageViewDidDoubleClickAtDocumentPoint(TSLImageView *imageView, QPointF point) { }
    virtual void imageViewDidExitHover(TSLImageView *imageView) { }
    // The menu for a context-menu request (none shows no menu); image is the
    // image under the pointer, or null beside it. The image view pops the
    // menu up and leaves it to its owner.
    virtual QMenu *imageViewMenuForImage(TSLImageView *imageView, const TSLCIImage *image, QPointF documentPoint)
    {
        return nullptr;
    }
    // The picture the image view's mini map shows; a null image stands for
    // the view's own image.
    virtual TSLCIImage miniMapImageForImageView(TSLImageView *imageView) const { return {}; }
};
