#pragma once

#include "TSLCIImage.h"

#include <QRectF>
#include <QTransform>

// Moves an image by an affine or perspective transform of its extent
// coordinates. The identity answers the image itself, a translation by whole
// pixels only moves the extent; anything else is resampled once, bilinearly
// and premultiplied, into the whole-pixel bounding rectangle of the moved
// extent, transparent outside the moved image. Reentrant.
TSLCIImage TSLImageByApplyingTransform(const TSLCIImage &image, const QTransform &transform);

// The smallest rectangle of whole pixels that holds the rectangle.
QRectF TSLWholePixelBounds(const QRectF &rect);
