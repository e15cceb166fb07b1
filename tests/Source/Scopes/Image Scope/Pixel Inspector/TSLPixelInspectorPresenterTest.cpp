/*
 * Checks how a presenter turns stored inspector state into what its colour bars, swatches and hex
 * fields show. Most tests write colours, image extremes or a delta straight into the shared state,
 * ask the presenter to render it, and then read labels, tooltips and ranges back from real views.
 * Two tests pass an update object instead, which the presenter first copies into the state with
 * placeholders for what is missing. The value format has to be chosen before rendering, since it
 * decides the labels and scales.
 */
#include "TSLPixelInspectorPresenter.h"

#include "TSLColorBarsView.h"
#include "TSLHexValueView.h"
#include "TSLImagePixelInspectorUpdates.h"
#include "TSLPixelInspectorState.h"
#include "TSLSwatchAndHexView.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

PLColor presenterTestLinear(double r, double g, double b)
{
    return PLColor::rgb(PLColorSpace::extendedLinearSRGB(), r, g, b);
}

// Holds one presenter with its state and views. The state is declared before the presenter because
// the presenter is constructed from it. The views stay owned by the fixture and the presenter gets
// bare pointers, so it must not delete them. They contain QLabel widgets, which need a running
// QApplication before they can be created.
struct PresenterFixture
{
    std::shared_ptr<TSLPixelInspectorState> state = std::make_shared<TSLPixelInspectorState>();
    TSLPixelInspectorPresenter presenter{state};
    std::unique_ptr<TSLColorBarsView> bars = std::make_unique<TSLColorBarsView>();
    std::unique_ptr<TSLSwatchAndHexView> swatches = std::make_unique<TSLSwatchAndHexView>(42);

    PresenterFixture()
    {
        // With -1 no format counts as applied yet, so the first render sees a change of format and
        // sets up the bar labels.
        state->lastAppliedValueFormat = -1;
        presenter.setColorBarsView(bars.get());
        presenter.setSwatchAndHexView(swatches.get());
    }

    // Stores the same colour as the native and the common sample, so a test gives the same input
    // whichever space the bars use. Nothing is drawn until applyStoredUpdate() is called.
    void sample(const PLColor &a, const PLColor &b)
    {
        state->lastSampleAColor = state->lastCommonSampleAColor = a;
        state->lastSampleBColor = state->lastCommonSampleBColor = b;
        state->lastSampleAStatus = state->lastSampleBStatus = QStringLiteral("Color");
    }
};

TEST(TSLPixelInspectorPresenter, StaticUpdateKeepsOrNamesTheNativeSpace)
{
    auto state = std::make_shared<TSLPixelInspectorState>();
    // No views are attached, so the update has to work on the state alone.
    TSLPixelInspectorPresenter presenter(state);
    state->lastNativeNameA = QStringLiteral("earlier A");
    state->lastNativeNameB = QStringLiteral("earlier B");
    // Image A stays absent, and B is marked present without being given a name.
    TSLImagePixelInspectorStaticUpdate update;
    update.imagePresentB = true;
    presenter.applyStaticUpdate(update);
    // An absent image keeps the name shown before; a present one without a name is "Native".
    EXPECT_EQ(state->lastNativeNameA, QStringLiteral("earlier A"));
    EXPECT_EQ(state->lastNativeNameB, QStringLiteral("Native"));
    EXPECT_EQ(state->lastFormatA, QStringLiteral("\u2014"));
    EXPECT_EQ(state->lastCommonDescription, QStringLiteral("Common"));
}

TEST(TSLPixelInspectorPresenter, SampleUpdateWithoutColoursShowsNoSample)
{
    PresenterFixture fixture;
    // Real colours are stored first, so that the empty update has something to clear.
    fixture.sample(presenterTestLinear(0.2, 0.2, 0.2), presenterTestLinear(0.3, 0.3, 0.3));
    fixture.presenter.applySampleUpdate(TSLImagePixelInspectorSampleUpdate());
    EXPECT_TRUE(fixture.state->lastSampleAColor.isNull());
    EXPECT_EQ(fixture.state->lastSampleAStatus, QStringLiteral("\u2014"));
    EXPECT_EQ(fixture.state->lastCoordinatesText, QStringLiteral("Coordinates: \u2014"));
    EXPECT_EQ(fixture.swatches->hexValueViewA()->shownValue().string, QStringLiteral("\u2014"));
    // QList::value() returns an empty value for a missing index, so this holds whether the list is
    // empty or its first entry is blank.
    EXPECT_TRUE(fixture.bars->nativeSet().valueStringsA.value(0).isEmpty());
    EXPECT_EQ(fixture.bars->nativeSet().deltaText, QStringLiteral("\u2014"));
}

