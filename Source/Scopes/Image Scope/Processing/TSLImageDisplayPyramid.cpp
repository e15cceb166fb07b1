#include "TSLImageDisplayPyramid.h"

#include "TSImageBuffer.h"
#include "TSLImagePixels.h"
#include "TSLOpenCV.h"
#include "TSLSRGBConversion.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <utility>

// Copies smaller than this are not worth making: drawing them is as fast as
// drawing the level above.
static constexpr int kSmallestLevelSide = 64;
// Rows of a halved level made per task.
static constexpr int kBandRows = 32;

TSLImageDisplayPyramid::TSLImageDisplayPyramid(QImage source)
    : m_source(std::move(source))
{
}

// Other colour spaces are converted once, with colours outside sRGB clamped.
static QImage displayCopyOf(const QImage &source)
{
    return TSLPixelsInSRGB(source, QImage::Format_ARGB32_Premultiplied);
}

static QSize halvedSize(QSize size)
{
    return QSize((size.width() + 1) / 2, (size.height() + 1) / 2);
}

// Rows [firstRow, firstRow + rows) of the halved image from the premultiplied
// source whose row sourceFirstRow lies under the first of them: each pixel
// the mean of the 2 x 2 pixels under it (a last odd row or column counts
// twice).
static void halveRows(const QImage &source, int sourceFirstRow, QImage &halved, int firstRow, int rows)
{
    const int lastColumn = source.width() - 1;
    for (int r = 0; r < rows; ++r) {
        const int top = sourceFirstRow + 2 * r;
        const auto *upper = reinterpret_cast<const QRgb *>(source.constScanLine(top));
        const auto *lower
            = reinterpret_cast<const QRgb *>(source.constScanLine(std::min(top + 1, source.height() - 1)));
        auto *out = reinterpret_cast<QRgb *>(halved.scanLine(firstRow + r));
        for (int x = 0; x < halved.width(); ++x) {
            const int left = 2 * x;
            const int right = std::min(left + 1, lastColumn);
            const QRgb p[4] = {upper[left], upper[right], lower[left], lower[right]};
            const auto mean = [&p](int shift) {
                int sum = 2;
                for (QRgb pixel : p)
                    sum += int((pixel >> shift) & 0xff);
                return uint(sum / 4) << shift;
            };
            out[x] = mean(24) | mean(16) | mean(8) | mean(0);
        }
    }
}

// The halved image, made band by band on the processors: makeBand(first
// source row, row count) answers the band's rows as a display copy and the
// row of that copy where they start.
template <class MakeBand> static QImage halvedInBands(QSize sourceSize, MakeBand &&makeBand)
{
    QImage level = TSMakeImageBuffer(halvedSize(sourceSize), QImage::Format_ARGB32_Premultiplied);
    if (level.isNull())
        return level;
    level.setColorSpace(QColorSpace::SRgb);
    const int bands = (level.height() + kBandRows - 1) / kBandRows;
    TSLOpenCV().parallelFor(0, bands, [&](int firstBand, int endBand) {
        for (int band = firstBand; band < endBand; ++band) {
            const int firstRow = band * kBandRows;
            const int rows = std::min(kBandRows, level.height() - firstRow);
            const int sourceRows = std::min(2 * rows, sourceSize.height() - 2 * firstRow);
            const auto [part, partFirstRow] = makeBand(2 * firstRow, sourceRows);
            halveRows(part, partFirstRow, level, firstRow, rows);
        }
    });
    return level;
}

// A display level halved once more.
static QImage halved(const QImage &level)
{
    return halvedInBands(level.size(), [&level](int firstRow, int) { return std::pair(level, firstRow); });
}

// Level 1 made from the source a band of rows at a time, so that a picture
// shown reduced never costs a full-size copy: each band is converted on its
// own, and a band holds whole pairs of rows.
static QImage halvedDisplayCopyOf(const QImage &source)
{
    const TSLSRGBConversion conversion(source);
    return halvedInBands(source.size(), [&source, &conversion](int firstRow, int rows) {
        QImage view(source.constScanLine(firstRow), source.width(), rows, source.bytesPerLine(), source.format());
        view.setColorSpace(source.colorSpace());
        return std::pair(conversion.apply(view, QImage::Format_ARGB32_Premultiplied), 0);
    });
}

bool TSLImageDisplayPyramid::hasLevelAfter(const QSize &size)
{
    return std::min(size.width(), size.height()) >= 2 * kSmallestLevelSide;
}

const QImage &TSLImageDisplayPyramid::level(int k) const
{
    if (m_source.isNull())
        return m_source;
    // The deepest level there is, counted from the sizes alone.
    int deepest = 0;
    for (QSize size = m_source.size(); deepest < k && hasLevelAfter(size); size = halvedSize(size))
        ++deepest;
    k = std::min(k, deepest);
    if (int(m_levels.size()) <= k)
        m_levels.resize(k + 1);
    QImage &wanted = m_levels[k];
    if (wanted.isNull())
        wanted = madeLevel(k);
    return wanted;
}

QImage TSLImageDisplayPyramid::madeLevel(int k) const
{
    if (k == 0)
        return displayCopyOf(m_source);
    int made = k - 1;
    while (made >= 0 && m_levels[made].isNull())
        --made;
    QImage step = made >= 0 ? m_levels[made] : halvedDisplayCopyOf(m_source);
    for (int reached = made >= 0 ? made : 1; reached < k; ++reached)
        step = halved(step);
    return step;
}

int TSLImageDisplayPyramid::levelForScale(double s)
{
    if (!(s > 0) || s >= 1)
        return 0;
    return int(std::floor(std::log2(1.0 / s)));
}
