#include "TSLImagePixels.h"

#include "PLColorSpace.h"
#include "PLLinearSRGBTable.h"
#include "TSImageBuffer.h"
#include "TSLOpenCV.h"

#include <QColorSpace>

#include <algorithm>
#include <array>
#include <cmath>

QRect TSLPixelRectOfExtent(const QRectF &extent)
{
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
    default:
        return 0;
    }
}

QImage::Format TSLWiderFormat(QImage::Format a, QImage::Format b)
{
    return depthRank(a) >= depthRank(b) ? a : b;
}

// Linear light in [0, 1] sampled this finely finds the nearest 8-bit sRGB
// code to within a twentieth of a code, even near black where the curve is
// steepest (a slope of 12.92).
static constexpr int kLinearSteps = 65535;

static const std::array<uint8_t, kLinearSteps + 1> &sRGBCodesOfLinear()
{
    static const auto codes = [] {
        std::array<uint8_t, kLinearSteps + 1> table{};
        const PLColorSpace sRGB = PLColorSpace::sRGB();
        for (int step = 0; step <= kLinearSteps; ++step) {
            const double linear[3] = {double(step) / kLinearSteps, 0, 0};
            double encoded[3] = {};
            sRGB.fromExtendedLinearSRGB(linear, encoded);
            table[step] = uint8_t(std::lround(std::clamp(encoded[0], 0.0, 1.0) * 255));
        }
        return table;
    }();
    return codes;
}

// 8-bit pixels converted through tables: each code's linear sRGB sampled
// once for the source space, and the sRGB encoding of linear light, so that
// no pixel evaluates a curve. Colours outside sRGB are clamped, as Qt's own
// conversion does; alpha is kept.
static QImage bytesInSRGB(const QImage &pixels, const PLLinearSRGBTable &table)
{
    QImage converted = TSMakeImageBuffer(pixels.size(), pixels.format());
    if (converted.isNull())
        return converted;
    converted.setColorSpace(QColorSpace::SRgb);
    const std::array<uint8_t, kLinearSteps + 1> &codes = sRGBCodesOfLinear();
    const auto encode = [&codes](double linear) {
        return codes[int(std::clamp(linear, 0.0, 1.0) * kLinearSteps + 0.5)];
    };
    TSLOpenCV().parallelFor(0, pixels.height(), [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            const uint8_t *in = pixels.constScanLine(y);
            uint8_t *out = converted.scanLine(y);
            for (int x = 0; x < pixels.width(); ++x, in += 4, out += 4) {
                double linear[3];
                table.toLinear(in, linear);
                out[0] = encode(linear[0]);
                out[1] = encode(linear[1]);
                out[2] = encode(linear[2]);
                out[3] = in[3];
            }
        }
    });
    return converted;
}

static QImage convertedToSRGB(const QImage &pixels)
{
    if (pixels.format() == QImage::Format_RGBA8888 || pixels.format() == QImage::Format_RGBX8888) {
        const auto table = PLLinearSRGBTable::make(PLColorSpace::fromQColorSpace(pixels.colorSpace()), 256);
        if (table)
            return bytesInSRGB(pixels, *table);
    }
    return pixels.convertedToColorSpace(QColorSpace::SRgb);
}

QImage TSLPixelsInSRGB(const QImage &pixels, QImage::Format format)
{
    QImage converted = pixels;
    const QColorSpace space = converted.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        converted = convertedToSRGB(converted);
    if (converted.format() != format)
        converted = converted.convertToFormat(format);
    return converted;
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
