#pragma once

#include <QPointF>

class TSLImageView;

// What an image view reports about the pointer, in document coordinates
// (image pixels, y up). Every member is optional: the defaults ignore the
// report. The image view holds its delegate without owning it; the owner
// clears it before the delegate goes away. Main thread only.
class TSLImageViewDelegate
{
public:
    virtual ~TSLImageViewDelegate() = default;

    virtual void imageViewDidHoverAtDocumentPoint(TSLImageView *imageView, QPointF point) {}
    // Sent once the double-click interval has passed without a second click.
    virtual void imageViewDidSingleClickAtDocumentPoint(TSLImageView *imageView, QPointF point) {}
    virtual void imageViewDidDoubleClickAtDocumentPoint(TSLImageView *imageView, QPointF point) {}
    virtual void imageViewDidExitHover(TSLImageView *imageView) {}
};
