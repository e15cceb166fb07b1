/*
 * Checks the texts the presenter builds for the tooltips of the channel bars, mostly by filling
 * one input struct and comparing whole strings. Each tooltip joins the channel's name, the
 * ready-made value strings of A and B, and one or more range lines. The numbers in the input
 * decide the range lines; the value strings are shown as given and influence how percentages are
 * rounded. The remaining tests call the smaller helpers for value texts, channel names and the
 * reference line directly.
 */
#include "TSLPixelInspectorPresenter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Input = TSLPixelInspectorPresenter::BarToolTipInput;

TSLPixelComponents toolTipComponents(double r, double g, double b, double a)
{
    TSLPixelComponents c;
    c.values = {r, g, b, a};
    return c;
}

// A plain RGB input without reference values, which NAN marks as missing. Tests copy it and change
// single fields; the numbers and the strings are independent, so a test that changes one must set
// the other itself if the text should follow.
Input rgbInput()
{
    Input input;
    input.referenceValues = toolTipComponents(NAN, NAN, NAN, NAN);
    input.actualValuesA = toolTipComponents(0.2, 0.4, 0.6, 1);
    input.actualValuesB = toolTipComponents(0.3, 0.4, 0.5, 1);
    input.valueStringsA = {"0.200", "0.400", "0.600", "1.000"};
    input.valueStringsB = {"0.300", "0.400", "0.500", "1.000"};
    return input;
}

TEST(TSLPixelInspectorBarToolTips, OneRangeLineForAPlainChannel)
{
    const TSLPixelInspectorPresenter presenter;
    Input input = rgbInput();
    const QStringList toolTips = presenter.barToolTipsForValueFormat(input);
    // The list keeps its four entries even when alpha is hidden; that entry is an empty string, so
    // an index still matches its channel.
    ASSERT_EQ(toolTips.size(), 4);
    EXPECT_EQ(toolTips[0], QStringLiteral("Red. \U0001F170: 0.200, \U0001F171: 0.300\nRange: 0 \u2026 1.000"));
    EXPECT_EQ(toolTips[3], QString()) << "no alpha shown";

    input.useIntegerRange = true;
    input.integerRangeMax = 255;
    // Only three strings for A and none for B. A missing string becomes a dash, so the alpha
    // channel, once shown, reads as a dash on both sides.
    input.valueStringsA = {"51", "102", "153"};
    input.valueStringsB = {};
    input.showAlpha = true;
    const QStringList integer = presenter.barToolTipsForValueFormat(input);
    EXPECT_EQ(integer[1], QStringLiteral("Green. \U0001F170: 102, \U0001F171: \u2014\nRange: 0 \u2026 255"));
    EXPECT_EQ(integer[3], QStringLiteral("Alpha. \U0001F170: \u2014, \U0001F171: \u2014\nRange: 0 \u2026 255"));
}

TEST(TSLPixelInspectorBarToolTips, LogScaleAndTheLineAtOne)
{
    const TSLPixelInspectorPresenter presenter;
    Input input = rgbInput();
    input.minComponent = 0;
    // A maximum of 3.5 goes beyond the normal 0 to 1. The tooltip then names value range and bar
    // range separately and adds the line at 1.000, which now lies inside the bar.
    input.maxComponent = 3.5;
    input.actualValuesA = toolTipComponents(0.5, 0.4, 3.5, 1);
    // One mode per channel: 1 adds "(Log)" and 2 adds "(Log²)". The unknown 7 adds nothing, so the
    // blue channel reads like a linear one.
    input.logScaleModes = std::array<qint64, 4>{1, 2, 7, 0};
    const QStringList toolTips = presenter.barToolTipsForValueFormat(input);
    EXPECT_EQ(toolTips[0],
              QStringLiteral("Red. \U0001F170: 0.200, \U0001F171: 0.300\nValue Range: 0 \u2026 3.500"
                             "\nBar Range: 0 \u2026 3.500 (Log)\nLine at 1.000"));
    EXPECT_TRUE(toolTips[1].contains(QStringLiteral("(Log²)")));
    EXPECT_TRUE(toolTips[2].endsWith(QStringLiteral("Bar Range: 0 \u2026 3.500\nLine at 1.000")));

    input.useIntegerRange = true;
    // The reference line moves from 1 to 255 while the bar still ends at 3.5, so its text must
    // disappear.
    input.integerRangeMax = 255;
    EXPECT_FALSE(presenter.barToolTipsForValueFormat(input)[0].contains(QStringLiteral("Line at")))
        << "the line at 255 lies beyond the bar";
}

