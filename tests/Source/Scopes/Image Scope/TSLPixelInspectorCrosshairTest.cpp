/*
 * Checks where the pixel inspector's crosshair stands, when it shows and how large it is drawn.
 * The image view takes a document point and a wish for visibility, and passes a view point, scale
 * and size to the crosshair view. That result is worked out again when the zoom or image changes,
 * so the tests do not set the point a second time.
 */
#include "TSImageViewTestSupport.h"
#include "TSLPixelInspectorCrosshairView.h"

#include <gtest/gtest.h>

TEST(TSLPixelInspectorCrosshair, PointsAtThePixelCentreWhenZoomedIn)
{
    auto view = shownImageView(400, 300);
    view->setImage(solidImage(40, 30));
    view->setZoomFactor(3 * view->backingScaleFactor());
    view->setPixelInspectorCrosshairVisible(true);
    view->setPixelInspectorCrosshairDocumentPoint(QPointF(10.2, 4.9));
    TSLPixelInspectorCrosshairView *crosshair = view->pixelInspectorCrosshairView();
    EXPECT_TRUE(crosshair->crosshairVisible());
    // Point (10.2, 4.9) lies in the pixel from (10, 4) to (11, 5), whose middle is (10.5, 4.5).
    EXPECT_EQ(crosshair->crosshairPoint(), view->convertPointFromDocument(QPointF(10.5, 4.5)));
    EXPECT_EQ(crosshair->crosshairScale(), 3);
    EXPECT_EQ(crosshair->crosshairSize(), 8);

    view->setZoomFactor(view->backingScaleFactor());
    // At magnification 1 the point is used as given, without moving to the pixel's middle.
    EXPECT_EQ(crosshair->crosshairPoint(), view->convertPointFromDocument(QPointF(10.2, 4.9)));
    EXPECT_EQ(crosshair->crosshairScale(), 1);
}

TEST(TSLPixelInspectorCrosshair, HiddenOutsideTheImageOrWithoutOne)
{
    auto view = shownImageView(400, 300);
    view->setPixelInspectorCrosshairVisible(true);
    view->setPixelInspectorCrosshairDocumentPoint(QPointF(1, 1));
    EXPECT_FALSE(view->pixelInspectorCrosshairView()->crosshairVisible());
    view->setImage(solidImage(40, 30));
    // The wish and the point were kept while there was no image, so setting one is enough to make
    // the crosshair appear.
    EXPECT_TRUE(view->pixelInspectorCrosshairView()->crosshairVisible());
    view->setPixelInspectorCrosshairDocumentPoint(QPointF(41, 1));
    EXPECT_FALSE(view->pixelInspectorCrosshairView()->crosshairVisible());
}

TEST(TSLPixelInspectorCrosshair, ArmsGrowWithTheScaleUpToThirty)
{
    struct Row
    {
        double scale, backingScale, lineWidth, armLength, gap;
    };
    // At scale 1 the powers are all 1, which leaves the base sizes 2, 8 and 3. A backing scale of
    // 2 halves the line width only. Growth stops at 30, so scale 100 gives the same as 30: a line
    // of about 6.6, arms of 61.6 and a gap of 13.9.
    const Row rows[] = {
        {1, 1, 2, 8, 3},
        {1, 2, 1, 8, 3},
        {30, 1, 2 * std::pow(30, 0.35), 8 * std::pow(30, 0.6), 3 * std::pow(30, 0.45)},
        {100, 1, 2 * std::pow(30, 0.35), 8 * std::pow(30, 0.6), 3 * std::pow(30, 0.45)},
        {1, 0, 2, 8, 3}, // no backing scale yet counts as 1
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.scale);
        const auto g = TSLPixelInspectorCrosshairView::geometryForScale(row.scale, 8, row.backingScale);
        EXPECT_DOUBLE_EQ(g.lineWidth, row.lineWidth);
        EXPECT_DOUBLE_EQ(g.armLength, row.armLength);
        EXPECT_DOUBLE_EQ(g.gap, row.gap);
    }
}
