/*
 * Exercises colour arithmetic for a pixel inspector: reading components out of a colour, turning
 * them into HSB, HSL and Lab, building colours and gradient stops, and measuring the difference
 * between two colours. Most inputs are built in extended linear sRGB, so expected numbers can be
 * worked out without a transfer curve, and component results are compared slot by slot with alpha
 * last. Null colours are fed through several of the functions to pin down their fallback results.
 * The saturation gradient remembers its last list between calls, so the order of calls in its test
 * matters.
 */
#include "TSLPixelInspectorColorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

PLColor linearRGB(double r, double g, double b, double a = 1)
{
    return PLColor::rgb(PLColorSpace::extendedLinearSRGB(), r, g, b, a);
}

// The tolerance is absolute and applies to each slot. EXPECT_NEAR does not stop the test, so one
// run reports every slot that is off.
void expectComponents(const TSLPixelComponents &actual, std::array<double, 4> expected, double tolerance = 1e-9)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual.values[i], expected[i], tolerance) << "slot " << i;
}

TEST(TSLPixelInspectorColorMath, ExtractsInExtendedLinearSRGB)
{
    TSLPixelComponents components;
    // The sRGB curve is undone for the colour channels: ((0.5 + 0.055) / 1.055)^2.4 is about
    // 0.2140411. Alpha is not light and stays 0.5.
    ASSERT_TRUE(
        TSLPixelInspectorColorMath::rgbaComponents(&components, PLColor::rgb(PLColorSpace::sRGB(), 0.5, 1, 0, 0.5)));
    expectComponents(components, {0.2140411, 1, 0, 0.5}, 1e-6);
    // A grey value is spread over the three channels as it stands: 0.5 remains 0.5 and does not
    // become 0.214 as the sRGB red above did.
    ASSERT_TRUE(TSLPixelInspectorColorMath::rgbaComponents(&components, PLColor::gray(0.5, 0.25)));
    expectComponents(components, {0.5, 0.5, 0.5, 0.25});
    // The nines make sure that the zeros expected next were written by the failing call and are
    // not left over from earlier.
    components.values = {9, 9, 9, 9};
    EXPECT_FALSE(TSLPixelInspectorColorMath::rgbaComponents(&components, PLColor()));
    expectComponents(components, {0, 0, 0, 0});
}

