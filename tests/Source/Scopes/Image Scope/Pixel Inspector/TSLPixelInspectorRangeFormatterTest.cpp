/*
 * Checks one formatting call that takes the sampled values, the inspector state, a value format
 * and a set of widgets, and both returns the ranges and fills the widgets. The fixture describes
 * two images, and each test alters state, input or format before running the call. The tests then
 * follow two decisions: whether the bars use integer codes or fractions, and whether they compare
 * in the native or the common space. A preference for decimals lives in the application-wide
 * defaults, so each test sets it before it runs the formatter.
 */
#include "TSLPixelInspectorRangeFormatter.h"

#include "PLUserDefaults.h"
#include "TSLColorBarsView.h"
#include "TSLInfoValueField.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelColorView.h"
#include "TSLPixelInspectorState.h"
#include "TSLPixelInspectorValueFormatter.h"

#include <QIcon>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Owns the state, the input and the real views that the formatter writes to. The pointers handed
// out by ui() are valid as long as the fixture lives.
struct RangeFormatterFixture
{
    TSLPixelInspectorState state;
    TSLRangeFormattingInput input;
    std::unique_ptr<TSLPixelAndImageInfoView> infoA = std::make_unique<TSLPixelAndImageInfoView>(QIcon());
    std::unique_ptr<TSLPixelAndImageInfoView> infoB = std::make_unique<TSLPixelAndImageInfoView>(QIcon());
    std::unique_ptr<TSLColorBarsView> bars = std::make_unique<TSLColorBarsView>();

    // Two present images of the given depths and formats, both sampled at mid-grey red.
    RangeFormatterFixture(quint64 depthA, const QString &formatA, quint64 depthB, const QString &formatB)
    {
        state.lastImagePresentA = state.lastImagePresentB = true;
        state.lastImageDepthA = depthA;
        state.lastImageDepthB = depthB;
        state.lastFormatA = formatA;
        state.lastFormatB = formatB;
        state.lastColorSpaceA = state.lastColorSpaceB = PLColorSpace::sRGB();
        state.lastNativeNameA = state.lastNativeNameB = QStringLiteral("sRGB IEC61966-2.1");
        state.lastCommonDescription = QStringLiteral("Display P3");
        state.lastImageSizeA = state.lastImageSizeB = QSizeF(4, 3);
        // Sample, range and display values are the same within each image, and A and B differ in
        // green alone, 0.25 against 0.2.
        input.sampleValuesA = input.rangeValuesA = input.displayValuesA = TSLPixelComponents{{0.5, 0.25, 0, 1}};
        input.sampleValuesB = input.rangeValuesB = input.displayValuesB = TSLPixelComponents{{0.5, 0.2, 0, 1}};
        input.hasSampleA = input.hasSampleB = true;
    }

    TSLRangeFormattingUI ui() const
    {
        // The members are filled by position, with A and B taking turns. Two swapped entries of
        // the same type would still compile and send one image's text to the other's field.
        return {infoA->coordinateField(),
                infoB->coordinateField(),
                infoA->sizeField(),
                infoB->sizeField(),
                infoA->formatField(),
                infoB->formatField(),
                infoA->colorField(),
                infoB->colorField(),
                infoA.get(),
                infoB.get(),
                infoA->valueView(),
                infoB->valueView(),
                bars.get()};
    }

    // May be called again after changing state or input; the same widgets are then rewritten,
    // which some tests rely on.
    TSLRangeFormattingResult run(qint64 valueFormat = TSLPixelInspectorValueFormatRGB)
    {
        return TSLPixelInspectorRangeFormatter::applyRangeAndValueFormattingWithInput(input, &state, valueFormat, ui());
    }
};

// Writes to the standard defaults, which outlive a single test. A test that left out this call
// would depend on whichever test ran before it.
void setPreferFloat(bool prefer)
{
    PLUserDefaults::standardUserDefaults().setObject(prefer,
                                                     TSLPixelInspectorRangeFormatter::PreferChannelValuesAsFloatKey);
}

TEST(TSLPixelInspectorRangeFormatter, EightBitPairSharesIntegerCodes)
{
    setPreferFloat(false);
    RangeFormatterFixture fixture(8, QStringLiteral("RGB 8-bit"), 8, QStringLiteral("RGB 8-bit"));
    // With 8 bits the codes run to 2^8 - 1 = 255, so A's red of 0.5 is 127.5 and shows as 128, and
    // its green of 0.25 is 63.75 and shows as 64.
    const TSLRangeFormattingResult result = fixture.run();
    EXPECT_TRUE(result.useIntegerRange);
    EXPECT_EQ(result.integerRangeMax, 255);
    EXPECT_TRUE(result.nativeMatchesBarsA);
    EXPECT_TRUE(result.nativeMatchesBarsB);
    // Format and colour space agree on both sides, so the bars can stay in the native space.
    EXPECT_FALSE(result.barsUseCommonSpace);
    EXPECT_FALSE(result.forceFloatA);
    EXPECT_EQ(fixture.bars->modeSegmentLabel(0), QStringLiteral("Native"));
    EXPECT_EQ(fixture.bars->modePrimaryDescription(), QStringLiteral("RGB 8-bit, sRGB IEC61966-2.1"));
    EXPECT_EQ(fixture.bars->modeDisplayDescription(), QStringLiteral("Display"));
    // A's colour view shows integer codes of its depth.
    EXPECT_EQ(fixture.infoA->valueView()->channelValues(), (QList<double>{128, 64, 0}));
    EXPECT_EQ(fixture.infoA->valueView()->channelLabels(), (QStringList{"R", "G", "B"}));
}

