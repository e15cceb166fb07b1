/*
 * Checks an overlay that darkens the area of its path, or all of itself without a path, and that
 * can glide from one path to the next. Darkness is read from a rendering over white; the glide is
 * followed through the displayed path while the event loop runs.
 */
#include "TSLDimmedOverlayView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A new QPainterPath fills by the odd-even rule, so a point inside both rectangles lies outside
// the fill.
QPainterPath boundsWithHole(const QRectF &hole)
{
    QPainterPath path;
    path.addRect(QRectF(0, 0, 100, 100));
    path.addRect(hole);
    return path;
}

// Whether a point of the overlay shows dimmed.
bool isDimmed(TSLDimmedOverlayView &overlay, QPoint point)
{
    QImage image(overlay.size(), QImage::Format_ARGB32_Premultiplied);
    // White has lightness 255, so a value below 200 can only come from the overlay's own painting.
    image.fill(Qt::white);
    overlay.render(&image);
    return image.pixelColor(point).lightness() < 200;
}

} // namespace

TEST(TSLDimmedOverlayView, DimsTheEvenOddAreaOrEverything)
{
    TSLDimmedOverlayView overlay;
    overlay.resize(100, 100);
    EXPECT_TRUE(isDimmed(overlay, QPoint(50, 50)));
    overlay.setPath(boundsWithHole(QRectF(40, 40, 20, 20)));
    EXPECT_FALSE(isDimmed(overlay, QPoint(50, 50)));
    EXPECT_TRUE(isDimmed(overlay, QPoint(10, 10)));
    overlay.setPath(std::nullopt);
    EXPECT_TRUE(isDimmed(overlay, QPoint(50, 50)));
}

TEST(TSLDimmedOverlayView, APathChangeGlidesOnlyWithADuration)
{
    TSLDimmedOverlayView overlay;
    overlay.resize(100, 100);
    const QPainterPath first = boundsWithHole(QRectF(0, 0, 20, 20));
    const QPainterPath second = boundsWithHole(QRectF(60, 60, 20, 20));
    overlay.setPath(first);
    EXPECT_FALSE(overlay.isAnimatingPath());

    overlay.setPath(second, 200);
    ASSERT_TRUE(overlay.isAnimatingPath());
    QTest::qWait(60);
    // Copied by value, so the comparison after the repeated call shows whether the path jumped.
    const QPainterPath midway = *overlay.displayedPath();
    // The same path again neither restarts nor stops the glide.
    overlay.setPath(second, 200);
    EXPECT_TRUE(overlay.isAnimatingPath());
    EXPECT_EQ(*overlay.displayedPath(), midway);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay.isAnimatingPath(); }, 2000));
    EXPECT_EQ(*overlay.displayedPath(), second);

    overlay.setPath(first);
    EXPECT_FALSE(overlay.isAnimatingPath());
    EXPECT_EQ(*overlay.displayedPath(), first);
}
