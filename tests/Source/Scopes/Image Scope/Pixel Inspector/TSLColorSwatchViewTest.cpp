/*
 * Checks the colour patch in three respects: what is painted, when a change of colour fades, and
 * how two colours are mixed. The painting test counts the distinct colours inside a grabbed image,
 * where two mean that the checkerboard shows and one means that it is covered. The fade test
 * compares a patch that was not shown with one that was, and waits in the event loop for a fade to
 * end. It uses the process-wide reduced-motion override and clears it at the end.
 */
#include "TSLColorSwatchView.h"
#include "TSLReduceMotion.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// The distinct colours inside the patch, away from its rounded corners and border.
std::set<QRgb> innerColors(TSLColorSwatchView &view)
{
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    std::set<QRgb> colors;
    // Leaving out a corner radius on all four sides avoids blended edge pixels, which would add
    // colours to the count. The view has to be larger than two radii, or the set stays empty.
    const int inset = int(TSLColorSwatchView::CornerRadius);
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            colors.insert(image.pixel(x, y));
    return colors;
}

TEST(TSLColorSwatchView, CheckerboardShowsOnlyThroughTranslucentColours)
{
    TSLColorSwatchView view;
    view.resize(80, 60);
    view.setColor(PLColor::rgb(PLColorSpace::sRGB(), 1, 0, 0, 0.5));
    EXPECT_EQ(innerColors(view).size(), 2u) << "two blends of red over the checkerboard's squares";
    // An alpha of 0.9995 is treated as opaque, so the patch is pure red with no trace of the
    // squares.
    view.setColor(PLColor::rgb(PLColorSpace::sRGB(), 1, 0, 0, 0.9995));
    const std::set<QRgb> opaque = innerColors(view);
    ASSERT_EQ(opaque.size(), 1u);
    EXPECT_EQ(*opaque.begin(), qRgb(255, 0, 0));
    view.setColor(PLColor());
    EXPECT_EQ(innerColors(view).size(), 2u) << "the pattern alone";
    // The pattern is a brush and can be replaced. With no colour set, the solid blue one is all
    // that shows.
    view.setBackgroundPatternColor(QBrush(Qt::blue));
    EXPECT_EQ(innerColors(view), (std::set<QRgb>{qRgb(0, 0, 255)}));
}

TEST(TSLColorSwatchView, FadesOnlyInAWindowWithoutReducedMotion)
{
    const PLColor red = PLColor::rgb(PLColorSpace::sRGB(), 1, 0, 0);
    const PLColor blue = PLColor::rgb(PLColorSpace::sRGB(), 0, 0, 1);
    TSLSetReduceMotionOverride(false);
    {
        TSLColorSwatchView hidden;
        hidden.setColor(red);
        EXPECT_EQ(hidden.displayColor(), red) << "outside a window: at once";
        EXPECT_FALSE(hidden.isAnimating());
    }
    TSLColorSwatchView view;
    view.resize(40, 40);
    view.show();
    view.setColor(red);
    EXPECT_TRUE(view.isAnimating()) << "the first colour fades from itself";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, 2000));
    EXPECT_NEAR(view.displayColor().convertedTo(PLColorSpace::sRGB())->red(), 1, 1e-9);
    // This fade is still running when the same blue is set again below, so the second call must
    // neither end it nor count as a new colour.
    view.setColor(blue);
    ASSERT_TRUE(view.isAnimating());
    view.setColor(blue);
    EXPECT_TRUE(view.isAnimating()) << "an equal colour changes nothing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, 2000));
    EXPECT_NEAR(view.displayColor().blue(), 1, 1e-9);

    view.setColor(red);
    // Without a colour there is nothing to fade to, so the running fade from blue to red is
    // dropped and the shown colour is null at once.
    view.setColor(PLColor());
    EXPECT_FALSE(view.isAnimating()) << "nil stops the fade";
    EXPECT_TRUE(view.displayColor().isNull());

    TSLSetReduceMotionOverride(true);
    view.setColor(blue);
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(view.displayColor(), blue);
    TSLSetReduceMotionOverride(std::nullopt);
}

TEST(TSLColorSwatchView, InterpolatesInExtendedSRGBWithoutClamping)
{
    const PLColor from = PLColor::rgb(PLColorSpace::extendedSRGB(), 0, 0, 0, 1);
    const PLColor to = PLColor::rgb(PLColorSpace::extendedSRGB(), 2, 1, -1, 0);
    // Halfway between 0 and 2 is 1, and between 0 and -1 it is -0.5. Clamping the end colour to 0
    // to 1 first would give 0.5 and 0.
    const PLColor half = TSLColorSwatchView::interpolatedColorFrom(from, to, 0.5);
    EXPECT_DOUBLE_EQ(half.red(), 1);
    EXPECT_DOUBLE_EQ(half.blue(), -0.5);
    EXPECT_DOUBLE_EQ(half.alpha(), 0.5);
    // If one of the colours is null, the other is returned unchanged, whatever the fraction.
    EXPECT_EQ(TSLColorSwatchView::interpolatedColorFrom(PLColor(), to, 0.5), to);
    EXPECT_EQ(TSLColorSwatchView::interpolatedColorFrom(from, PLColor(), 0.5), from);
}

} // namespace
