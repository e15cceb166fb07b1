#pragma once

#include "PLColor.h"
#include "TSLCIImage.h"
#include "TSLPixelInspectorTypes.h"

#include <QPointF>
#include <QtGlobal>

#include <memory>

class TSFile;

// Single pixels and whole-image extremes read out of the image scope's
// images, the colour depth of an image or file, and how different two
// colours are by the image scope's own proportional difference mask. A pixel
// is read from its row alone, never by converting the whole image. Failures
// give neutral values (a sample without colour, depth 0, no extremes, NaN).
// Reentrant; the extremes spread their rows over a pool of their own.
class TSLImagePixelInspectorUtilities
{
public:
    // sRGB: Qt paints every window in sRGB on X11 and names no screen profile.
    static PLColorSpace displayColorSpaceForPixelInspector();

    // The pixel at (floor x, floor y) of the image's rows (top-left origin)
    // in colorSpace: a gray space gives a gray colour whose level is the
    // pixel's sRGB red; an RGB space (or none: sRGB) the colour in it; any
    // other model an sRGB colour of the channels read. Outside (isInside
    // false) the sample keeps the point but has no colour.
    static TSLImagePixelSample sampleImage(const TSLCIImage &image, QPointF imagePoint, bool isInside,
                                           const PLColorSpace &colorSpace);
    // The same pixel as the display shows it: a colour in the display space
    // (displayColorSpaceForPixelInspector() when null), whatever the model.
    static TSLImagePixelSample sampleImageForDisplay(const TSLCIImage &image, QPointF imagePoint, bool isInside,
                                                     const PLColorSpace &displayColorSpace);

    // Bits per channel: the image's own, else the file's loaded image's,
    // else 8 for a PDF file, else 0.
    static quint64 colorDepthForFile(const std::shared_ptr<TSFile> &file, const TSLCIImage &image);

    // The largest (smallest) value of each channel over the whole image:
    // colour images in colorSpace's encoding with alpha (in the image's own
    // space, or none, the values the file stores); with a gray colorSpace the
    // gray level in that space in slots 0 to 2 and 0 in alpha. False, with
    // zeros, for an empty image.
    static bool maxComponentsForImage(const TSLCIImage &image, const PLColorSpace &colorSpace,
                                      TSLPixelComponents *components);
    static bool minComponentsForImage(const TSLCIImage &image, const PLColorSpace &colorSpace,
                                      TSLPixelComponents *components);

    // 0 (alike) to 1 (as different as can be) by the proportional difference
    // mask of two one-pixel images; NaN when a colour is null or cannot be
    // shown in sRGB.
    static double proportionalDifferenceValueForColor(const PLColor &colorA, const PLColor &colorB);
    // What a mask pixel painted white for similarity and black for
    // difference says: 0 when transparent, else 1 - red within 0...1 (a NaN
    // red reads as 0).
    static double proportionalDifferenceFromMaskPixel(double red, double alpha);
};
