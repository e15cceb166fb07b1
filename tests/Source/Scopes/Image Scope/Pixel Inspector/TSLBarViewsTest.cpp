/*
 * Drives the two bar widgets through their setters and checks them in two ways: by their getters,
 * for ranges, jumps and fades, and by the pixels of a grabbed image, for fills, markers and the
 * reference line. The pixel tests grab bars that were not shown, where new values apply at once,
 * so no fade can blur what they measure. Tests of fades show the bar first and then wait in the
 * event loop until it reports that it is still. The reduced-motion override is shared by the whole
 * process, so a test that sets it clears it again at its end.
 */
#include "TSLDualColorBarView.h"
#include "TSLGradientMarkerBarView.h"
#include "TSLReduceMotion.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Grabbing paints the widget without showing it. Widget coordinates match image pixels at a device
// pixel ratio of 1, which the fixed positions in the tests below rely on.
QImage rendered(QWidget &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The fill under the bar's faint top shading.
bool isFill(QRgb pixel, const QColor &fill)
{
    // A difference of 6 per channel is allowed for the shading: a green of 160 passes from 154 to
    // 166.
    const QRgb expected = fill.rgb();
    return std::abs(qRed(pixel) - qRed(expected)) <= 6 && std::abs(qGreen(pixel) - qGreen(expected)) <= 6
        && std::abs(qBlue(pixel) - qBlue(expected)) <= 6;
}

// Light appearance: the markers are black with a white edge.
bool isMarkerInk(QRgb pixel)
{
    // The alpha test matters because a fully transparent pixel also reads as 0, 0, 0 and would
    // otherwise count as black ink.
    return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40 && qAlpha(pixel) > 200;
}

TEST(TSLBarViews, DefaultsRangesAndJumps)
{
    TSLDualColorBarView bar;
    EXPECT_EQ(bar.minValue(), 0);
    EXPECT_EQ(bar.maxValue(), 1);
    EXPECT_EQ(bar.valueA(), 0);
    EXPECT_TRUE(std::isnan(bar.referenceValue()));
    EXPECT_TRUE(bar.showsMarkerA() && bar.showsMarkerB());

    // An empty range is widened by 1, so 5 to 5 becomes 5 to 6 and a value's position never
    // divides by zero here.
    bar.setRangeMinValue(5, 5);
    EXPECT_EQ(bar.minValue(), 5);
    EXPECT_EQ(bar.maxValue(), 6);

    bar.setValues(5.5, 5.25);
    EXPECT_EQ(bar.valueA(), 5.5) << "outside a window: at once";
    EXPECT_FALSE(bar.isAnimatingValues());
}

TEST(TSLBarViews, AnimatesOnlyWhenShownUnsuppressedAndMotionAllowed)
{
    TSLSetReduceMotionOverride(false);
    TSLDualColorBarView bar;
    bar.resize(120, 16);
    bar.show();
    // The fade starts from the present values. No event has run between this call and the reads
    // below, so A still reads 0 although its target is 0.8.
    bar.setValues(0.8, 0.2);
    EXPECT_TRUE(bar.isAnimatingValues());
    EXPECT_EQ(bar.valueA(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar.isAnimatingValues(); }, 2000));
    EXPECT_DOUBLE_EQ(bar.valueA(), 0.8);
    EXPECT_DOUBLE_EQ(bar.valueB(), 0.2);

    // The change is 0.0000005, half of the tolerance, so no new fade starts.
    bar.setValues(0.8000005, 0.2);
    EXPECT_FALSE(bar.isAnimatingValues()) << "within 0.000001: nothing";

    // This fade has to be running when suppression is switched on, to show that it ends at its
    // targets and does not stop halfway.
    bar.setValues(0.1, 0.9);
    ASSERT_TRUE(bar.isAnimatingValues());
    bar.setSuppressValueAnimations(true);
    EXPECT_FALSE(bar.isAnimatingValues());
    EXPECT_EQ(bar.valueA(), 0.1) << "suppressing jumps to the targets";
    bar.setValues(0.3, 0.3);
    EXPECT_EQ(bar.valueA(), 0.3);
    bar.setSuppressValueAnimations(false);

    TSLSetReduceMotionOverride(true);
    bar.setValues(0.6, 0.6);
    EXPECT_FALSE(bar.isAnimatingValues());
    EXPECT_EQ(bar.valueB(), 0.6);
    // Not-a-number stands for a missing value and has to come through unchanged, which needs isnan
    // because NaN compares unequal to itself.
    bar.setValues(NAN, 0.5);
    EXPECT_TRUE(std::isnan(bar.valueA()));
    TSLSetReduceMotionOverride(std::nullopt);
}

