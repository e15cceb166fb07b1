#include "TSLBoxBlur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

static void boxBlurPass(QImage &image, int radius)
{
    const int width = image.width();
    const int height = image.height();
    std::vector<QRgb> line(std::max(width, height));
    const auto blurLine = [&](auto pixelAt, int length) {
        for (int index = 0; index < length; ++index)
            line[index] = pixelAt(index);
        const int count = 2 * radius + 1;
        for (int index = 0; index < length; ++index) {
            std::array<int, 4> sums{};
            for (int other = std::max(0, index - radius); other <= std::min(length - 1, index + radius); ++other) {
                const QRgb pixel = line[other];
                sums[0] += qAlpha(pixel);
                sums[1] += qRed(pixel);
                sums[2] += qGreen(pixel);
                sums[3] += qBlue(pixel);
            }
            pixelAt(index) = qRgba(sums[1] / count, sums[2] / count, sums[3] / count, sums[0] / count);
        }
    };
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        blurLine([row](int x) -> QRgb & { return row[x]; }, width);
    }
    for (int x = 0; x < width; ++x)
        blurLine([&image, x](int y) -> QRgb & { return reinterpret_cast<QRgb *>(image.scanLine(y))[x]; }, height);
}

void TSLBoxBlurImage(QImage &image, int radius, int passes)
{
    if (radius < 1 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < passes; ++pass)
        boxBlurPass(image, radius);
}

// Three passes of a box of width w = 2r + 1 have the variance 3 (w² - 1) / 12.
int TSLBoxBlurRadiusForGaussian(double deviation)
{
    const double width = std::sqrt(4 * deviation * deviation + 1);
    return std::max(1, int(std::lround((width - 1) / 2)));
}
