#pragma once

#include "PLColor.h"
#include "TSLPixelInspectorTypes.h"

#include <QColor>
#include <QList>

// The numbers the inspector shows for a colour in each value format, the
// fixed stops of the bars' gradients, colours for display and the distance
// between A's and B's colours. Every channel number comes from one
// extraction in extended linear sRGB, so RGB values are linear light and may
// leave 0...1 for wide-gamut colours; HSB, HSL and Lab are computed from
// them. Failures give neutral values (zeros, 0, 1.0, false, a null colour).
// Main thread (the saturation gradient keeps a one-entry cache).
class TSLPixelInspectorColorMath
{
public:
    // (r, g, b, a) in extended linear sRGB; a gray colour gives (w, w, w, a).
    // False, with zeros, for a null colour or one that does not convert.
    static bool rgbaComponents(TSLPixelComponents *components, const PLColor &color);
    // (r, g, b, a) as the colour's own space encodes them, the values an
    // image of that space stores; a gray colour gives (w, w, w, a); colours
    // of other models as rgbaComponents gives them. Zeros for a null colour.
    static void fillComponents(TSLPixelComponents *components, const PLColor &color);
    // Hue as a fraction of a turn in [0, 1).
    static void hsvComponentsForColor(const PLColor &color, TSLPixelComponents *components);
    static void hslComponentsForColor(const PLColor &color, TSLPixelComponents *components);
    static void labComponentsForColor(const PLColor &color, TSLPixelComponents *components);
    // CIE Lab (D65 white) of linear sRGB; each output only when given.
    static void labFromLinearRGB(double r, double g, double b, double *outL, double *outA, double *outB);
    // An opaque sRGB colour; the hue wraps, saturation and lightness clamp.
    static PLColor colorForHSLHue(double hue, double saturation, double lightness);

    static QList<PLColor> hueGradientColors();
    static QList<PLColor> labLGradientColors();
    static QList<PLColor> labAGradientColors();
    static QList<PLColor> labBGradientColors();
    // The two stops of the saturation bar for HSB or HSL (none for other
    // formats). The last list is handed out again while the format is the
    // same and hue and lightness moved by less than 0.001.
    static QList<PLColor> saturationGradientColorsForHue(double hue, double lightness, qint64 valueFormat);

    // The colour in the target space (sRGB when null), else in sRGB, else
    // itself; null for a null colour.
    static PLColor displayColorForColor(const PLColor &color, const PLColorSpace &targetColorSpace);
    // Euclidean distance of the extracted channels (alpha too when asked).
    static double deltaValueForColor(const PLColor &colorA, const PLColor &colorB, bool includeAlpha);
    // 2 x the largest absolute channel, at least 2; 1.0 when a colour fails.
    static double deltaMaxValueForColorA(const PLColor &colorA, const PLColor &colorB, bool includeAlpha);
    static bool isGrayColor(const PLColor &color);
    // The colour as the screen takes it: sRGB, clamped; the colour's own
    // channels when it does not convert.
    static QColor screenColorForColor(const PLColor &color);
    // Whether the two colours, both converted into the display space, differ
    // by more than 0.002 in red, green, blue or alpha.
    static bool displayValuesDifferForNativeColor(const PLColor &nativeColor, const PLColor &displayColor,
                                                  const PLColorSpace &displaySpace);
};