TEST(TSLBarViews, FillsAndMarkersWhereTheValuesPutThem)
{
    TSLDualColorBarView bar;
    bar.resize(200, 20);
    bar.setTintColor(QColor(0, 160, 0));
    bar.setValues(0.25, 0.75);
    QImage image = rendered(bar);
    // In a bar 20 high, row 3 lies in A's upper half and row 16 in B's lower half, both close to
    // the edge where that half's triangle is widest.
    const int upper = 3;
    const int lower = 16;
    // A's triangle hangs from the top at x = 50, B's stands on the bottom at x = 150.
    EXPECT_TRUE(isMarkerInk(image.pixel(50, upper)));
    EXPECT_FALSE(isMarkerInk(image.pixel(150, upper)));
    EXPECT_TRUE(isMarkerInk(image.pixel(150, lower)));
    EXPECT_FALSE(isMarkerInk(image.pixel(50, lower)));
    // Filled up to each value in its half, the tint's background beyond.
    EXPECT_TRUE(isFill(image.pixel(30, 5), bar.primaryFillColor()));
    // A's fill ends at 0.25 * 200 = 50, so x = 30 is filled and x = 100 is not. B's ends at 150,
    // so x = 120 is filled.
    EXPECT_FALSE(isFill(image.pixel(100, 5), bar.primaryFillColor()));
    EXPECT_TRUE(isFill(image.pixel(120, 14), bar.secondaryFillColor()));

    // Both values lie outside 0 to 1. Their markers stay visible at the two ends, and two
    // neighbouring columns are accepted for each.
    bar.setValues(-1, 2);
    image = rendered(bar);
    EXPECT_FALSE(isFill(image.pixel(20, 5), bar.primaryFillColor())) << "below the minimum fills nothing";
    EXPECT_TRUE(isFill(image.pixel(180, 14), bar.secondaryFillColor())) << "above the maximum fills the half";
    EXPECT_TRUE(isMarkerInk(image.pixel(1, upper)) || isMarkerInk(image.pixel(2, upper)));
    EXPECT_TRUE(isMarkerInk(image.pixel(198, lower)) || isMarkerInk(image.pixel(197, lower)));
}

TEST(TSLBarViews, ReferenceLineDrawnOrHiddenByItsInset)
{
    TSLGradientMarkerBarView bar;
    bar.resize(100, 20);
    bar.setShowsMarkerA(false);
    bar.setShowsMarkerB(false);
    // With a white gradient and both markers hidden, the reference line is the one thing that can
    // put red into the row scanned below.
    bar.setGradientColors({Qt::white, Qt::white});
    bar.setReferenceLineColorOverride(QColor(255, 0, 0));
    auto redColumns = [&] {
        const QImage image = rendered(bar);
        QList<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, 10);
            if (qRed(pixel) > 200 && qGreen(pixel) < 60)
                columns.append(x);
        }
        return columns;
    };
    bar.setReferenceValue(0.5);
    EXPECT_EQ(redColumns(), QList<int>{50});
    // On a bar 100 wide the value 0.03 lies at x = 3 and 0.97 lies 3 from the right end, both
    // nearer than the inset of 4. The value 0.06 lies at 6 and is drawn.
    bar.setReferenceLineVisibilityInset(4);
    bar.setReferenceValue(0.03);
    EXPECT_TRUE(redColumns().isEmpty()) << "3 points from the left end";
    bar.setReferenceValue(0.97);
    EXPECT_TRUE(redColumns().isEmpty()) << "3 points from the right end";
    bar.setReferenceValue(0.06);
    EXPECT_EQ(redColumns(), QList<int>{6});
}

