/*
 * Brings tab widths into 1 to 16 and point sizes into 4 to 288, refusing NaN and infinities before
 * clamping.
 */
#include "TSTextScopeFontControlling.h"

#include <algorithm>
#include <cmath>

qint64 TSTextScopeFontControlling::clampedTabWidth(qint64 width)
{
    return std::clamp(width, MinimumTabWidth, MaximumTabWidth);
}

std::optional<double> TSTextScopeFontControlling::clampedPointSize(double size)
{
    if (!std::isfinite(size))
        return std::nullopt;
    return std::clamp(size, MinimumPointSize, MaximumPointSize);
}