// The range follows the precision of the value strings. With 45% and 46% the range 0.12345 to
// 0.98765 reads 12% to 99%; as soon as one of them is 45.5%, it reads 12.3% to 98.8%.
TEST(TSLPixelInspectorBarToolTips, WholePercentagesWhenTheValuesAreWhole)
{
    const TSLPixelInspectorPresenter presenter;
    Input input = rgbInput();
    input.valueFormat = TSLPixelInspectorValueFormatHSB;
    input.usePerChannelRange = true;
    input.minComponents = toolTipComponents(0, 0.12345, 0, 0);
    input.maxComponents = toolTipComponents(1, 0.98765, 1, 1);
    input.actualMinComponents = input.minComponents;
    input.actualMaxComponents = input.maxComponents;
    input.actualValuesA = toolTipComponents(0.5, 0.45, 0.5, 1);
    input.actualValuesB = toolTipComponents(0.5, 0.46, 0.5, 1);
    input.valueStringsA = {"180°", "45%", "50%"};
    input.valueStringsB = {"180°", "46%", "50%"};
    EXPECT_EQ(presenter.barToolTipsForValueFormat(input)[1],
              QStringLiteral("Saturation. \U0001F170: 45%, \U0001F171: 46%\nRange: 12% \u2026 99%"));
    input.valueStringsA[1] = QStringLiteral("45.5%");
    EXPECT_EQ(presenter.barToolTipsForValueFormat(input)[1],
              QStringLiteral("Saturation. \U0001F170: 45.5%, \U0001F171: 46%\nRange: 12.3% \u2026 98.8%"));
}

// For the a channel the values span -20 to 20 but the bar covers -128 to 128, so both ranges are
// listed. Lightness fills its bar from 0 to 100 and needs a single line.
TEST(TSLPixelInspectorBarToolTips, SymmetricLabChannels)
{
    const TSLPixelInspectorPresenter presenter;
    Input input = rgbInput();
    input.valueFormat = TSLPixelInspectorValueFormatLab;
    input.usePerChannelRange = true;
    input.minComponents = toolTipComponents(0, -20, -10, 0);
    input.maxComponents = toolTipComponents(100, 20, 15, 1);
    input.actualMinComponents = input.minComponents;
    input.actualMaxComponents = input.maxComponents;
    input.actualValuesA = toolTipComponents(50, -5, 3, 1);
    input.actualValuesB = toolTipComponents(60, 12, -4, 1);
    input.valueStringsA = {"50.0", "-5.0", "3.0"};
    input.valueStringsB = {"60.0", "12.0", "-4.0"};
    const QStringList toolTips = presenter.barToolTipsForValueFormat(input);
    EXPECT_EQ(toolTips[0], QStringLiteral("Lightness. \U0001F170: 50.0, \U0001F171: 60.0\nRange: 0 \u2026 100.0"));
    EXPECT_EQ(toolTips[1],
              QStringLiteral("a. \U0001F170: -5.0, \U0001F171: 12.0\nValue Range: -20.0 \u2026 20.0"
                             "\nBar Range: -128.0 \u2026 128.0"));
}

// Hue is scaled by 360 and percentages by 100. For 0.50005 that is 180.018, printed as "180.0°"
// or, when forced to an integer, "180°". Near-zero values are caught before scaling: 0.0003 would
// be 0.108 degrees but reads "0°".
TEST(TSLPixelInspectorBarToolTips, ValueTexts)
{
    const TSLPixelInspectorPresenter presenter;
    const struct
    {
        double value;
        qint64 format;
        qint64 index;
        bool forceInteger;
        const char *expected;
    } rows[] = {
        {0.5, 1, 0, false, "180°"},   {0.50005, 1, 0, false, "180.0°"}, {0.50005, 2, 0, true, "180°"},
        {0.0003, 0, 0, false, "0"},   {0.0003, 1, 0, false, "0°"},      {0.0003, 2, 1, false, "0%"},
        {NAN, 0, 0, false, "\u2014"}, {-12.34, 3, 1, false, "-12.3"},   {0.25, 0, 2, false, "0.250"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(presenter.barTooltipValueStringForValue(row.value, row.format, row.index, false, row.forceInteger),
                  QString::fromUtf8(row.expected));
    }
    EXPECT_EQ(presenter.barTooltipChannelNameForValueFormat(0, 0, true), QStringLiteral("Luminance"));
    EXPECT_EQ(presenter.barTooltipChannelNameForValueFormat(2, 2, false), QStringLiteral("Lightness"));
    // An unknown format falls back to the RGB names, whereas a channel index past alpha gives an
    // empty name.
    EXPECT_EQ(presenter.barTooltipChannelNameForValueFormat(7, 0, false), QStringLiteral("Red"));
    EXPECT_EQ(presenter.barTooltipChannelNameForValueFormat(0, 4, false), QString());
}

// The line is lightened when it falls in the lower half of the bar: 1 within 0 to 4 sits at 0.25,
// while 1 within 0 to 1 sits at the very end. An empty range or a NAN position gives no override,
// so callers must test the result before using it.
TEST(TSLPixelInspectorBarToolTips, LightReferenceLineBelowHalf)
{
    const TSLPixelInspectorPresenter presenter;
    const auto light = presenter.referenceLineOverrideForMin(0, 4, 1);
    ASSERT_TRUE(light);
    EXPECT_EQ(*light, QColor::fromRgbF(1, 1, 1, 0.6));
    EXPECT_FALSE(presenter.referenceLineOverrideForMin(0, 1, 1));
    EXPECT_FALSE(presenter.referenceLineOverrideForMin(0, 0, 0));
    EXPECT_FALSE(presenter.referenceLineOverrideForMin(0, 4, NAN));
}

} // namespace
