#pragma once

#include "TSLCIImage.h"
#include "TSLImageAlignmentEnumerations.h"

#include <QColor>
#include <QRectF>

#include <array>
#include <cmath>
#include <cstdint>

// The difference masks' per-pixel contracts, shared with the pixel
// inspector, which reads the proportional value back as 1 - red of a mask
// painted white for similarity and black for difference.
//
// Absolute: two pixels differ when their alpha differs, or when alpha is not
// 0 and any colour component differs; the values compared are the straight
// ones at the source's depth (the narrower image widened to the other's),
// as stored when both images share a colour space, else after converting
// both to sRGB.
//
// Proportional: t = the largest absolute difference of the four
// premultiplied components in linear light (linear sRGB), clamped to 0...1;
// the mask's colour is similarity + t x (difference - similarity).
//
// Outside an image's extent it counts as transparent black. The functions
// are reentrant and spread their rows over the processors.

template <class Component> inline bool TSLPixelsDifferAbsolutely(const Component *a, const Component *b)
{
    if (a[3] != b[3])
        return true;
    return a[3] != 0 && (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]);
}

// The linear-light value of an sRGB component from 0 to 1; values outside
// that range keep their sign, as extended sRGB does.
inline float TSLLinearFromSRGB(float v)
{
    const float magnitude = std::fabs(v);
    const float linear = magnitude <= 0.04045f ? magnitude / 12.92f : std::pow((magnitude + 0.055f) / 1.055f, 2.4f);
    return std::copysign(linear, v);
}

// The mask over the union of the two extents, at 8 bits with straight alpha;
// null when either image is null.
TSLCIImage TSLMakeDifferenceMask(const TSLCIImage &image, const TSLCIImage &background, TSLDifferenceMaskMode mode,
                                 const QColor &similarityColor, const QColor &differenceColor);

// The same mask blended over the image in the pass that paints it, into the
// mask's own buffer: inside the background's extent opacity x mask +
// (1 - opacity) x image (premultiplied, stored straight), elsewhere the image
// (transparent outside it); the image is read in sRGB. For opacities between
// 0 and 1.
TSLCIImage TSLMakeBlendedDifferenceMask(const TSLCIImage &image, const TSLCIImage &background,
                                        TSLDifferenceMaskMode mode, const QColor &similarityColor,
                                        const QColor &differenceColor, double opacity);

// The proportional t of every pixel of rect (extent coordinates), averaged
// with double sums; 0 for an empty rectangle.
double TSLMeanProportionalDifference(const TSLCIImage &image, const TSLCIImage &background, const QRectF &rect);
