#pragma once

#include <algorithm>

// Text too wide for its room is set smaller, in half points, down to this
// size, before it wraps or is cut.
inline constexpr double TSLSmallestFittingPointSize = 7;

// The largest size, in half points from `largest` down to the smallest
// fitting size, at which `fitsAt(size)` holds, else the smallest. `fitsAt` is
// last called with the size returned, so it may set the size it measures.
template <class FitsAt> double TSLLargestFittingPointSize(double largest, FitsAt fitsAt)
{
    const double smallest = std::min(largest, TSLSmallestFittingPointSize);
    for (double size = largest;; size -= 0.5) {
        size = std::max(size, smallest);
        if (fitsAt(size) || size <= smallest)
            return size;
    }
}
