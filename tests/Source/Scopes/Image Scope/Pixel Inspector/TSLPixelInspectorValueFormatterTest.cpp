/*
 * Fixes the exact text the pixel inspector shows for sizes, value ranges, channel values, hues and
 * hex colours. Inputs are mostly normalized components, where 1 stands for the full code of the
 * given bit depth, and the formatter chooses between integer codes and three-decimal numbers. The
 * same choice has to hold in the single range, the tooltip and the per-channel grid, so these are
 * checked with shared inputs. Missing data yields a dash. The formatter is called through static
 * functions; the one piece of shared state touched is Qt's default locale, which the size test
 * sets back to C at its end.
 */
#include "TSLPixelInspectorValueFormatter.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using Formatter = TSLPixelInspectorValueFormatter;
const QString dash = QStringLiteral("\u2014");

TSLPixelComponents formatterComponents(double r, double g, double b, double a)
{
    TSLPixelComponents c;
    c.values = {r, g, b, a};
    return c;
}

TEST(TSLPixelInspectorValueFormatter, SizesWithTheLocalesGrouping)
{
    // QLocale::setDefault acts on the whole process. The expectations below do not leave the
    // function on failure, so the final call that installs the C locale is reached and later tests
    // do not inherit German separators.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // One unusable dimension is enough for the dash, whether it is zero or negative.
    EXPECT_EQ(Formatter::sizeStringForSize(0, 100), dash);
    EXPECT_EQ(Formatter::sizeStringForSize(100, -1), dash);
    EXPECT_EQ(Formatter::sizeStringForSize(1920, 1080), QStringLiteral("1,920\u2009\u00D7\u20091,080 pixels"));
    // A fraction is kept, but a whole number gets no decimals: 12.5 beside 3.
    EXPECT_EQ(Formatter::sizeStringForSize(12.5, 3), QStringLiteral("12.5\u2009\u00D7\u20093 pixels"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Formatter::sizeStringForSize(1920, 1080), QStringLiteral("1.920\u2009\u00D7\u20091.080 pixels"));
    QLocale::setDefault(QLocale::c());
}

TEST(TSLPixelInspectorValueFormatter, RangesAsCodesOrDecimals)
{
    // Integer codes need a non-float format, a usable depth and both ends within 0 to 1; otherwise
    // both ends become decimals. The code is the value times (2^depth - 1): at 8 bits 0.5 gives
    // 127.5, shown as 128. Depths 0 and 32 fall back to decimals, as does NaN. The last row also
    // checks that -0.0001 loses its minus sign when it rounds to zero.
    const struct
    {
        const char *name;
        double min;
        double max;
        quint64 depth;
        bool isFloat;
        const char *expected;
    } rows[] = {
        {"8 bits", 0, 1, 8, false, "0\u202F\u2026\u202F255"},
        {"float", 0, 1, 8, true, "0.000\u202F\u2026\u202F1.000"},
        {"beyond 1", 0, 1.2, 8, false, "0.000\u202F\u2026\u202F1.200"},
        {"16 bits", 0, 1, 16, false, "0\u202F\u2026\u202F65535"},
        {"depth 0", 0, 1, 0, false, "0.000\u202F\u2026\u202F1.000"},
        {"32 bits", 0, 1, 32, false, "0.000\u202F\u2026\u202F1.000"},
        {"half rounds away from zero", 0.5 / 255, 0.5, 8, false, "1\u202F\u2026\u202F128"},
        {"not a number", 0, std::nan(""), 8, false, "0.000\u202F\u2026\u202Fnan"},
        {"a little below zero", -0.0001, 1.2, 8, false, "0.000\u202F\u2026\u202F1.200"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Formatter::rangeStringForMinValue(row.min, row.max, row.depth, row.isFloat),
                  QString::fromUtf8(row.expected));
    }
}

TEST(TSLPixelInspectorValueFormatter, ValueRangeOverTheColourChannels)
{
    // Green holds both extremes, 0.1 and 0.9. Alpha is wider, 0 to 1, so a range that wrongly
    // included it would read 0 to 255 instead of 26 to 230.
    const TSLPixelComponents lo = formatterComponents(0.2, 0.1, 0.3, 0);
    const TSLPixelComponents hi = formatterComponents(0.8, 0.9, 0.5, 1);
    EXPECT_EQ(Formatter::valueRangeStringForMinComponents(lo, hi, true, true, 8, false, false, true),
              QStringLiteral("26\u202F\u2026\u202F230"));
    // With both extremes flagged as absent, lo and hi are ignored and the full range 0 to 1 takes
    // their place.
    EXPECT_EQ(Formatter::valueRangeStringForMinComponents(lo, hi, false, false, 8, false, false, true),
              QStringLiteral("0\u202F\u2026\u202F255"));
    // In the gray case only the first component counts: 0.2 * 255 = 51 and 0.8 * 255 = 204,
    // although green reaches further both ways.
    EXPECT_EQ(Formatter::valueRangeStringForMinComponents(lo, hi, true, true, 8, false, true, true),
              QStringLiteral("51\u202F\u2026\u202F204"));
    EXPECT_EQ(Formatter::valueRangeStringForMinComponents(lo, hi, true, true, 8, false, false, false), dash);
    EXPECT_EQ(Formatter::rangeTooltipStringForMinComponents(lo, hi, true, true, 8, false, false, true, true),
              QStringLiteral("R: 51\u202F\u2026\u202F204\nG: 26\u202F\u2026\u202F230\nB: 77\u202F\u2026\u202F128\n"
                             "A: 0\u202F\u2026\u202F255"));
    // Only the maximum is flagged as absent, so 1 replaces it while the minimum of 0.2 is kept: 51
    // to 255. Green and blue get no line for gray.
    EXPECT_EQ(Formatter::rangeTooltipStringForMinComponents(lo, hi, true, false, 8, false, true, true, true),
              QStringLiteral("Gray: 51\u202F\u2026\u202F255\nA: 0\u202F\u2026\u202F255"));

    const auto range = Formatter::pixelValueRangeForMinComponents(lo, hi, true, false, 16, false, false, true);
    // Stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(range);
    EXPECT_TRUE(range->useIntegerRange);
    // 0.1 * 65535 is 6553.5, which rounds away from zero to 6554. The absent maximum becomes the
    // full 16-bit code.
    EXPECT_EQ(range->min, std::llround(0.1 * 65535));
    EXPECT_EQ(range->max, 65535);
    // The condition that gives a dash in the string version gives an empty optional here.
    EXPECT_FALSE(Formatter::pixelValueRangeForMinComponents(lo, hi, true, true, 8, false, false, false));
}

TEST(TSLPixelInspectorValueFormatter, SummaryOrGrid)
{
    // The colour channels all run from 0 to 1 and alpha alone starts at 0.5, so whether alpha is
    // shown decides between one summary and a grid.
    const TSLPixelComponents lo = formatterComponents(0, 0, 0, 0.5);
    const TSLPixelComponents hi = formatterComponents(1, 1, 1, 1);
    // With alpha left out, the remaining channels agree and collapse into one string. The result
    // then carries attributed text and no labels; the grid case below is the reverse.
    const auto one
        = Formatter::rangeSummaryAttributedStringForMinComponents(lo, hi, true, true, 8, false, false, false, true);
    EXPECT_FALSE(one.usesMultiple);
    EXPECT_EQ(one.string, QStringLiteral("0\u202F\u2026\u202F255"));
    ASSERT_TRUE(one.attributedString);
    EXPECT_EQ(one.attributedString->string, one.string);
    EXPECT_FALSE(one.labels);

    const auto grid
        = Formatter::rangeSummaryAttributedStringForMinComponents(lo, hi, true, true, 8, false, false, true, true);
    EXPECT_TRUE(grid.usesMultiple) << "alpha's own minimum counts";
    EXPECT_FALSE(grid.attributedString);
    EXPECT_EQ(*grid.labels, (QStringList{"R", "G", "B", "A"}));
    EXPECT_EQ(*grid.minValues, (QStringList{"0", "0", "0", "128"}));
    EXPECT_EQ(*grid.maxValues, (QStringList{"255", "255", "255", "255"}));

    // The last argument is false, which wins over the differing channels: a plain dash, without
    // attributed text.
    const auto none
        = Formatter::rangeSummaryAttributedStringForMinComponents(lo, hi, true, true, 8, false, false, true, false);
    EXPECT_EQ(none.string, dash);
    EXPECT_FALSE(none.attributedString);
}

// The channels of one grid share one notation: integer codes while all of
// them lie within the codes (a 16-bit RGB picture, as identify -verbose
// gives its channel statistics), floats for all once one leaves them.
TEST(TSLPixelInspectorValueFormatter, TheChannelsOfAGridShareOneNotation)
{
    // Each value sits close to a 16-bit code: 0.100008 * 65535 is about 6554.02 and gives 6554,
    // 0.6 * 65535 gives 39321.
    const TSLPixelComponents lo = formatterComponents(0.100008, 0.2, 0.300008, 1);
    const TSLPixelComponents hi = formatterComponents(0.900008, 0.6, 0.4, 1);
    const auto codes
        = Formatter::rangeSummaryAttributedStringForMinComponents(lo, hi, true, true, 16, false, false, false, true);
    ASSERT_TRUE(codes.usesMultiple);
    EXPECT_EQ(*codes.minValues, (QStringList{"6554", "13107", "19661"}));
    EXPECT_EQ(*codes.maxValues, (QStringList{"58982", "39321", "26214"}));

    // The notation is chosen from the unrounded value. 1.0004 exceeds 1 and turns every channel to
    // decimals, even though it is itself printed as 1.000.
    const TSLPixelComponents beyond = formatterComponents(1.0004, 0.6, 0.4, 1);
    const auto floats = Formatter::rangeSummaryAttributedStringForMinComponents(lo, beyond, true, true, 16, false,
                                                                                false, false, true);
    ASSERT_TRUE(floats.usesMultiple);
    EXPECT_EQ(*floats.minValues, (QStringList{"0.100", "0.200", "0.300"}));
    EXPECT_EQ(*floats.maxValues, (QStringList{"1.000", "0.600", "0.400"}));
    // The tooltip must follow the grid: green, 0.2 to 0.6, would fit integer codes but is written
    // in decimals because red does not fit.
    EXPECT_EQ(Formatter::rangeTooltipStringForMinComponents(lo, beyond, true, true, 16, false, false, false, true),
              QStringLiteral("R: 0.100\u202F\u2026\u202F1.000\nG: 0.200\u202F\u2026\u202F0.600\n"
                             "B: 0.300\u202F\u2026\u202F0.400"));
}

TEST(TSLPixelInspectorValueFormatter, ChannelStrings)
{
    // A tiny negative prints as 0.000 without a sign, and 1.25 is shown unclamped. Label and value
    // are joined by a no-break space, channels by two ordinary spaces.
    const PLColor linear = PLColor::rgb(PLColorSpace::extendedLinearSRGB(), 0.5, -0.0002, 1.25, 0.5);
    EXPECT_EQ(Formatter::rgbaFloatStringForColor(linear, true),
              QStringLiteral("R\u00A00.500  G\u00A00.000  B\u00A01.250  A\u00A00.500"));
    EXPECT_EQ(Formatter::rgbaNativeStringForColor(linear, false, 8, false),
              QStringLiteral("R\u00A00.500  G\u00A00.000  B\u00A01.250"))
        << "beyond 1: decimals";
    const PLColor inside = PLColor::rgb(PLColorSpace::extendedLinearSRGB(), 0.5, 0.25, 1, 1);
    EXPECT_EQ(Formatter::rgbaNativeStringForColor(inside, true, 8, false),
              QStringLiteral("R\u00A0128  G\u00A064  B\u00A0255  A\u00A0255"));
    // The 8-bit string puts an ordinary space after the label, unlike the two functions above.
    EXPECT_EQ(Formatter::rgba8StringForColor(inside, false), QStringLiteral("R 128  G 64  B 255"));
    EXPECT_EQ(Formatter::grayNativeStringForColor(PLColor::gray(0.5, 1), true, 16, false),
              QStringLiteral("Gray\u00A032768  A\u00A065535"));
    // The float flag overrides the depth of 16, so 0.5 is not turned into 32768.
    EXPECT_EQ(Formatter::grayNativeStringForColor(PLColor::gray(0.5, 1), false, 16, true),
              QStringLiteral("Gray\u00A00.500"));
    // A default-constructed color has nothing to show, and each function must answer with the dash
    // alone, without labels.
    for (const QString &text :
         {Formatter::rgba8StringForColor(PLColor(), true), Formatter::rgbaFloatStringForColor(PLColor(), true),
          Formatter::rgbaNativeStringForColor(PLColor(), true, 8, false),
          Formatter::grayNativeStringForColor(PLColor(), true, 8, false),
          Formatter::hexStringForColor(PLColor(), PLColorSpace(), true).string})
        EXPECT_EQ(text, dash);

    EXPECT_EQ(Formatter::nativeComponentStringForValue(-0.0002, 0, false), QStringLiteral("0.000"));
    EXPECT_EQ(Formatter::nativeComponentStringForValue(0.5, 8, false), QStringLiteral("128"));
    // A value above 1 but within the depth's codes is taken as a code already: 200 stays 200
    // instead of being multiplied by 255. 300 exceeds 255 and so appears as a decimal.
    EXPECT_EQ(Formatter::nativeComponentStringForValue(200, 8, false), QStringLiteral("200"));
    EXPECT_EQ(Formatter::nativeComponentStringForValue(300, 8, false), QStringLiteral("300.000"));
    EXPECT_EQ(Formatter::normalizedComponentStringForValue(127.5, true), QStringLiteral("128"));
    // Hue is a fraction of a full turn and wraps: -0.25 becomes 0.75, or 270 degrees, and 1.0
    // comes back to 0.
    EXPECT_EQ(Formatter::hueStringForValue(-0.25), QStringLiteral("270.0"));
    EXPECT_EQ(Formatter::hueStringForValue(1.0), QStringLiteral("0.0"));
    // For gray with alpha, green and blue are dropped: 0.5 gives 128 and alpha 0.2 gives 51.
    EXPECT_EQ(Formatter::pixelValuesForComponents(formatterComponents(0.5, 0.25, 1, 0.2), true, true, true, 8),
              (QList<double>{128, 51}));
}

TEST(TSLPixelInspectorValueFormatter, HexValuesInSRGB)
{
    const PLColor half = PLColor::rgb(PLColorSpace::sRGB(), 0.5, 0.5, 0.5);
    const auto halfHex = Formatter::hexStringForColor(half, PLColorSpace(), false);
    EXPECT_EQ(halfHex.string, QStringLiteral("#808080")) << "127.5 rounds to the even 128";
    EXPECT_EQ(halfHex.indicator, TSLHexValueIndicatorNone);
    EXPECT_TRUE(halfHex.info.isNull());

    // This color lies inside sRGB, so conversion alone is reported. The nine characters are the
    // hash sign and four pairs of digits, alpha included.
    const PLColor p3Inside = PLColor::rgb(PLColorSpace::displayP3(), 0.5, 0.4, 0.3);
    const auto converted = Formatter::hexStringForColor(p3Inside, PLColorSpace(), true);
    EXPECT_EQ(converted.indicator, TSLHexValueIndicatorConverted);
    EXPECT_EQ(converted.info,
              QStringLiteral("Hex values are shown in sRGB for comparison. This color was converted "
                             "from its native color space without clamping."));
    EXPECT_EQ(converted.string.size(), 9);

    // Pure Display P3 red falls outside sRGB. The message quotes the components before clamping,
    // so they must be kept until the text has been built.
    const PLColor p3Red = PLColor::rgb(PLColorSpace::displayP3(), 1, 0, 0);
    const auto clamped = Formatter::hexStringForColor(p3Red, PLColorSpace::displayP3(), false);
    EXPECT_EQ(clamped.indicator, TSLHexValueIndicatorClamped);
    EXPECT_EQ(clamped.info,
              QStringLiteral("Hex values are shown in sRGB for comparison. This color is outside the "
                             "sRGB gamut (R 1.093, G -0.227, B -0.150), so it was mapped into sRGB for "
                             "display."));
    // Scaled by 1.093 before clamping: red stays full, the rest clamp to 0.
    EXPECT_EQ(clamped.string, QStringLiteral("#FF0000"));

    // Only alpha is out of range, by 0.01, which is more than one 8-bit step (1/255, about
    // 0.0039). That is enough for the clamped indicator, while the color digits stay exact: 0.2 *
    // 255 = 51 = 0x33.
    const PLColor brightAlpha = PLColor::rgb(PLColorSpace::sRGB(), 0.2, 0.4, 0.6, 1.01);
    const auto alphaOnly = Formatter::hexStringForColor(brightAlpha, PLColorSpace(), true);
    EXPECT_EQ(alphaOnly.indicator, TSLHexValueIndicatorClamped);
    EXPECT_TRUE(alphaOnly.info.contains(QStringLiteral("(RGB)")));
    EXPECT_EQ(alphaOnly.string, QStringLiteral("#336699FF"));
    EXPECT_EQ(alphaOnly.components, (std::array<quint8, 4>{0x33, 0x66, 0x99, 0xFF}));

    // The excess of 0.003 is less than 1/255, so it is tolerated and no indicator appears.
    const PLColor justOver = PLColor::rgb(PLColorSpace::extendedSRGB(), 1.003, 0.5, 0.5);
    EXPECT_EQ(Formatter::hexStringForColor(justOver, PLColorSpace(), false).indicator, TSLHexValueIndicatorNone)
        << "within one 8-bit step";
}

TEST(TSLPixelInspectorValueFormatter, DifferencesAndFormats)
{
    EXPECT_FALSE(Formatter::stringsDifferBetween(QString(), QString()));
    // Null and empty strings count as different here, although QString's own == treats them as
    // equal.
    EXPECT_TRUE(Formatter::stringsDifferBetween(QString(), QStringLiteral("")));
    EXPECT_TRUE(Formatter::stringsDifferBetween(QStringLiteral("1"), QStringLiteral("2")));
    EXPECT_FALSE(Formatter::stringsDifferBetween(QStringLiteral("1"), QStringLiteral("1")));

    // The result follows the length of the first list. An entry without a counterpart is marked as
    // a difference, so the shorter second list must not be indexed past its end.
    const auto marked
        = Formatter::rangeValueAttributedStringsForValues({"0", "255", "9"}, {"0", "254"}, Qt::AlignRight);
    ASSERT_EQ(marked.size(), 3);
    EXPECT_EQ(marked[0].runs[0].color, Formatter::labelColor());
    EXPECT_EQ(marked[1].runs[0].color, Formatter::differenceColor());
    EXPECT_EQ(marked[2].runs[0].color, Formatter::differenceColor()) << "beyond the other list";
    EXPECT_EQ(marked[0].alignment, Qt::AlignRight);

    // No value still produces styled text: the dash takes the requested bold weight.
    const auto bold = Formatter::attributedInfoStringForField(std::nullopt, Qt::AlignLeft, QString(), true, true);
    EXPECT_EQ(bold.string, dash);
    EXPECT_EQ(bold.runs[0].font.weight(), QFont::Bold);
    EXPECT_EQ(bold.runs[0].font.pointSizeF(), 11);

    // The note in parentheses moves to a line of its own and is reworded from "as" to "in".
    EXPECT_EQ(Formatter::formatDisplayString(QStringLiteral("CMYK 8-bit (rendered as RGB)")),
              QStringLiteral("CMYK 8-bit\n(Rendered in RGB)"));
    EXPECT_EQ(Formatter::formatDisplayString(QString()), dash);
    EXPECT_TRUE(Formatter::formatIsFloat(QStringLiteral("RGBA Half (16-bit float)")));
    EXPECT_FALSE(Formatter::formatIsFloat(QStringLiteral("RGBA 8-bit")));
    // The search for a bit depth ignores case.
    EXPECT_TRUE(Formatter::formatHasBitDepth(QStringLiteral("RGBA 8-BIT")));
}

} // namespace
