#pragma once

#include "TSLCIImage.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QTransform>

// The image operations the image scope builds on the image value: placing an
// image in a container rectangle at an anchor, difference masks and their
// blend over an image, and TIFF data. All reentrant; a null image gives a
// null answer.

// The image rectangle moved into the container at the anchor (see
// TSLImageAnchorAlignment); anchors above 8 put it at the container's origin.
QRectF TSLRectForImage(const QRectF &image, const QRectF &container, quint64 anchor);

// The translation that puts an image whose extent starts at (0, 0) at its
// anchor position in the container, in whole pixels (an odd difference of
// sizes puts the centre half a pixel down and left) so that placed images
// are never resampled.
QTransform TSLTransformForContainerRect(const TSLCIImage &image, const QRectF &container, quint64 anchor);

// The image moved by the transform and laid over a transparent rectangle:
// the extent is the union of the rectangle and the moved image's extent. An
// image that already covers the rectangle is answered as it is.
TSLCIImage TSLContainerImageWithRect(const TSLCIImage &image, const QRectF &rect, const QTransform &transform = {});
TSLCIImage TSLContainerImageWithRect(const TSLCIImage &image, const QRectF &rect, quint64 anchor);

// The image itself when its extent starts at (0, 0), else the image moved there.
TSLCIImage TSLImageByNormalizingOrigin(const TSLCIImage &image);

// The masks of TSLDifferenceKernels.h of the image against the other image;
// a missing colour gives none.
TSLCIImage TSLAbsoluteDifferenceMask(const TSLCIImage &image, const TSLCIImage &other, const QColor &similarityColor,
                                     const QColor &differenceColor);
TSLCIImage TSLProportionalDifferenceMask(const TSLCIImage &image, const TSLCIImage &other,
                                         const QColor &similarityColor, const QColor &differenceColor);

// The mask of that mode (0 absolute, 1 proportional, else none) blended over
// the image: inside the other image's extent opacity x mask + (1 - opacity) x
// image, premultiplied; outside it the image. Opacity 0 or less answers the
// image, 1 or more the mask.
TSLCIImage TSLDifferenceMaskImage(const TSLCIImage &image, const TSLCIImage &other, quint64 mode, double opacity,
                                  const QColor &similarityColor, const QColor &differenceColor);

// The image's pixels as a TIFF file; empty when it cannot be written.
QByteArray TSLTiffData(const TSLCIImage &image);