TEST(TSLPixelInspectorPresenter, FirstRenderConfiguresTheFormatSecondDoesNot)
{
    PresenterFixture fixture;
    fixture.presenter.setValueFormat(TSLPixelInspectorValueFormatHSB);
    fixture.sample(presenterTestLinear(0.5, 0.1, 0.1), presenterTestLinear(0.4, 0.1, 0.1));
    fixture.presenter.applyStoredUpdate();
    EXPECT_EQ(fixture.state->lastAppliedValueFormat, TSLPixelInspectorValueFormatHSB);
    EXPECT_EQ(fixture.bars->barLabel(0)->text(), QStringLiteral("H"));
    EXPECT_EQ(fixture.bars->barLabel(2)->text(), QStringLiteral("B"));
    // Only a change of format sets the labels again.
    fixture.bars->barLabel(0)->setText(QStringLiteral("x"));
    fixture.presenter.applyStoredUpdate();
    EXPECT_EQ(fixture.bars->barLabel(0)->text(), QStringLiteral("x"));
    // A real change of format sets the labels again, which replaces the "x" written by hand.
    fixture.presenter.setValueFormat(TSLPixelInspectorValueFormatLab);
    fixture.presenter.applyStoredUpdate();
    EXPECT_EQ(fixture.bars->barLabel(0)->text(), QStringLiteral("L"));
}

TEST(TSLPixelInspectorPresenter, RGBLogModesFollowTheLargestValue)
{
    // No format is set, so the default RGB applies. The other channels stay at 0.2 or below, which
    // leaves A's red to pick the scale: linear at 1.5, one logarithm at 2.0, two at 5.0.
    const struct
    {
        double value;
        TSLLogScaleMode mode;
    } rows[] = {{1.5, TSLLogScaleModeLinear}, {2.0, TSLLogScaleModeLog}, {5.0, TSLLogScaleModeDoubleLog}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value);
        // Each row gets its own fixture, so no scale or label carries over from the row before.
        PresenterFixture fixture;
        fixture.sample(presenterTestLinear(row.value, 0.2, 0.2), presenterTestLinear(0.1, 0.2, 0.2));
        fixture.presenter.applyStoredUpdate();
        EXPECT_EQ(fixture.bars->nativeSet().logScaleMode, row.mode);
        const QString tip = fixture.bars->nativeSet().barToolTips.value(0);
        EXPECT_EQ(tip.contains(QStringLiteral("(Log)")), row.mode == TSLLogScaleModeLog) << tip.toStdString();
        EXPECT_EQ(tip.contains(QStringLiteral("(Log\u00B2)")), row.mode == TSLLogScaleModeDoubleLog);
    }
}

TEST(TSLPixelInspectorPresenter, HSBBrightnessRangeFromExtremes)
{
    // Both maxima put the brightness on a log scale, but only 3.5 gives the reference line a
    // colour of its own; at 2.0 the colour stays invalid.
    const struct
    {
        double maximum;
        bool lightReferenceLine;
    } rows[] = {{3.5, true}, {2.0, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.maximum);
        PresenterFixture fixture;
        fixture.presenter.setValueFormat(TSLPixelInspectorValueFormatHSB);
        fixture.sample(presenterTestLinear(0.5, 0.5, 0.5), presenterTestLinear(0.4, 0.4, 0.4));
        // The maximum is paired with a flag that says it is known. The samples reach just 0.5, so
        // a range up to 3.5 or 2.0 can come from the image's extremes alone.
        fixture.state->lastHasMaxComponentsA = true;
        fixture.state->maxComponentsA = TSLPixelComponents{{row.maximum, row.maximum, row.maximum, 1}};
        // Extremes of an image in linear light are linear values already.
        fixture.state->lastColorSpaceA = PLColorSpace::extendedLinearSRGB();
        fixture.presenter.applyStoredUpdate();
        const TSLColorBarsDataSet &set = fixture.bars->nativeSet();
        // Channel 2 is drawn on the log scale: 0...log10(1 + max), the reference at log10(2).
        EXPECT_NEAR(set.maxComponents.values[2], std::log10(1 + row.maximum), 1e-12);
        // The reference marks brightness 1, drawn at log10(1 + 1) = 0.301. The scale ends at
        // log10(4.5) = 0.653 in the first row and at log10(3) = 0.477 in the second.
        EXPECT_NEAR(set.referenceValues.values[2], std::log10(2.0), 1e-12);
        EXPECT_EQ(set.referenceLineColors.value(2).isValid(), row.lightReferenceLine);
        EXPECT_TRUE(set.barToolTips.value(2).contains(QStringLiteral("(Log)")));
    }
}

