/*
 * Turns colours into the numbers of each value format, supplies gradient stops, and compares and
 * converts colours for display. The HSB, HSL, Lab and distance calculations all pass through
 * rgbaComponents first, and a colour it rejects ends in their neutral result. The saturation
 * gradient is the one place with state that changes between calls, a static cache without a lock,
 * so calls to it must not overlap.
 */
#include "TSLPixelInspectorColorMath.h"

#include <algorithm>
#include <cmath>

bool TSLPixelInspectorColorMath::rgbaComponents(TSLPixelComponents *components, const PLColor &color)
{
    *components = TSLPixelComponents();
    if (color.isNull())
        return false;
    // Gray is handled before the conversion, so its white value is copied as it stands and not
    // made linear.
    if (color.colorSpace().model() == PLColorSpace::Model::Gray) {
        components->values = {color.white(), color.white(), color.white(), color.alpha()};
        return true;
    }
    const auto linear = color.convertedTo(PLColorSpace::extendedLinearSRGB());
    if (!linear)
        return false;
    components->values = {linear->red(), linear->green(), linear->blue(), linear->alpha()};
    return true;
}

void TSLPixelInspectorColorMath::fillComponents(TSLPixelComponents *components, const PLColor &color)
{
    if (color.isNull() || color.colorSpace().model() != PLColorSpace::Model::RGB) {
        rgbaComponents(components, color);
        return;
    }
    // These channels are read without conversion, so they are not comparable with the linear ones
    // from rgbaComponents.
    components->values = {color.channel(0), color.channel(1), color.channel(2), color.alpha()};
}

// Hue as a fraction of a turn from the extracted channels and their spread.
static double tslHueOf(double r, double g, double b, double max, double delta)
{
    // Written as a negated test so that a NaN spread also gives hue 0, as a gray does.
    if (!(delta > 0))
        return 0;
    double hue;
    // Exact comparison works because max is a copy of one of the three channels. For (0.2, 0.4, 1)
    // the spread is 0.8, so hue is (0.2 - 0.4) / 0.8 + 4 = 3.75 sixths, or 0.625 of a turn.
    if (r == max)
        hue = std::fmod((g - b) / delta, 6.0);
    else if (g == max)
        hue = (b - r) / delta + 2;
    else
        hue = (r - g) / delta + 4;
    hue /= 6;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, which wraps to about
    // 0.917.
    return hue < 0 ? hue + 1 : hue;
}

void TSLPixelInspectorColorMath::hsvComponentsForColor(const PLColor &color, TSLPixelComponents *components)
{
    TSLPixelComponents rgba;
    if (!rgbaComponents(&rgba, color)) {
        *components = TSLPixelComponents();
        return;
    }
    const auto [r, g, b, a] = rgba.values;
    const double max = std::max({r, g, b});
    const double delta = max - std::min({r, g, b});
    // Black has max 0 and takes saturation 0 instead of a division by zero. Nothing is clamped, so
    // a negative channel can push saturation above 1: (1, -0.1, 0) gives 1.1.
    components->values = {tslHueOf(r, g, b, max, delta), max == 0 ? 0 : delta / max, max, a};
}

void TSLPixelInspectorColorMath::hslComponentsForColor(const PLColor &color, TSLPixelComponents *components)
{
    TSLPixelComponents rgba;
    if (!rgbaComponents(&rgba, color)) {
        *components = TSLPixelComponents();
        return;
    }
    const auto [r, g, b, a] = rgba.values;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    const double lightness = (max + min) * 0.5;
    double saturation = 0;
    if (delta > 0) {
        // Channels outside 0 to 1 need care here. With max 1.5 and min 0.5 lightness is 1 and the
        // denominator 0, so saturation stays 0. With max 2 and min 1 the denominator is -1, and
        // its absolute value gives saturation 1.
        const double denominator = 1 - std::fabs(2 * lightness - 1);
        saturation = denominator != 0 ? delta / std::fabs(denominator) : 0;
    }
    components->values = {tslHueOf(r, g, b, max, delta), saturation, lightness, a};
}

void TSLPixelInspectorColorMath::labFromLinearRGB(double r, double g, double b, double *outL, double *outA,
                                                  double *outB)
{
    // Converts linear RGB to XYZ and scales X and Z by the white point, so that white gives 1 on
    // all three axes and ends as L 100 with a and b at 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.072175 * b;
    const double z = (0.0193339 * r + 0.119192 * g + 0.9503041 * b) / 1.08883;
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    // Near black a straight line replaces the cube root. The two meet at epsilon, where both give
    // 24 / 116, so there is no jump; at 0 the line gives 16 / 116, which makes L exactly 0.
    // Negative inputs take the line as well.
    auto f = [&](double t) { return t > epsilon ? std::cbrt(t) : (kappa * t + 16) / 116; };
    const double fx = f(x);
    const double fy = f(y);
    const double fz = f(z);
    if (outL)
        *outL = 116 * fy - 16;
    if (outA)
        *outA = 500 * (fx - fy);
    if (outB)
        *outB = 200 * (fy - fz);
}

