#include "TSLImageDisplayPyramid.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>

// Copies smaller than this are not worth making: drawing them is as fast as
// drawing the level above.
static constexpr int kSmallestLevelSide = 64;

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

const QImage &TSLImageDisplayPyramid::level(int k) const
{
    if (m_source.isNull())
        return m_source;
    if (m_levels.empty())
        m_levels.push_back(displayCopyOf(m_source));
    while (int(m_levels.size()) <= k) {
        const QImage &last = m_levels.back();
        if (std::min(last.width(), last.height()) < 2 * kSmallestLevelSide)
            break;
        m_levels.push_back(last.scaled((last.width() + 1) / 2, (last.height() + 1) / 2, Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation));
    }
    return m_levels[std::min<size_t>(k, m_levels.size() - 1)];
}

int TSLImageDisplayPyramid::levelForScale(double s)
{
    if (!(s > 0) || s >= 1)
        return 0;
    return int(std::floor(std::log2(1.0 / s)));
}
