#include "TSLSRGBConversion.h"

#include "PLColorSpace.h"
#include "PLLinearSRGBTable.h"
#include "TSLOpenCV.h"

#include <QColorSpace>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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
// conversion does; alpha is kept. Written straight in the format asked for
// (bytes in RGBA order, or premultiplied words for display), in a buffer of
// the ordinary heap: bands reuse the memory of the bands before them, where
// fresh pages would each cost a fault.
static QImage bytesInSRGB(const QImage &pixels, const PLLinearSRGBTable &table, QImage::Format format)
{
    QImage converted(pixels.size(), format);
    if (converted.isNull())
        return converted;
    converted.setColorSpace(QColorSpace::SRgb);
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    const std::array<uint8_t, kLinearSteps + 1> &codes = sRGBCodesOfLinear();
    const auto encode
        = [&codes](double linear) { return codes[int(std::clamp(linear, 0.0, 1.0) * kLinearSteps + 0.5)]; };
    TSLOpenCV().parallelFor(0, pixels.height(), [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            const uint8_t *in = pixels.constScanLine(y);
            uint8_t *out = converted.scanLine(y);
            for (int x = 0; x < pixels.width(); ++x, in += 4, out += 4) {
                double linear[3];
                table.toLinear(in, linear);
                const uint8_t rgba[4] = {encode(linear[0]), encode(linear[1]), encode(linear[2]), in[3]};
                if (premultiplied)
                    *reinterpret_cast<QRgb *>(out) = qPremultiply(qRgba(rgba[0], rgba[1], rgba[2], rgba[3]));
                else
                    std::memcpy(out, rgba, 4);
            }
        }
    });
    return converted;
}

static bool isByteFormat(QImage::Format format)
{
    return format == QImage::Format_RGBA8888 || format == QImage::Format_RGBX8888;
}

// The formats the table conversion writes: 8-bit source and target alike.
static bool isWrittenFormat(QImage::Format format)
{
    return isByteFormat(format) || format == QImage::Format_ARGB32_Premultiplied;
}

TSLSRGBConversion::TSLSRGBConversion(const QImage &image)
{
    const QColorSpace space = image.colorSpace();
    m_converts = space.isValid() && space != QColorSpace(QColorSpace::SRgb);
    if (m_converts && isByteFormat(image.format())) {
        if (auto table = PLLinearSRGBTable::make(PLColorSpace::fromQColorSpace(space), 256))
            m_table = std::make_shared<const PLLinearSRGBTable>(std::move(*table));
    }
}

QImage TSLSRGBConversion::apply(const QImage &pixels, QImage::Format format) const
{
    QImage converted = pixels;
    if (m_converts && m_table && isByteFormat(pixels.format()))
        converted = bytesInSRGB(pixels, *m_table, isWrittenFormat(format) ? format : pixels.format());
    else if (m_converts)
        converted = pixels.convertedToColorSpace(QColorSpace::SRgb);
    if (converted.format() != format)
        converted = converted.convertToFormat(format);
    return converted;
}