TEST(TSLBarViews, GradientColoursAndTheirChanges)
{
    TSLGradientMarkerBarView bar;
    bar.resize(100, 20);
    bar.setShowsMarkerA(false);
    bar.setShowsMarkerB(false);
    // A single colour makes no gradient, so the green given here is not what gets drawn.
    bar.setGradientColors({Qt::green});
    const QImage image = rendered(bar);
    EXPECT_GT(qRed(image.pixel(3, 10)), qBlue(image.pixel(3, 10))) << "one colour draws red to blue";
    EXPECT_GT(qBlue(image.pixel(96, 10)), qRed(image.pixel(96, 10)));

    TSLSetReduceMotionOverride(false);
    bar.show();
    bar.setGradientColors({Qt::red, Qt::blue});
    // Fades pair the colours one to one, so a list of another length is taken over at once,
    // whether it grows or shrinks.
    bar.setGradientColors({Qt::red, Qt::green, Qt::blue});
    EXPECT_FALSE(bar.isAnimatingGradient()) << "two to three colours: at once";
    EXPECT_EQ(bar.currentColors().size(), 3);
    bar.setGradientColors({Qt::red, Qt::green});
    EXPECT_FALSE(bar.isAnimatingGradient()) << "three to two: at once";
    bar.setGradientColors({Qt::blue, Qt::green});
    EXPECT_TRUE(bar.isAnimatingGradient()) << "two to two fades";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar.isAnimatingGradient(); }, 2000));
    EXPECT_TRUE(TSLGradientMarkerBarView::gradientColorsEqual(bar.currentColors(), {Qt::blue, Qt::green}));
    // Blue differs from the present 1 by 0.0002, which counts as equal and starts no fade.
    bar.setGradientColors({QColor::fromRgbF(0, 0, 0.9998f), Qt::green});
    EXPECT_FALSE(bar.isAnimatingGradient()) << "within 0.0005: unchanged";
    TSLSetReduceMotionOverride(std::nullopt);
}

TEST(TSLBarViews, HueTakesTheShortWayRound)
{
    const QColor from = QColor::fromHsvF(0.9f, 1, 1);
    const QColor to = QColor::fromHsvF(0.1f, 1, 1);
    // From 0.9 up to 0.1 is 0.2 across the wrap at 1, against 0.8 the other way. Halfway is
    // therefore hue 0, red, where a plain average would give 0.5, cyan.
    const QColor middle = TSLGradientMarkerBarView::interpolatedColorFrom(from, to, 0.5);
    const double hue = middle.hsvHueF();
    // Rounding may leave the hue just above 0 or just below 1, so the distance to red is measured
    // both ways round.
    EXPECT_LT(std::min(hue, 1 - hue), 1e-3) << "through red, not cyan";
    EXPECT_EQ(middle.toRgb().red(), 255);
    // A quarter of the short way is 0.9 + 0.25 * 0.2 = 0.95.
    const QColor quarter = TSLGradientMarkerBarView::interpolatedHSBColorFrom(from, to, 0.25);
    EXPECT_NEAR(quarter.hsvHueF(), 0.95, 1e-3);
    EXPECT_FALSE(TSLGradientMarkerBarView::interpolatedHSBColorFrom(QColor(128, 128, 128), to, 0.5).isValid())
        << "gray is not saturated";
    // Black and white have no hue to turn through, so the general function mixes their channels
    // instead.
    const QColor linear = TSLGradientMarkerBarView::interpolatedColorFrom(QColor(0, 0, 0), QColor(255, 255, 255), 0.5);
    EXPECT_NEAR(linear.redF(), 0.5, 1e-3);
}

} // namespace