TEST(TSLPixelInspectorColorMath, HueSaturationAndBrightnessOrLightness)
{
    struct Row
    {
        const char *name;
        PLColor color;
        std::array<double, 4> hsb;
        std::array<double, 4> hsl;
    };
    // Hue is a fraction of a full turn. For (1, 0, 0.5) red is the largest channel and the spread
    // is 1, so the hue is (0 - 0.5) / 6 = -1/12, which wraps to 11/12; the HSL lightness is (1 +
    // 0) / 2 = 0.5. Equal channels have a spread of 0, so hue and saturation must come out as 0
    // without a division by zero. Black keeps its alpha of 1, while a null colour gives 0 there
    // too.
    const Row rows[] = {
        {"pure red", linearRGB(1, 0, 0), {0, 1, 1, 1}, {0, 1, 0.5, 1}},
        {"pure blue", linearRGB(0, 0, 1), {2.0 / 3, 1, 1, 1}, {2.0 / 3, 1, 0.5, 1}},
        {"pure green", linearRGB(0, 1, 0), {1.0 / 3, 1, 1, 1}, {1.0 / 3, 1, 0.5, 1}},
        {"magenta wraps through fmod", linearRGB(1, 0, 0.5), {11.0 / 12, 1, 1, 1}, {11.0 / 12, 1, 0.5, 1}},
        {"equal channels", linearRGB(0.3, 0.3, 0.3, 0.5), {0, 0, 0.3, 0.5}, {0, 0, 0.3, 0.5}},
        {"black", linearRGB(0, 0, 0), {0, 0, 0, 1}, {0, 0, 0, 1}},
        {"white has no saturation", linearRGB(1, 1, 1), {0, 0, 1, 1}, {0, 0, 1, 1}},
        {"nil colour", PLColor(), {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSLPixelComponents hsb, hsl;
        TSLPixelInspectorColorMath::hsvComponentsForColor(row.color, &hsb);
        TSLPixelInspectorColorMath::hslComponentsForColor(row.color, &hsl);
        expectComponents(hsb, row.hsb);
        expectComponents(hsl, row.hsl);
    }
}

TEST(TSLPixelInspectorColorMath, LabOfLinearLight)
{
    TSLPixelComponents lab;
    // White is compared loosely because the conversion constants are rounded: the luminance
    // weights used further down add up to 1.0000001, not to 1.
    TSLPixelInspectorColorMath::labComponentsForColor(linearRGB(1, 1, 1), &lab);
    expectComponents(lab, {100, 0, 0, 1}, 0.01);
    TSLPixelInspectorColorMath::labComponentsForColor(linearRGB(0, 0, 0), &lab);
    expectComponents(lab, {0, 0, 0, 1}, 1e-9);

    // 0.008 lies below 216/24389, on the straight part of the curve.
    double l = -1;
    // The a and b outputs are null, so the function must accept a caller that wants L alone. L
    // starts at -1 so that an unwritten result cannot pass.
    TSLPixelInspectorColorMath::labFromLinearRGB(0.008, 0.008, 0.008, &l, nullptr, nullptr);
    const double y = 0.008 * (0.2126729 + 0.7151522 + 0.072175);
    // The first check spells out the curve and the scaling to L; the second is the same formula
    // after the 116 and 16 cancel. With y near 0.008 both give about 7.23.
    EXPECT_NEAR(l, 116 * ((24389.0 / 27 * y + 16) / 116) - 16, 1e-9);
    EXPECT_NEAR(l, 24389.0 / 27 * y, 1e-9);
}

TEST(TSLPixelInspectorColorMath, ColourFromHSLWrapsTheHue)
{
    // These hues are exact binary fractions, so adding or removing a whole turn leaves no rounding
    // error and the colours can be compared without a tolerance.
    const struct
    {
        double hue;
        double sameAsHue;
    } rows[] = {{-0.25, 0.75}, {1.0, 0.0}, {1.5, 0.5}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.hue);
        EXPECT_EQ(TSLPixelInspectorColorMath::colorForHSLHue(row.hue, 0.8, 0.4),
                  TSLPixelInspectorColorMath::colorForHSLHue(row.sameAsHue, 0.8, 0.4));
    }
    const PLColor red = TSLPixelInspectorColorMath::colorForHSLHue(0, 1, 0.5);
    EXPECT_EQ(red, PLColor::rgb(PLColorSpace::sRGB(), 1, 0, 0));
    // A lightness of -1 is held at 0, where the result is black whatever the hue and saturation
    // are.
    const PLColor clamped = TSLPixelInspectorColorMath::colorForHSLHue(1.0 / 3, 2, -1);
    EXPECT_EQ(clamped, PLColor::rgb(PLColorSpace::sRGB(), 0, 0, 0));
}

TEST(TSLPixelInspectorColorMath, GradientStops)
{
    // Seven stops lie a sixth of a turn apart, so index 2 is hue 2/6, green, and the last stop
    // repeats the first to close the circle.
    const QList<PLColor> hue = TSLPixelInspectorColorMath::hueGradientColors();
    ASSERT_EQ(hue.size(), 7);
    EXPECT_EQ(hue.first(), hue.last());
    EXPECT_EQ(hue[2], PLColor::rgb(PLColorSpace::sRGB(), 0, 1, 0));
    EXPECT_EQ(TSLPixelInspectorColorMath::labAGradientColors().first(), PLColor::rgb(PLColorSpace::sRGB(), 0, 0.8, 0));
}

TEST(TSLPixelInspectorColorMath, SaturationGradientReusesItsLastList)
{
    // QList shares its storage between copies, so equal constData() pointers mean the same list
    // and not just equal colours. Each result is kept in a variable because a freed buffer could
    // be handed out again at the same address, which would upset the EXPECT_NE checks.
    const QList<PLColor> first = TSLPixelInspectorColorMath::saturationGradientColorsForHue(0.3, 0.5, 2);
    const QList<PLColor> near = TSLPixelInspectorColorMath::saturationGradientColorsForHue(0.3005, 0.5, 2);
    EXPECT_EQ(first.constData(), near.constData()) << "hue within 0.001: the same list";
    const QList<PLColor> otherFormat = TSLPixelInspectorColorMath::saturationGradientColorsForHue(0.3005, 0.5, 1);
    EXPECT_NE(otherFormat.constData(), near.constData());
    ASSERT_EQ(otherFormat.size(), 2);
    EXPECT_EQ(otherFormat[0], PLColor::rgb(PLColorSpace::sRGB(), 1, 1, 1));
    // The hue is now 0.002 away from the 0.3005 of the previous call, past the 0.001 within which
    // a list is reused.
    const QList<PLColor> moved = TSLPixelInspectorColorMath::saturationGradientColorsForHue(0.3025, 0.5, 1);
    EXPECT_NE(moved.constData(), otherFormat.constData());
    const QList<PLColor> lighter = TSLPixelInspectorColorMath::saturationGradientColorsForHue(0.3025, 0.9, 1);
    EXPECT_NE(lighter.constData(), moved.constData()) << "the lightness decides reuse";
    EXPECT_EQ(lighter, moved) << "but not the colours";
    EXPECT_TRUE(TSLPixelInspectorColorMath::saturationGradientColorsForHue(0.3, 0.5, 3).isEmpty());
    // The last stop is full red although the lightness passed is 0.1; at that lightness it would
    // be (0.2, 0, 0).
    const QList<PLColor> hsl = TSLPixelInspectorColorMath::saturationGradientColorsForHue(0, 0.1, 2);
    ASSERT_EQ(hsl.size(), 2);
    EXPECT_EQ(hsl[1], PLColor::rgb(PLColorSpace::sRGB(), 1, 0, 0));
}

TEST(TSLPixelInspectorColorMath, DeltaAndItsScale)
{
    const PLColor red = linearRGB(1, 0, 0, 1);
    const PLColor clear = linearRGB(0, 0, 0, 0);
    // The delta is a Euclidean distance, and the flag adds alpha to it: red alone differs by 1,
    // red and alpha together by sqrt(1 + 1).
    EXPECT_DOUBLE_EQ(TSLPixelInspectorColorMath::deltaValueForColor(red, clear, false), 1);
    EXPECT_DOUBLE_EQ(TSLPixelInspectorColorMath::deltaValueForColor(red, clear, true), std::sqrt(2.0));
    // The scale is twice the largest magnitude in either colour, whatever its sign: 2 * 1 = 2 here
    // and 2 * 3 = 6 for the red of -3.
    EXPECT_DOUBLE_EQ(TSLPixelInspectorColorMath::deltaMaxValueForColorA(red, clear, false), 2);
    EXPECT_DOUBLE_EQ(TSLPixelInspectorColorMath::deltaMaxValueForColorA(red, clear, true), 2);
    EXPECT_DOUBLE_EQ(TSLPixelInspectorColorMath::deltaMaxValueForColorA(linearRGB(-3, 0, 0), clear, false), 6);
    // Without a second colour the delta is 0 and the scale 1, so dividing one by the other still
    // works.
    EXPECT_DOUBLE_EQ(TSLPixelInspectorColorMath::deltaValueForColor(red, PLColor(), true), 0);
    EXPECT_DOUBLE_EQ(TSLPixelInspectorColorMath::deltaMaxValueForColorA(red, PLColor(), true), 1.0);
}

TEST(TSLPixelInspectorColorMath, GrayTestAndDisplayDifference)
{
    const PLColor gray = PLColor::gray(0.5);
    EXPECT_TRUE(TSLPixelInspectorColorMath::isGrayColor(gray));
    // The test goes by the kind of colour and not by equal channels: the same grey converted to
    // sRGB no longer counts.
    EXPECT_FALSE(TSLPixelInspectorColorMath::isGrayColor(*gray.convertedTo(PLColorSpace::sRGB())));
    EXPECT_FALSE(TSLPixelInspectorColorMath::isGrayColor(PLColor()));

    const PLColorSpace display = PLColorSpace::sRGB();
    const PLColor a = PLColor::rgb(PLColorSpace::sRGB(), 0.5, 0.5, 0.5);
    // A channel may drift by 0.0015 unnoticed but not by 0.0025, so the limit lies between the
    // two. Alpha counts as well, as the 0.99 case shows.
    EXPECT_FALSE(TSLPixelInspectorColorMath::displayValuesDifferForNativeColor(
        a, PLColor::rgb(display, 0.5015, 0.5, 0.5), display));
    EXPECT_TRUE(TSLPixelInspectorColorMath::displayValuesDifferForNativeColor(
        a, PLColor::rgb(display, 0.5025, 0.5, 0.5), display));
    EXPECT_TRUE(TSLPixelInspectorColorMath::displayValuesDifferForNativeColor(
        a, PLColor::rgb(display, 0.5, 0.5, 0.5, 0.99), display));
    // A native grey reports no difference, although gray(0.5) is read as linear 0.5 elsewhere in
    // these tests and sRGB 0.5 as about 0.214.
    EXPECT_FALSE(TSLPixelInspectorColorMath::displayValuesDifferForNativeColor(gray, a, display));
    EXPECT_FALSE(TSLPixelInspectorColorMath::displayValuesDifferForNativeColor(a, PLColor(), display));

    EXPECT_TRUE(TSLPixelInspectorColorMath::displayColorForColor(PLColor(), display).isNull());
    // A null display space falls back to sRGB, whereas a null colour stays null.
    EXPECT_EQ(TSLPixelInspectorColorMath::displayColorForColor(PLColor::gray(0.5), PLColorSpace()).colorSpace(),
              PLColorSpace::sRGB());
}

} // namespace