void TSLPixelInspectorColorMath::labComponentsForColor(const PLColor &color, TSLPixelComponents *components)
{
    TSLPixelComponents rgba;
    if (!rgbaComponents(&rgba, color)) {
        *components = TSLPixelComponents();
        return;
    }
    double l, a, b;
    labFromLinearRGB(rgba.values[0], rgba.values[1], rgba.values[2], &l, &a, &b);
    components->values = {l, a, b, rgba.values[3]};
}

// The fractional part of a hue, in [0, 1).
static double tslWrappedHue(double hue)
{
    // Truncation keeps the sign, so 1.25 gives 0.25 directly, while -0.25 stays negative and
    // becomes 0.75.
    const double fraction = hue - std::trunc(hue);
    return fraction < 0 ? fraction + 1 : fraction;
}

PLColor TSLPixelInspectorColorMath::colorForHSLHue(double hue, double saturation, double lightness)
{
    const double h = tslWrappedHue(hue) * 6;
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double l = std::clamp(lightness, 0.0, 1.0);
    // c is the spread between the strongest and weakest channel, x the middle channel and m the
    // amount added to all three to reach the lightness. Hue 0.25 with saturation 1 and lightness
    // 0.5 gives h 1.5, c 1, x 0.5 and m 0, so the result is (0.5, 1, 0).
    const double c = (1 - std::fabs(2 * l - 1)) * s;
    const double x = c * (1 - std::fabs((h - 2 * std::trunc(h / 2)) - 1));
    const double m = l - c / 2;
    double rgb[3];
    if (h < 1)
        rgb[0] = c, rgb[1] = x, rgb[2] = 0;
    else if (h < 2)
        rgb[0] = x, rgb[1] = c, rgb[2] = 0;
    else if (h < 3)
        rgb[0] = 0, rgb[1] = c, rgb[2] = x;
    else if (h < 4)
        rgb[0] = 0, rgb[1] = x, rgb[2] = c;
    else if (h < 5)
        rgb[0] = x, rgb[1] = 0, rgb[2] = c;
    else
        rgb[0] = c, rgb[1] = 0, rgb[2] = x;
    return PLColor::rgb(PLColorSpace::sRGB(), std::clamp(rgb[0] + m, 0.0, 1.0), std::clamp(rgb[1] + m, 0.0, 1.0),
                        std::clamp(rgb[2] + m, 0.0, 1.0));
}

// An opaque sRGB colour of hue (turns), saturation and brightness.
static PLColor tslColorForHSB(double hue, double saturation, double brightness)
{
    const double h = tslWrappedHue(hue) * 6;
    // Adding 1 to a tiny negative hue can round to exactly 1, which makes h 6; the cap keeps the
    // table index in range and the colour is still red.
    const int sector = std::min(5, int(h));
    const double f = h - sector;
    const double p = brightness * (1 - saturation);
    const double q = brightness * (1 - saturation * f);
    const double t = brightness * (1 - saturation * (1 - f));
    const double v = brightness;
    // One row per sixth of a turn: v is the strongest channel, p the weakest, t rises and q falls.
    // Hue 1/12 at full saturation and brightness has f 0.5 and t 0.5, giving (1, 0.5, 0).
    const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return PLColor::rgb(PLColorSpace::sRGB(), table[sector][0], table[sector][1], table[sector][2]);
}

QList<PLColor> TSLPixelInspectorColorMath::hueGradientColors()
{
    // Built once on the first call. Between neighbouring stops only one channel changes, so plain
    // interpolation in sRGB passes through the hues in between.
    static const QList<PLColor> colors = [] {
        QList<PLColor> stops;
        for (int i = 0; i < 6; ++i)
            stops.append(tslColorForHSB(i / 6.0, 1, 1));
        // Hue 1 is a full turn: red again (the wrap would also give red).
        stops.append(tslColorForHSB(0, 1, 1));
        return stops;
    }();
    return colors;
}

QList<PLColor> TSLPixelInspectorColorMath::labLGradientColors()
{
    static const QList<PLColor> colors{PLColor::rgb(PLColorSpace::sRGB(), 0, 0, 0),
                                       PLColor::rgb(PLColorSpace::sRGB(), 1, 1, 1)};
    return colors;
}

QList<PLColor> TSLPixelInspectorColorMath::labAGradientColors()
{
    static const QList<PLColor> colors{PLColor::rgb(PLColorSpace::sRGB(), 0, 0.8, 0),
                                       PLColor::rgb(PLColorSpace::sRGB(), 0.9, 0, 0.9)};
    return colors;
}

