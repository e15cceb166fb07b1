/*
 * Checks the zoom commands of the image view: stepping, fit, adaptive, actual size, smart magnify
 * and zoom to a rectangle. Two measures run through the tests: the zoom factor in device pixels
 * per image pixel, and the scroll view's magnification, which is the factor divided by the backing
 * scale. Animated commands set a target at once and reach it later, so tests read the target
 * straight away and wait for the animations before they read the result or a mode set at the end.
 */
#include "TSImageViewTestSupport.h"

#include <QStyle>

#include <gtest/gtest.h>

TEST(TSLImageViewZoom, MagnificationLimitsFollowTheBackingScale)
{
    auto view = shownImageView();
    const double scale = view->backingScaleFactor();
    EXPECT_FLOAT_EQ(view->scrollView()->minMagnification(), 0.025f / scale);
    EXPECT_FLOAT_EQ(view->scrollView()->maxMagnification(), 128 / scale);
#ifdef TS_TEST_SCALE_FACTOR
    // In this build the scale is fixed at 2, so the limits can be checked as plain numbers: 0.025
    // / 2 = 0.0125 and 128 / 2 = 64.
    ASSERT_EQ(scale, 2);
    EXPECT_FLOAT_EQ(view->scrollView()->minMagnification(), 0.0125f);
    EXPECT_FLOAT_EQ(view->scrollView()->maxMagnification(), 64);
    view->setImage(solidImage(100, 100));
    view->setZoomFactor(1);
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), 0.5);
#endif
}

TEST(TSLImageViewZoom, QuickZoomInsStepFromTheTarget)
{
    auto view = shownImageView();
    view->setImage(solidImage(1000, 800));
    view->setZoomFactor(1);
    view->zoomIn();
    EXPECT_TRUE(view->isAnimatingZoom());
    EXPECT_FLOAT_EQ(view->scrollView()->targetMagnification() * view->backingScaleFactor(), 1.5f);
    // The second step comes while the first is still running. It must start from the target 1.5
    // and give 2; started from the magnification on screen, it could land on 1.5 again.
    view->zoomIn();
    EXPECT_FLOAT_EQ(view->scrollView()->targetMagnification() * view->backingScaleFactor(), 2);
    ASSERT_TRUE(waitForAnimations(*view));
    EXPECT_FLOAT_EQ(view->zoomFactor(), 2);
    EXPECT_FALSE(view->isAnimatingZoom());
    EXPECT_EQ(view->currentZoomMode(), TSLImageZoomModeManual);
}

TEST(TSLImageViewZoom, AStepSetFromTheListStepsOnInSinglePrecision)
{
    auto view = shownImageView();
    view->setImage(solidImage(1000, 800));
    // 0.15 has no exact binary form, so its float and double values differ slightly. Compared in
    // double precision, the current zoom could fall just beside its own step, and a step in or out
    // would then go to the wrong neighbour.
    view->setZoomFactor(TSLImageView::zoomSteps()[3]);
    ASSERT_FLOAT_EQ(view->zoomFactor(), 0.15f);
    view->zoomIn();
    ASSERT_TRUE(waitForAnimations(*view));
    EXPECT_FLOAT_EQ(view->zoomFactor(), 0.2f);
    view->zoomOut();
    ASSERT_TRUE(waitForAnimations(*view));
    EXPECT_FLOAT_EQ(view->zoomFactor(), 0.15f);
}

TEST(TSLImageViewZoom, ZoomingStopsAtTheEndsOfTheSteps)
{
    auto view = shownImageView();
    view->setImage(solidImage(100, 100));
    struct Row
    {
        float factor;
        bool canZoomIn, canZoomOut;
    };
    for (const Row &row : {Row{128, false, true}, Row{0.025f, true, false}, Row{1, true, true}}) {
        SCOPED_TRACE(row.factor);
        view->setZoomFactor(row.factor);
        EXPECT_EQ(view->canZoomIn(), row.canZoomIn);
        EXPECT_EQ(view->canZoomOut(), row.canZoomOut);
        // The blocked command is still called, to show that it neither starts an animation nor
        // changes the factor. The row with factor 1 calls neither.
        if (!row.canZoomIn)
            view->zoomIn();
        if (!row.canZoomOut)
            view->zoomOut();
        EXPECT_FALSE(view->scrollView()->isAnimating());
        EXPECT_FLOAT_EQ(view->zoomFactor(), row.factor);
    }
}

TEST(TSLImageViewZoom, FitRefitsOnResizeAndManualDoesNot)
{
    auto view = shownImageView(400, 300);
    view->setImage(solidImage(800, 600));
    view->zoomImageToFit(false);
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), 0.5);
    ASSERT_TRUE(resizeTopLevel(*view, 200, 150));
    // In fit mode the magnification follows the view: 400 / 800 = 0.5 becomes 200 / 800 = 0.25.
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), 0.25);

    // The magnification stays at 0.25, but setting a factor makes the mode manual. Growing back to
    // 400 by 300 would give 0.5 if the view still refitted.
    view->setZoomFactor(view->backingScaleFactor() * 0.25);
    ASSERT_TRUE(resizeTopLevel(*view, 400, 300));
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), 0.25);

    view->zoomImageAdaptive(false);
    // Adaptive is the fit, but no larger than one image pixel per device pixel. The fit is 0.5, so
    // this cap takes effect only on a scale above 2, for example 0.333 on scale 3.
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), std::min(0.5, 1 / view->backingScaleFactor()));
    EXPECT_TRUE(view->isAdaptiveZoom());
}

