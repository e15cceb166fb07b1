/*
 * Takes one colour from an image's pixels and converts it from the image's space to the one asked
 * for. The overloads without a space pass the image's own, so no conversion happens for them. A
 * null image, missing pixels or an invalid space gives no colour.
 */
#include "TSColorExtraction.h"

#include "TSLOpenCV.h"

#include <QColorTransform>

static QColorSpace spaceOf(const TSLCIImage &image)
{
    return image.colorSpace().isValid() ? image.colorSpace() : QColorSpace(QColorSpace::SRgb);
}

static QColor inSpace(const QColor &color, const QColorSpace &from, const QColorSpace &to)
{
    // With equal spaces the colour comes back untouched, without building a transform.
    if (from == to)
        return color;
    return from.transformationToColorSpace(to).map(color);
}

std::optional<QColor> TSColorFromSinglePixelImage(const TSLCIImage &image)
{
    return TSColorFromSinglePixelImage(image, spaceOf(image));
}

std::optional<QColor> TSColorFromSinglePixelImage(const TSLCIImage &image, const QColorSpace &space)
{
    if (image.isNull() || !space.isValid() || image.pixels().isNull())
        return std::nullopt;
    // The extent's bottom-left corner is the first pixel of the last row.
    const QColor pixel = image.pixels().pixelColor(0, image.pixels().height() - 1);
    return inSpace(pixel, spaceOf(image), space);
}

std::optional<QColor> TSMeanColorFromImage(const TSLCIImage &image)
{
    return TSMeanColorFromImage(image, spaceOf(image));
}

std::optional<QColor> TSMeanColorFromImage(const TSLCIImage &image, const QColorSpace &space)
{
    if (image.isNull() || !space.isValid() || image.pixels().isNull())
        return std::nullopt;
    const QImage &pixels = image.pixels();
    const std::array<double, 4> mean = TSLOpenCV().meanOfChannels(pixels);
    // The means are in the units of the pixel format and are divided down to 0...1: an 8-bit mean
    // of 127.5 becomes 0.5. A format not named here is taken to count to 255.
    const double unit = pixels.format() == QImage::Format_RGBA32FPx4 ? 1.0
        : pixels.format() == QImage::Format_RGBA64                   ? 65535.0
                                                                     : 255.0;
    // A float image's mean can lie above 1; fromRgbF then makes an extended RGB colour instead of
    // clamping red, green or blue.
    const QColor color
        = QColor::fromRgbF(float(mean[0] / unit), float(mean[1] / unit), float(mean[2] / unit), float(mean[3] / unit));
    return inSpace(color, spaceOf(image), space);
}
