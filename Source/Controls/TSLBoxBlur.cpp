#include "TSLBoxBlur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// Each pixel of a line of pixels `stride` apart becomes the mean of the
// 2r + 1 around it, from a sum carried along the line; `means` holds every
// sum's mean, a division costing more than the rest of a pixel's work.
static void boxBlurLine(QRgb *first, qsizetype stride, int length, int radius, std::vector<QRgb> &line,
                        const std::vector<uchar> &means)
{
    for (int index = 0; index < length; ++index)
        line[index] = first[index * stride];
    std::array<int, 4> sums{};
    const auto add = [&sums](QRgb pixel, int sign) {
        sums[0] += sign * qAlpha(pixel);
        sums[1] += sign * qRed(pixel);
        sums[2] += sign * qGreen(pixel);
        sums[3] += sign * qBlue(pixel);
    };
    for (int index = 0; index < std::min(radius, length); ++index)
        add(line[index], 1);
    for (int index = 0; index < length; ++index) {
        if (index + radius < length)
            add(line[index + radius], 1);
        if (index > radius)
            add(line[index - radius - 1], -1);
        first[index * stride] = qRgba(means[sums[1]], means[sums[2]], means[sums[3]], means[sums[0]]);
    }
}

static void boxBlurPass(QImage &image, int radius)
{
    const int width = image.width();
    const int height = image.height();
    auto *pixels = reinterpret_cast<QRgb *>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::vector<QRgb> line(std::max(width, height));
    const int count = 2 * radius + 1;
    std::vector<uchar> means(255 * count + 1);
    for (int sum = 0; sum < int(means.size()); ++sum)
        means[sum] = uchar(sum / count);
    for (int y = 0; y < height; ++y)
        boxBlurLine(pixels + y * stride, 1, width, radius, line, means);
    for (int x = 0; x < width; ++x)
        boxBlurLine(pixels + x, stride, height, radius, line, means);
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