TEST(TSLPixelInspectorPresenter, LabExtentsChooseTheScaleOfA)
{
    // Linear red 52.5 reaches a of about 300 (one log); 500 about 636 (two).
    const struct
    {
        double red;
        // Null marks the row that expects no log scale: linear red 1 has an a of about 80, inside
        // the usual 128.
        const char *suffix;
    } rows[] = {{52.5, "(Log)"}, {500, "(Log\u00B2)"}, {1, nullptr}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.red);
        PresenterFixture fixture;
        fixture.presenter.setValueFormat(TSLPixelInspectorValueFormatLab);
        fixture.sample(presenterTestLinear(0.5, 0.2, 0.2), presenterTestLinear(0.4, 0.2, 0.2));
        fixture.state->lastHasMaxComponentsA = true;
        fixture.state->maxComponentsA = TSLPixelComponents{{row.red, 0, 0, 1}};
        // Extremes of an image in linear light are linear values already.
        fixture.state->lastColorSpaceA = PLColorSpace::extendedLinearSRGB();
        fixture.presenter.applyStoredUpdate();
        // Bar 1 is a. Where no scale is expected, the search text "(Log" is left open so that it
        // rules out both the single and the double logarithm.
        const QString tip = fixture.bars->nativeSet().barToolTips.value(1);
        if (row.suffix) {
            EXPECT_TRUE(tip.contains(QString::fromUtf8(row.suffix))) << tip.toStdString();
        } else {
            // Ordinary images: L 0...100, a and b -128...128, no log scale.
            EXPECT_FALSE(tip.contains(QStringLiteral("(Log")));
            EXPECT_DOUBLE_EQ(fixture.bars->nativeSet().maxComponents.values[0], 100);
            EXPECT_DOUBLE_EQ(fixture.bars->nativeSet().minComponents.values[1], -128);
            EXPECT_DOUBLE_EQ(fixture.bars->nativeSet().maxComponents.values[2], 128);
        }
    }
}

TEST(TSLPixelInspectorPresenter, HexDifferenceKinds)
{
    const auto bytes = [](quint8 red) { return std::array<quint8, 4>{red, 0, 0, 255}; };
    // Hex 64 is 100, 6E is 110 and 6F is 111, so a gap of 10 is still small and 11 is large. The
    // last row has the same gap of 11 in its bytes, but one text is a status, and that alone must
    // suppress the difference.
    const struct
    {
        const char *name;
        QString hexA;
        quint8 redA;
        QString hexB;
        quint8 redB;
        qint64 expected;
    } rows[] = {
        {"equal", "#640000", 100, "#640000", 100, TSLComponentDifferenceNone},
        {"10 apart", "#640000", 100, "#6E0000", 110, TSLComponentDifferenceSmall},
        {"11 apart", "#640000", 100, "#6F0000", 111, TSLComponentDifferenceLarge},
        {"a status is no hex value", "#640000", 100, "Transparent", 111, TSLComponentDifferenceNone},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<qint64> kinds = TSLPixelInspectorPresenter::hexComponentDifferences(
            row.hexA, bytes(row.redA), false, row.hexB, bytes(row.redB), false);
        EXPECT_EQ(kinds.value(0), row.expected);
        // Slot 3 is alpha, which is 255 on both sides.
        EXPECT_EQ(kinds.value(3), TSLComponentDifferenceNone);
    }
}

TEST(TSLPixelInspectorPresenter, IdenticalSamplesShowNoDifference)
{
    PresenterFixture fixture;
    const PLColor grey = PLColor::rgb(PLColorSpace::sRGB(), 0.5, 0.25, 0.75);
    fixture.sample(grey, grey);
    // The delta is shown only when its flag is set; with it, a value of 0 reads "0.000" and not
    // the dash used when there is no sample.
    fixture.state->lastHasDeltaValue = true;
    fixture.state->lastDeltaValue = 0;
    fixture.state->lastDeltaMaxValue = 1;
    fixture.presenter.applyStoredUpdate();
    EXPECT_EQ(fixture.bars->nativeSet().deltaText, QStringLiteral("0.000"));
    EXPECT_EQ(fixture.swatches->hexValueViewA()->shownValue().string,
              fixture.swatches->hexValueViewB()->shownValue().string);
    EXPECT_EQ(fixture.bars->nativeSet().valueStringsA, fixture.bars->nativeSet().valueStringsB);
}

} // namespace
