#include "TSLImageDisplayPyramid.h"

#include "TSImageBuffer.h"
#include "TSLOpenCV.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <cstring>

// Copies smaller than this are not worth making: drawing them is as fast as
// drawing the level above.
static constexpr int kSmallestLevelSide = 64;
// Rows of level 1 made per task when it is made from the source.
static constexpr int kBandRows = 32;

TSLImageDisplayPyramid::TSLImageDisplayPyramid(QImage source)
    : m_source(std::move(source))
{
}

static QImage displayCopyOf(const QImage &source)
{
    QImage copy = source;
    // Other colour spaces are converted once; Qt clamps colours outside sRGB.
    if (copy.colorSpace().isValid() && copy.colorSpace() != QColorSpace(QColorSpace::SRgb))
        copy = copy.convertedToColorSpace(QColorSpace::SRgb);
    return copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

static QSize halvedSize(QSize size)
{
    return QSize((size.width() + 1) / 2, (size.height() + 1) / 2);
}

static QImage halved(const QImage &image)
{
    return image.scaled(halvedSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Level 1 made from the source a band of rows at a time, so that a picture
// shown reduced never costs a full-size copy: each band is converted and
// halved on its own (the halving averages pairs of rows, and a band holds
// whole pairs).
static QImage halvedDisplayCopyOf(const QImage &source)
{
    QImage level = TSMakeImageBuffer(halvedSize(source.size()), QImage::Format_ARGB32_Premultiplied);
    if (level.isNull())
        return level;
    level.setColorSpace(QColorSpace::SRgb);
    const int bands = (level.height() + kBandRows - 1) / kBandRows;
    TSLOpenCV().parallelFor(0, bands, [&](int firstBand, int endBand) {
        for (int band = firstBand; band < endBand; ++band) {
            const int firstRow = band * kBandRows;
            const int rows = std::min(kBandRows, level.height() - firstRow);
            const int sourceRows = std::min(2 * rows, source.height() - 2 * firstRow);
            QImage view(source.constScanLine(2 * firstRow), source.width(), sourceRows, source.bytesPerLine(),
                         source.format());
            view.setColorSpace(source.colorSpace());
            const QImage part = displayCopyOf(view).scaled(level.width(), rows, Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation);
            for (int r = 0; r < rows; ++r)
                std::memcpy(level.scanLine(firstRow + r), part.constScanLine(r), size_t(level.width()) * 4);
        }
    });
    return level;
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
    if (!wanted.isNull())
        return wanted;
    if (k == 0)
        wanted = displayCopyOf(m_source);
    else if (k == 1 && m_levels[0].isNull())
        wanted = halvedDisplayCopyOf(m_source);
    else
        wanted = halved(level(k - 1));
    return wanted;
}

int TSLImageDisplayPyramid::levelForScale(double s)
{
    if (!(s > 0) || s >= 1)
        return 0;
    return int(std::floor(std::log2(1.0 / s)));
}
