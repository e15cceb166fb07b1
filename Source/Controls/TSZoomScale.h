#pragma once

#include <algorithm>
#include <cmath>

// The image zoom slider runs on a square scale from 0.05 (position 0) to 256
// (position 1), so that small zoom factors get most of its length.
inline double TSZoomFactorForSliderValue(double position)
{
    return position * position * 255.95 + 0.05;
}

// Zoom factors below the slider's 0.05 map to its start rather than to the
// square root of a negative number.
inline double TSSliderValueForZoomFactor(double zoom)
{
    return std::sqrt(std::max(0.0, (zoom - 0.05) / 255.95));
}
