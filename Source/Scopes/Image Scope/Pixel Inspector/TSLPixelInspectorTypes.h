#pragma once

#include "PLColor.h"

#include <QPointF>
#include <QtGlobal>

#include <array>

// The small values the pixel inspector's parts hand each other.

// How channel values are shown; also the items of the format pop-up.
enum TSLPixelInspectorValueFormat : qint64 {
    TSLPixelInspectorValueFormatRGB = 0,
    TSLPixelInspectorValueFormatHSB = 1,
    TSLPixelInspectorValueFormatHSL = 2,
    TSLPixelInspectorValueFormatLab = 3,
};

// Three channel values, then alpha in slot 3. RGB: red, green, blue; HSB:
// hue, saturation, brightness; HSL: hue, saturation, lightness; Lab: L, a,
// b. A gray image puts its gray value in slot 0.
struct TSLPixelComponents
{
    std::array<double, 4> values{};

    bool operator==(const TSLPixelComponents &other) const = default;
};

enum TSLComponentDifferenceKind : qint64 {
    TSLComponentDifferenceNone = 0,
    TSLComponentDifferenceSmall = 1,
    TSLComponentDifferenceLarge = 2,
};

// How a bar maps values before drawing: linear, sign(x) log10(1 + |x|), or
// that map twice.
enum TSLLogScaleMode : qint64 {
    TSLLogScaleModeLinear = 0,
    TSLLogScaleModeLog = 1,
    TSLLogScaleModeDoubleLog = 2,
};

// What the hexadecimal sRGB value says of the colour it stands for.
enum TSLHexValueIndicator : qint64 {
    TSLHexValueIndicatorNone = 0,
    // Converted to sRGB from another space, without clamping.
    TSLHexValueIndicatorConverted = 1,
    // Outside the sRGB gamut and mapped into it.
    TSLHexValueIndicatorClamped = 2,
};

// One sample of one image at one point. The colour is null when there is no
// image or the point lies outside it.
struct TSLImagePixelSample
{
    bool isInside = false;
    // The sampled alpha is at most 0.001.
    bool isTransparent = false;
    // Image coordinates, top-left origin as the image's rows run.
    QPointF imagePoint;
    PLColor color;
};