TEST(TSLPixelInspectorRangeFormatter, EightAgainstSixteenBitsUsesTheLargerScale)
{
    setPreferFloat(false);
    RangeFormatterFixture fixture(8, QStringLiteral("RGB 8-bit"), 16, QStringLiteral("RGB 16-bit"));
    const TSLRangeFormattingResult result = fixture.run();
    EXPECT_TRUE(result.useIntegerRange);
    EXPECT_EQ(result.integerRangeMax, 65535);
    // Each image keeps the range of its own depth, 255 and 65535, while the bars take the larger
    // one. That is why A's native values do not match the bars and B's do.
    EXPECT_EQ(result.rangeMaxA, 255);
    EXPECT_EQ(result.rangeMaxB, 65535);
    EXPECT_FALSE(result.nativeMatchesBarsA);
    EXPECT_TRUE(result.nativeMatchesBarsB);
    // The formats differ, so the bars compare in the common space.
    EXPECT_TRUE(result.barsUseCommonSpace);
    EXPECT_EQ(fixture.bars->modeSegmentLabel(0), QStringLiteral("Common"));
    // The description names the larger depth and the common space, not the format of either image.
    EXPECT_EQ(fixture.bars->modePrimaryDescription(), QStringLiteral("Integer 16-bit, Display P3"));
}

TEST(TSLPixelInspectorRangeFormatter, FloatImageTakesTheCombinedRange)
{
    setPreferFloat(false);
    RangeFormatterFixture fixture(32, QStringLiteral("RGBA Float (32-bit float)"), 8, QStringLiteral("RGB 8-bit"));
    // Extremes count only together with their flags, so each is set along with its values.
    fixture.state.lastHasMaxComponentsA = true;
    fixture.state.maxComponentsA = TSLPixelComponents{{1.5, 0.5, 0.5, 1}};
    fixture.state.lastHasMinComponentsA = true;
    fixture.state.minComponentsA = TSLPixelComponents{{-0.25, 0, 0, 1}};
    const TSLRangeFormattingResult result = fixture.run(TSLPixelInspectorValueFormatHSB);
    EXPECT_FALSE(result.useIntegerRange);
    // With a float image in the pair there is no integer scale, and its maximum is reported as 1.
    EXPECT_EQ(result.integerRangeMax, 1);
    // A's red alone sets both ends, -0.25 and 1.5, because B's samples lie between 0 and 0.5.
    EXPECT_DOUBLE_EQ(result.minComponent, -0.25);
    EXPECT_DOUBLE_EQ(result.maxComponent, 1.5);
    EXPECT_DOUBLE_EQ(result.rangeMin, -0.25);
    EXPECT_DOUBLE_EQ(result.rangeMax, 1.5);
    // Only the float image is forced to decimals; the 8-bit one keeps its integer display.
    EXPECT_TRUE(result.forceFloatA);
    EXPECT_FALSE(result.forceFloatB);
    EXPECT_TRUE(result.nativeMatchesBarsA);
    // B has no extremes: its own range is 0...1, which is not the bars'.
    EXPECT_FALSE(result.nativeMatchesBarsB);
    EXPECT_EQ(fixture.bars->modePrimaryDescription(), QStringLiteral("HSB, Display P3"));
}

TEST(TSLPixelInspectorRangeFormatter, PreferFloatShowsDecimalsWithoutChangingTheBars)
{
    setPreferFloat(true);
    RangeFormatterFixture fixture(8, QStringLiteral("RGB 8-bit"), 8, QStringLiteral("RGB 8-bit"));
    const TSLRangeFormattingResult result = fixture.run();
    // The preference is put back straight after the run, before any check, so that it does not
    // leak into later tests.
    setPreferFloat(false);
    // The bars still work in integer codes; the preference changes how the two images' values are
    // written, so red reads 0.5 and not 128.
    EXPECT_TRUE(result.useIntegerRange);
    EXPECT_TRUE(result.forceFloatA);
    EXPECT_TRUE(result.forceFloatB);
    EXPECT_EQ(fixture.infoA->valueView()->valueFormat(), QStringLiteral("%.3f"));
    EXPECT_DOUBLE_EQ(fixture.infoA->valueView()->channelValues().value(0), 0.5);
}

