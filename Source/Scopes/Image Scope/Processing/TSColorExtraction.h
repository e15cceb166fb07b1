#pragma once

#include "TSLCIImage.h"

#include <QColor>
#include <QColorSpace>

#include <optional>

// Colours read from an image: its bottom-left pixel, or the mean of all its
// pixels, in a colour space (the image's own, else sRGB). Reentrant.

std::optional<QColor> TSColorFromSinglePixelImage(const TSLCIImage &image);
std::optional<QColor> TSColorFromSinglePixelImage(const TSLCIImage &image, const QColorSpace &space);

// The mean of the straight components, summed in double precision.
std::optional<QColor> TSMeanColorFromImage(const TSLCIImage &image);
std::optional<QColor> TSMeanColorFromImage(const TSLCIImage &image, const QColorSpace &space);
