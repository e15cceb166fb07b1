#pragma once

#include "TSLCIImage.h"

#include <QImage>
#include <QRect>

#include <cstdint>

// Pixel access shared by the image filters: the rows of an image's pixels
// that fall on the rows of a larger output rectangle, and the common format
// in which two images are compared. Private to the processing library.

// An image's extent as whole pixels; the filters work on images placed at
// whole-pixel positions.
QRect TSLPixelRectOfExtent(const QRectF &extent);

// The two images' pixels in one straight-alpha format (the wider of the two
// depths), in their common colour space, or both converted to sRGB when their
// spaces differ; an image already in that form is shared, not copied.
struct TSLComparablePixels
{
    QImage a;
    QImage b;
};
TSLComparablePixels TSLMakeComparablePixels(const TSLCIImage &a, const TSLCIImage &b);
QImage TSLPixelsInSRGB(const QImage &pixels, QImage::Format format);
QImage::Format TSLWiderFormat(QImage::Format a, QImage::Format b);

// Where one image's pixels lie on the rows of an output rectangle: output
// row r holds the image's pixel row r - rowOffset, and output columns
// [begin, end) hold the image's columns from 0. Extents grow upwards while
// rows run down, so the offset counts from the tops of the two rectangles.
template <class Component> struct TSLRowSource
{
    const QImage *pixels = nullptr;
    int rowOffset = 0;
    int begin = 0;
    int end = 0;

    TSLRowSource(const QImage &image, const QRect &imageRect, const QRect &output)
        : pixels(&image)
        , rowOffset((output.y() + output.height()) - (imageRect.y() + imageRect.height()))
        , begin(imageRect.left() - output.left())
        , end(imageRect.left() - output.left() + imageRect.width())
    {
    }

    // The pixel row under output row r, or null when the image has none there.
    const Component *row(int r) const
    {
        const int imageRow = r - rowOffset;
        if (imageRow < 0 || imageRow >= pixels->height())
            return nullptr;
        return reinterpret_cast<const Component *>(pixels->constScanLine(imageRow));
    }
};