TEST(TSLPixelInspectorRangeFormatter, OtherSpacesCompareInCommon)
{
    setPreferFloat(false);
    RangeFormatterFixture fixture(8, QStringLiteral("RGB 8-bit"), 8, QStringLiteral("RGB 8-bit"));
    // The formats are the same, so the colour space alone moves the comparison to the common
    // space.
    fixture.state.lastColorSpaceB = PLColorSpace::displayP3();
    const TSLRangeFormattingResult result = fixture.run();
    EXPECT_TRUE(result.barsUseCommonSpace);
    EXPECT_EQ(fixture.bars->modeSegmentLabel(0), QStringLiteral("Common"));
    EXPECT_EQ(fixture.bars->modePrimaryDescription(), QStringLiteral("Integer 8-bit, Display P3"));
    // Once the display's space has a name, the description spells it out; without one it is plain
    // "Display", as in the 8-bit test.
    fixture.state.lastDisplayColorSpaceName = QStringLiteral("sRGB");
    fixture.run();
    EXPECT_EQ(fixture.bars->modeDisplayDescription(), QStringLiteral("Normalized RGB, sRGB"));
}

TEST(TSLPixelInspectorRangeFormatter, GridAgainstString)
{
    setPreferFloat(false);
    RangeFormatterFixture fixture(8, QStringLiteral("RGB 8-bit"), 8, QStringLiteral("RGB 8-bit"));
    // A's channels reach different maxima; B's share one range.
    fixture.state.lastHasMaxComponentsA = fixture.state.lastHasMinComponentsA = true;
    fixture.state.maxComponentsA = TSLPixelComponents{{1, 0.5, 0.25, 1}};
    fixture.state.minComponentsA = TSLPixelComponents{{0, 0, 0, 1}};
    fixture.state.lastHasMaxComponentsB = fixture.state.lastHasMinComponentsB = true;
    fixture.state.maxComponentsB = TSLPixelComponents{{1, 1, 1, 1}};
    fixture.state.minComponentsB = TSLPixelComponents{{0, 0, 0, 1}};
    fixture.run();
    EXPECT_EQ(fixture.infoA->rangeLabel()->text(), QStringLiteral("Ranges"));
    EXPECT_EQ(fixture.infoB->rangeLabel()->text(), QStringLiteral("Range"));
    ASSERT_NE(fixture.infoA->rangeGridView(), nullptr);
    // B's one string differs from A's (which has none): marked in the difference colour.
    const TSLRichText shownB = fixture.infoB->rangeField()->attributedStringValue();
    // Stops here if the text is empty, since first() must not be called on an empty list.
    ASSERT_FALSE(shownB.runs.isEmpty());
    EXPECT_EQ(shownB.runs.first().color, TSLPixelInspectorValueFormatter::differenceColor());
}

TEST(TSLPixelInspectorRangeFormatter, OnlyAOnScreen)
{
    setPreferFloat(false);
    RangeFormatterFixture fixture(8, QStringLiteral("RGB 8-bit"), 0, QString());
    fixture.state.lastImagePresentB = false;
    // Leftovers of an image no longer shown must not reach the screen: B's field has to show a
    // dash and not this name.
    fixture.state.lastNativeNameB = QStringLiteral("stale");
    fixture.input.hasSampleB = false;
    // If B's values were counted, the combined maximum would be 3 and not A's 0.5.
    fixture.input.sampleValuesB = fixture.input.rangeValuesB = TSLPixelComponents{{3, 3, 3, 3}};
    const TSLRangeFormattingResult result = fixture.run();
    // The combined ranges are A's alone.
    EXPECT_DOUBLE_EQ(result.minComponent, 0);
    EXPECT_DOUBLE_EQ(result.maxComponent, 0.5);
    // With one image there is nothing to compare, so no common space is needed.
    EXPECT_FALSE(result.barsUseCommonSpace);
    EXPECT_EQ(fixture.infoB->colorField()->attributedStringValue().string, QStringLiteral("\u2014"));
    EXPECT_TRUE(fixture.infoB->valueView()->channelValues().isEmpty());
    EXPECT_TRUE(fixture.infoB->valueView()->channelLabels().isEmpty());
    EXPECT_TRUE(fixture.infoB->valueView()->valueFormat().isEmpty());
}

TEST(TSLPixelInspectorRangeFormatter, AlphaOnEitherSideWidensBothRanges)
{
    setPreferFloat(false);
    RangeFormatterFixture fixture(8, QStringLiteral("RGB 8-bit"), 8, QStringLiteral("RGB 8-bit"));
    fixture.input.sampleValuesA = fixture.input.rangeValuesA = TSLPixelComponents{{0.5, 0.5, 0.5, 0.1}};
    fixture.input.sampleValuesB = fixture.input.rangeValuesB = TSLPixelComponents{{0.6, 0.6, 0.6, 0.05}};
    // Alpha is ignored at first: the smallest colour channel is 0.5, although the alphas are 0.1
    // and 0.05.
    EXPECT_DOUBLE_EQ(fixture.run().minComponent, 0.5);
    fixture.input.showAlpha = fixture.input.showAlphaB = true;
    // With alpha shown, B's 0.05 is the smallest value of either image and becomes the lower end.
    EXPECT_DOUBLE_EQ(fixture.run().minComponent, 0.05);
}

} // namespace