QList<PLColor> TSLPixelInspectorColorMath::labBGradientColors()
{
    static const QList<PLColor> colors{PLColor::rgb(PLColorSpace::sRGB(), 0.1, 0.3, 0.9),
                                       PLColor::rgb(PLColorSpace::sRGB(), 0.95, 0.8, 0)};
    return colors;
}

QList<PLColor> TSLPixelInspectorColorMath::saturationGradientColorsForHue(double hue, double lightness,
                                                                          qint64 valueFormat)
{
    struct Cache
    {
        QList<PLColor> colors;
        bool filled = false;
        qint64 format = 0;
        double hue = -1;
        double lightness = -1;
    };
    static Cache cache;
    const double wrappedHue = tslWrappedHue(hue);
    const double clampedLightness = std::clamp(lightness, 0.0, 1.0);
    // The comparison is with the stored entry, which a hit does not update, so slow drift still
    // refreshes it: after 0.5000, a hue of 0.5006 reuses the list and 0.5012 rebuilds it.
    if (cache.filled && cache.format == valueFormat && std::fabs(wrappedHue - cache.hue) < 0.001
        && std::fabs(clampedLightness - cache.lightness) < 0.001)
        return cache.colors;
    QList<PLColor> colors;
    if (valueFormat == TSLPixelInspectorValueFormatHSL)
        colors = {colorForHSLHue(wrappedHue, 0, 0.5), colorForHSLHue(wrappedHue, 1, 0.5)};
    else if (valueFormat == TSLPixelInspectorValueFormatHSB)
        colors = {tslColorForHSB(wrappedHue, 0, 1), tslColorForHSB(wrappedHue, 1, 1)};
    // Formats without stops are cached too, as an empty list.
    cache = Cache{colors, true, valueFormat, wrappedHue, clampedLightness};
    return cache.colors;
}

PLColor TSLPixelInspectorColorMath::displayColorForColor(const PLColor &color, const PLColorSpace &targetColorSpace)
{
    if (color.isNull())
        return PLColor();
    const PLColorSpace target = targetColorSpace.isNull() ? PLColorSpace::sRGB() : targetColorSpace;
    if (const auto converted = color.convertedTo(target))
        return *converted;
    if (const auto converted = color.convertedTo(PLColorSpace::sRGB()))
        return *converted;
    return color;
}

double TSLPixelInspectorColorMath::deltaValueForColor(const PLColor &colorA, const PLColor &colorB, bool includeAlpha)
{
    TSLPixelComponents a, b;
    if (!rgbaComponents(&a, colorA) || !rgbaComponents(&b, colorB))
        return 0;
    double sum = 0;
    for (int i = 0; i < (includeAlpha ? 4 : 3); ++i)
        sum += (a.values[i] - b.values[i]) * (a.values[i] - b.values[i]);
    return std::sqrt(sum);
}

double TSLPixelInspectorColorMath::deltaMaxValueForColorA(const PLColor &colorA, const PLColor &colorB,
                                                          bool includeAlpha)
{
    TSLPixelComponents a, b;
    if (!rgbaComponents(&a, colorA) || !rgbaComponents(&b, colorB))
        return 1.0;
    // Starting at 1 keeps the scale at 2 for ordinary colours, while a channel of 1.5 raises it to
    // 3. When no channel is negative, each difference is at most this largest value, so even four
    // of them give a distance no greater than the result.
    double largest = 1;
    for (int i = 0; i < (includeAlpha ? 4 : 3); ++i)
        largest = std::max({largest, std::fabs(a.values[i]), std::fabs(b.values[i])});
    return 2 * largest;
}

bool TSLPixelInspectorColorMath::isGrayColor(const PLColor &color)
{
    return !color.isNull() && color.colorSpace().model() == PLColorSpace::Model::Gray;
}

bool TSLPixelInspectorColorMath::displayValuesDifferForNativeColor(const PLColor &nativeColor,
                                                                   const PLColor &displayColor,
                                                                   const PLColorSpace &displaySpace)
{
    if (nativeColor.isNull() || displayColor.isNull() || displaySpace.isNull())
        return false;
    // Both colours are brought into one space first, since their channels are otherwise in
    // different units. A failed conversion counts as no difference.
    const auto native = nativeColor.convertedTo(displaySpace);
    const auto display = displayColor.convertedTo(displaySpace);
    if (!native || !display)
        return false;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(native->channel(i) - display->channel(i)) > 0.002)
            return true;
    return std::fabs(native->alpha() - display->alpha()) > 0.002;
}

QColor TSLPixelInspectorColorMath::screenColorForColor(const PLColor &color)
{
    const PLColor srgb = color.convertedTo(PLColorSpace::sRGB()).value_or(color);
    // Wide-gamut colours can leave the sRGB range, so 1.2 is drawn as 1 and -0.1 as 0.
    auto unit = [](double value) { return float(std::clamp(value, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(srgb.channel(0)), unit(srgb.channel(1)), unit(srgb.channel(2)), unit(srgb.alpha()));
}
