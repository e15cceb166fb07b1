#pragma once

#include "TSLCIImage.h"

#include <QColor>
#include <QImage>

#include <functional>

// Small images for the processing tests, made pixel by pixel.
inline QImage testPixels(int width, int height, const std::function<QColor(int x, int y)> &colorAt,
                         QImage::Format format = QImage::Format_RGBA8888)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, colorAt(x, y));
    return image;
}

inline TSLCIImage solidImage(int width, int height, const QColor &color, QPointF origin = {})
{
    return TSLCIImage(testPixels(width, height, [&](int, int) { return color; })).imageByApplyingTranslation(origin);
}

// The colour at a point of the extent (y up).
inline QColor colorAtExtentPoint(const TSLCIImage &image, double x, double y)
{
    const QRectF extent = image.extent();
    return image.pixels().pixelColor(int(x - extent.x()), int(extent.y() + extent.height() - y - 1));
}
