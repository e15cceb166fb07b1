#pragma once

#include "TSLCIImage.h"

#include <QColorSpace>
#include <QImage>
#include <QRectF>
#include <QTransform>

// Moves an image by an affine or perspective transform of its extent
// coordinates. The identity answers the image itself, a translation by whole
// pixels only moves the extent; anything else is resampled once, bilinearly
// and premultiplied, into the whole-pixel bounding rectangle of the moved
// extent, transparent outside the moved image. Reentrant.
TSLCIImage TSLImageByApplyingTransform(const TSLCIImage &image, const QTransform &transform);
// Whether TSLImageByApplyingTransform resamples for the transform (anything
// but a translation by whole pixels).
bool TSLTransformResamples(const QTransform &transform);

// An image moved by a resampling transform, made a rectangle at a time: the
// bands of a large warped image can be read without the whole of it. The
// pixels of a rectangle are those of the same rectangle of the whole warped
// image. Holds the image (and its premultiplied copy when it has alpha).
// Reentrant; one instance may be read from several threads.
class TSLImageWarp
{
public:
    TSLImageWarp(const TSLCIImage &image, const QTransform &transform);

    // The whole-pixel bounding rectangle of the moved extent; empty when the
    // image cannot be moved.
    QRectF extent() const { return m_extent; }
    // The moved image inside a whole-pixel rectangle of extent coordinates
    // (clipped to the extent), transparent outside the moved image.
    TSLCIImage imageWithin(const QRectF &rect) const;

private:
    QRectF m_extent;
    QTransform m_extentToSource;
    QImage m_premultiplied;
    QImage::Format m_straightFormat = QImage::Format_Invalid;
    QColorSpace m_colorSpace;
};

// The smallest rectangle of whole pixels that holds the rectangle.
QRectF TSLWholePixelBounds(const QRectF &rect);
