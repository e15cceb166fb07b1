/*
 * Brings two images to one pixel format and colour space for comparison, taking the deeper of the
 * two formats and going through sRGB only when their spaces differ, and rounds extents to whole
 * pixels.
 */
#include "TSLImagePixels.h"

#include "TSLSRGBConversion.h"

#include <QColorSpace>

#include <cmath>

QRect TSLPixelRectOfExtent(const QRectF &extent)
{
    // Halves go away from zero: 2.5 becomes 3 and -0.5 becomes -1. The size is rounded by itself,
    // not derived from a rounded far edge.
    return QRect(int(std::lround(extent.x())), int(std::lround(extent.y())), int(std::lround(extent.width())),
                 int(std::lround(extent.height())));
}

static int depthRank(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGBA32FPx4:
        return 2;
    case QImage::Format_RGBA64:
        return 1;
    // Formats other than the two above count as the shallowest and give way to either.
    default:
        return 0;
    }
}

QImage::Format TSLWiderFormat(QImage::Format a, QImage::Format b)
{
    // On a tie a's format is taken, even when b's is a different one of the same rank.
    return depthRank(a) >= depthRank(b) ? a : b;
}

QImage TSLPixelsInSRGB(const QImage &pixels, QImage::Format format)
{
    return TSLSRGBConversion(pixels).apply(pixels, format);
}

TSLComparablePixels TSLMakeComparablePixels(const TSLCIImage &a, const TSLCIImage &b)
{
    const QImage::Format format = TSLWiderFormat(a.pixels().format(), b.pixels().format());
    if (a.colorSpace() == b.colorSpace()) {
        // Values in one colour space compare as stored: converting both would
        // cost a pass over each image and could only merge distinct values.
        auto widened = [format](const QImage &pixels) {
            return pixels.format() == format ? pixels : pixels.convertToFormat(format);
        };
        return {widened(a.pixels()), widened(b.pixels())};
    }
    return {TSLPixelsInSRGB(a.pixels(), format), TSLPixelsInSRGB(b.pixels(), format)};
}
