/*
 * Pins how colours, shadows and rectangle edges turn into text or dictionaries and back. Rows of
 * sample input go straight through the static parsers or through a transformer, and the result is
 * compared with exact text or component values. The shadow conversion leans on the HSBA text for
 * its colour, so a change in that format shows up in both places. Input that can't be converted
 * yields an invalid QVariant, except for edges, where a PLError travels inside the variant. The
 * tests share no state and can run in any order.
 */
#include "PLError.h"
#include "PLShadow.h"
#include "TSColorToRGBAStringValueTransformer.h"
#include "TSLColorToHSBAStringValueTransformer.h"
#include "TSRGBAStringParser.h"
#include "TSRectEdgeToStringValueTransformer.h"
#include "TSShadowToDictionaryValueTransformer.h"

#include <QColor>

#include "ColourTextRows.h"

#include <gtest/gtest.h>

namespace {

TEST(ThemeValueTextsTest, WholeNumbersRoundHalvesToEven)
{
    // The .5 values are exact in binary, so they are true ties and go to the even neighbour: 0.5
    // gives 0 and 2.5 gives 2, where rounding halves up would give 1 and 3. The last two rows are
    // no ties and go to the nearest number.
    const std::pair<double, const char *> rows[]
        = {{0.5, "0"}, {1.5, "2"}, {2.5, "2"}, {12.5, "12"}, {99.5, "100"}, {0.49, "0"}, {359.6, "360"}};
    for (const auto &[value, text] : rows) {
        SCOPED_TRACE(value);
        EXPECT_EQ(TSLColorToHSBAStringValueTransformer::wholeNumber(value), QString::fromLatin1(text));
    }
}

TEST(ThemeValueTextsTest, HueBeyondTheCircleAndAbsentColours)
{
    double components[4];
    // Hue is limited to one full turn, not wrapped: 720 degrees comes out as 1.0, where wrapping
    // would give 0. The ASSERT stops the test on a failed read, because the array has no initial
    // values to compare.
    ASSERT_TRUE(TSLColorToHSBAStringValueTransformer::parseString(QStringLiteral("hsba(720, 10, 10)"), components, 4));
    EXPECT_EQ(components[0], 1.0);
    EXPECT_FALSE(TSLColorToHSBAStringValueTransformer::parseString(QString(), components, 4));
    // An invalid QColor is the model's "no colour": nothing is written for it.
    EXPECT_FALSE(TSLColorToHSBAStringValueTransformer().transformedValue(QColor()).isValid());
}

TEST(ThemeValueTextsTest, RGBATextReading)
{
    // The numbers are red, green, blue and alpha as fractions, so 51 becomes 51 / 255 = 0.2. A
    // missing alpha means 1, and values out of range are clamped: 300 to 1, -4 to 0 and an alpha
    // of 7 to 1. The kind of bracket doesn't matter, but fewer than three numbers fail.
    expectColourTexts<TSRGBAStringParser>({
        {"(255, 0, 51, 0.5)", true, 1, 0, 0.2, 0.5},
        {"{255, 0, 51, 0.5}", true, 1, 0, 0.2, 0.5},
        {"[255, 0, 51, 0.5]", true, 1, 0, 0.2, 0.5},
        {"255 0 51 0.5", true, 1, 0, 0.2, 0.5},
        {"(255, 0, 51)", true, 1, 0, 0.2, 1},
        {"(300, -4, 51, 7)", true, 1, 0, 0.2, 1},
        // A decimal point ends an integer: in blue the digits after it are the alpha.
        {"(255, 0, 51.25)", true, 1, 0, 0.2, 0.25},
        {"(25.5, 0, 51)", false, 0, 0, 0, 0},
        {"(255, 0.5, 51)", false, 0, 0, 0, 0},
        {"(255, 0)", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    });
}

TEST(ThemeValueTextsTest, RGBATextWritingTruncates)
{
    const TSColorToRGBAStringValueTransformer transformer;
    // Channels are cut off, not rounded: 254.99 is written as 254 and 0.5 * 255 = 127.5 as 127,
    // where rounding would give 255 and 128. QColor stores channels more finely than 8 bits, so
    // these fractions do reach the transformer.
    const std::pair<QColor, const char *> rows[] = {
        {QColor(255, 0, 0), "(255, 0, 0, 1.00)"},
        {QColor::fromRgbF(254.99f / 255.0f, 0.5f, 0.0f, 0.333f), "(254, 127, 0, 0.33)"},
        {QColor(10, 20, 30, 0), "(10, 20, 30, 0.00)"},
    };
    for (const auto &[color, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(transformer.transformedValue(color).toString(), QString::fromLatin1(text));
    }
    EXPECT_FALSE(transformer.transformedValue(QColor()).isValid());
    EXPECT_EQ(transformer.reverseTransformedValue(QStringLiteral("(255, 0, 0, 1.00)")).value<QColor>(),
              QColor(255, 0, 0));
    // A fraction in red makes the whole text unreadable, and the answer is an invalid variant, not
    // some fallback colour.
    EXPECT_FALSE(transformer.reverseTransformedValue(QStringLiteral("(1.5, 0, 0)")).isValid());
}

TEST(ThemeValueTextsTest, ShadowDictionaryBothWays)
{
    const TSShadowToDictionaryValueTransformer transformer;
    const PLShadow shadow{QColor::fromHsvF(0, 0, 1, 0.5f), QSizeF(0, -1), 2.5};
    const QVariantMap written = transformer.transformedValue(QVariant::fromValue(shadow)).toMap();
    // Colour and offset are stored as text, while the blur radius stays a number. White at half
    // alpha has saturation 0 and brightness 1, hence 0, 0, 100, 50.
    EXPECT_EQ(
        written,
        (QVariantMap{{"shadowColor", "hsba(0, 0, 100, 50)"}, {"shadowOffset", "{0, -1}"}, {"shadowBlurRadius", 2.5}}));
    const auto read = transformer.reverseTransformedValue(written).value<PLShadow>();
    EXPECT_EQ(read.shadowOffset, QSizeF(0, -1));
    EXPECT_EQ(read.shadowBlurRadius, 2.5);
    // The colours are compared through their text because QColor equality also covers the colour
    // model and the fine channel values.
    EXPECT_EQ(TSLColorToHSBAStringValueTransformer::HSBAStringFromColor(read.shadowColor),
              QStringLiteral("hsba(0, 0, 100, 50)"));

    // Missing entries: no colour, no offset, no blur.
    const auto empty = transformer.reverseTransformedValue(QVariantMap{{"shadowOffset", "{1.5, 2}"}}).value<PLShadow>();
    EXPECT_FALSE(empty.shadowColor.isValid());
    EXPECT_EQ(empty.shadowOffset, QSizeF(1.5, 2));
    EXPECT_EQ(empty.shadowBlurRadius, 0);
    EXPECT_FALSE(transformer.transformedValue(QVariant()).isValid());
    EXPECT_FALSE(transformer.reverseTransformedValue(QStringLiteral("{0, -1}")).isValid());
}

TEST(ThemeValueTextsTest, EdgeNames)
{
    const TSRectEdgeToStringValueTransformer transformer;
    const std::pair<int, const char *> rows[] = {{0, "minX"}, {1, "minY"}, {2, "maxX"}, {3, "maxY"}};
    for (const auto &[edge, name] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(transformer.transformedValue(edge).toString(), QString::fromLatin1(name));
        EXPECT_EQ(transformer.reverseTransformedValue(QString::fromLatin1(name)).toInt(), edge);
    }
    // Surrounding white space is ignored when a name is matched, but letter case is not, as the
    // last check of this test shows.
    EXPECT_EQ(transformer.reverseTransformedValue(QStringLiteral("  maxY\n")).toInt(), 3);

    const std::pair<QVariant, const char *> faults[] = {
        {4, "Unknown rect squareComponent: 4"},
        {-1, "Unknown rect squareComponent: -1"},
    };
    for (const auto &[edge, message] : faults) {
        const QVariant result = transformer.transformedValue(edge);
        // The type is asserted first, since value<PLError>() on a variant of another type could
        // hand back a default error and hide the real cause.
        ASSERT_EQ(result.metaType(), QMetaType::fromType<PLError>());
        EXPECT_EQ(result.value<PLError>().localizedDescription(), QString::fromLatin1(message));
    }
    // The message quotes the text untrimmed, so two spaces follow the colon.
    const QVariant capital = transformer.reverseTransformedValue(QStringLiteral(" MinX"));
    ASSERT_EQ(capital.metaType(), QMetaType::fromType<PLError>());
    EXPECT_EQ(capital.value<PLError>().localizedDescription(), QStringLiteral("Unknown rect squareComponent:  MinX"));
}

} // namespace