TEST(TSLImageViewZoom, ActualSizeShowsOnePixelPerDevicePixel)
{
    auto view = shownImageView();
    view->setImage(solidImage(1000, 800));
    view->zoomImageToActualSize(false);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1);
    EXPECT_EQ(view->currentZoomMode(), TSLImageZoomModeManual);
}

TEST(TSLImageViewZoom, ZoomWithoutAnImageOnlySetsTheMagnification)
{
    auto view = shownImageView();
    view->setZoomFactor(2);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 2);
    // With no image there is nothing to fit, so the factor set before must survive.
    view->zoomImageToFit(false);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 2);
}

TEST(TSLImageViewZoom, FitOfAZeroSizeDocumentIsOne)
{
    auto view = shownImageView();
    EXPECT_EQ(view->magnificationToFit(), 1);
    view->setImage(solidImage(100, 100));
    // One zero side is enough to make the ratio of view to document meaningless, so the answer
    // falls back to 1.
    view->scrollView()->setDocumentSize(QSizeF(0, 50));
    EXPECT_EQ(view->magnificationToFit(), 1);
}

// The target is whichever of fit and actual pixels lies farther from the current magnification, so
// repeated use switches between the two. At 0.7 the distances are 0.5 to fit and 0.3 to actual
// pixels, so fit is chosen; at 3 they are 2.5 and 1, so it is fit again.
TEST(TSLImageViewZoom, SmartMagnifyChoosesTheFartherOfFitAndActualPixels)
{
    struct Row
    {
        double current, fit, actual, expected;
    };
    const Row rows[] = {
        {0.2, 0.2, 1, 1}, // at fit: to actual pixels
        {1, 0.2, 1, 0.2}, // at actual pixels: to fit
        {0.7, 0.2, 1, 0.2}, // closer to actual pixels
        {0.6, 0.2, 1, 1}, // exactly between: actual pixels
        {3, 0.5, 2, 0.5}, // beyond both, closer to actual pixels
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.current);
        EXPECT_DOUBLE_EQ(TSLImageScopeScrollView::smartMagnificationTarget(row.current, row.fit, row.actual),
                         row.expected);
    }
}

TEST(TSLImageViewZoom, SmartMagnifyToFitSetsFitWhenItEnds)
{
    auto view = shownImageView(400, 300);
    view->setImage(solidImage(1600, 1200));
    view->zoomImageToActualSize(false);
    view->scrollView()->smartMagnify();
    // The mode stays manual while the animation runs and becomes fit only at its end, when the
    // magnification is 400 / 1600 = 0.25.
    EXPECT_EQ(view->currentZoomMode(), TSLImageZoomModeManual);
    ASSERT_TRUE(waitForAnimations(*view));
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), 0.25);
    EXPECT_EQ(view->currentZoomMode(), TSLImageZoomModeFit);
}

TEST(TSLImageViewZoom, AFitBeyondTheLargestZoomStillEnds)
{
    auto view = shownImageView(400, 300);
    // Fitting one pixel into 300 points asks for magnification 300, above the limit of 128 /
    // scale. The animation must end at the limit, since the value it was asked for is never
    // reached.
    view->setImage(solidImage(1, 1));
    view->zoomImageToFit(true);
    ASSERT_TRUE(waitForAnimations(*view));
    EXPECT_FALSE(view->isAnimatingZoom());
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), view->scrollView()->maxMagnification());
}

TEST(TSLImageViewZoom, ZoomToARectangleShowsItInTheMiddle)
{
    auto view = shownImageView(400, 300);
    view->setImage(solidImage(2000, 1500));
    view->zoomImageToFit(false);
    const QRectF rect(1500, 200, 100, 50);
    // Taken before the zoom, because scroll bars that appear with it would make the clip view
    // smaller than the size the zoom was computed from.
    const QSizeF visible = view->scrollView()->clipView()->size();
    view->zoomImageToRect(rect);
    EXPECT_EQ(view->currentZoomMode(), TSLImageZoomModeManual);
    // The scroll bars that come with the zoom take half their width off each side.
    const double tolerance = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) / 3.6 / 2 + 0.1;
    const auto centred = [&] {
        const QPointF center = view->scrollView()->clipView()->bounds().center();
        return std::abs(center.x() - rect.center().x()) <= tolerance
            && std::abs(center.y() - rect.center().y()) <= tolerance;
    };
    EXPECT_TRUE(QTest::qWaitFor(centred, 3000)) << view->scrollView()->clipView()->bounds().center().x();
    // The rectangle gets nine tenths of the view on its tighter side. With a visible size of 400
    // by 300 that is min(360 / 100, 270 / 50) = 3.6, the number used in the tolerance above.
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(),
                     std::min(0.9 * visible.width() / 100, 0.9 * visible.height() / 50));
    // And it stays there.
    QTest::qWait(300);
    EXPECT_TRUE(centred());
}
