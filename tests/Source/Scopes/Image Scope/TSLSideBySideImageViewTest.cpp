/*
 * Checks the view that shows two images in halves, side by side or stacked. It lays out two image
 * views with a gap, covers an empty half with a placeholder, and sends zoom commands to both.
 * Scrolling or zooming one view carries over to the other, and the tests make sure that this does
 * not echo back. The layout direction also decides which half carries the mini map.
 */
#include "TSLSideBySideImageView.h"
#include "TSImageViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct SideBySide : ::testing::Test
{
    void SetUp() override
    {
        view.resize(400, 300);
        view.show();
    }

    TSLSideBySideImageView view;
    TSLCIImage a = solidImage(2000, 1500, Qt::red);
    TSLCIImage b = solidImage(2000, 1500, Qt::blue);
};

} // namespace

TEST_F(SideBySide, HalvesLeaveAThreePointGap)
{
    // Vertical means a vertical divider: the views stand side by side, with A on the left.
    EXPECT_TRUE(view.isVertical());
    // 0.5 × 400 − 1.5 = 198.5 points each, rounded to whole pixels with three free between them.
    EXPECT_EQ(view.imageViewA()->geometry(), QRect(0, 0, 199, 300));
    EXPECT_EQ(view.imageViewB()->geometry(), QRect(202, 0, 198, 300));
    // The static function returns the exact halves, before the rounding to whole pixels. There the
    // gap runs from 198.5 to 201.5.
    const auto [sideA, sideB] = TSLSideBySideImageView::halfRects(QSizeF(400, 300), true);
    EXPECT_EQ(sideA, QRectF(0, 0, 198.5, 300));
    EXPECT_EQ(sideB, QRectF(201.5, 0, 198.5, 300));
    const auto [topA, bottomB] = TSLSideBySideImageView::halfRects(QSizeF(400, 300), false);
    EXPECT_EQ(topA, QRectF(0, 0, 400, 148.5));
    EXPECT_EQ(bottomB, QRectF(0, 151.5, 400, 148.5));
}

TEST_F(SideBySide, ThePlaceholderCoversTheHalfWithoutAnImage)
{
    QWidget placeholder;
    view.setPlaceholderView(&placeholder);
    struct Row
    {
        const char *name;
        bool vertical;
        bool hasA, hasB;
        QRect covered; // empty: no placeholder
    };
    const Row rows[] = {
        {"side by side, B missing", true, true, false, QRect(202, 0, 198, 300)},
        {"side by side, A missing", true, false, true, QRect(0, 0, 199, 300)},
        {"stacked, B missing", false, true, false, QRect(0, 152, 400, 148)},
        {"stacked, A missing", false, false, true, QRect(0, 0, 400, 149)},
        {"both present", true, true, true, QRect()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both images are cleared first, so that a row does not start from the placeholder
        // position of the row before.
        view.setImageA(TSLCIImage(), TSLCIImage());
        view.setVertical(row.vertical);
        view.setImageA(row.hasA ? a : TSLCIImage(), row.hasB ? b : TSLCIImage());
        if (row.covered.isNull()) {
            // With both images present the placeholder is taken out of the view, not just hidden,
            // so its parent is no longer the view.
            EXPECT_NE(placeholder.parentWidget(), &view);
            continue;
        }
        ASSERT_EQ(placeholder.parentWidget(), &view);
        EXPECT_EQ(placeholder.geometry(), row.covered);
    }
    // The placeholder is a local that is destroyed before the fixture's view, so the view has to
    // let go of it first.
    view.setPlaceholderView(nullptr);
    placeholder.setParent(nullptr);
}

TEST_F(SideBySide, EachViewFollowsTheOtherWithoutABounce)
{
    view.setImageA(a, b);
    TSLImageView *viewB = view.imageViewB();
    // The changes are made on B first and on A further down, so both directions of following are
    // covered.
    viewB->setImageZoomFactor(2, QPointF(), false);
    viewB->scrollToRelativeCenter(QPointF(0.2, 0.6));
    EXPECT_DOUBLE_EQ(view.imageViewA()->zoomFactor(), 2);
    EXPECT_EQ(view.imageViewA()->scrollView()->clipView()->boundsOrigin(),
              viewB->scrollView()->clipView()->boundsOrigin());
    // Scrolling A moves B there; B's notifications while it follows do not pull A back.
    const QPointF originB = viewB->scrollView()->clipView()->boundsOrigin();
    view.imageViewA()->scrollToRelativeCenter(QPointF(0.7, 0.4));
    // Without this check the comparison of the two origins could pass with neither view having
    // moved.
    EXPECT_NE(viewB->scrollView()->clipView()->boundsOrigin(), originB);
    EXPECT_EQ(viewB->scrollView()->clipView()->boundsOrigin(),
              view.imageViewA()->scrollView()->clipView()->boundsOrigin());
    // If B's answer had pulled A back, A would no longer be at the centre it was just given.
    EXPECT_NEAR(view.imageViewA()->relativeCenterInDocument().x(), 0.7, 1e-6);
    EXPECT_NEAR(view.imageViewA()->relativeCenterInDocument().y(), 0.4, 1e-6);
}

TEST_F(SideBySide, CommandsReachBothViews)
{
    view.setImageA(a, b);
    view.setZoomFactor(4, false);
    EXPECT_DOUBLE_EQ(view.imageViewA()->zoomFactor(), 4);
    EXPECT_DOUBLE_EQ(view.imageViewB()->zoomFactor(), 4);
    // At the last step zooming in has to be refused, while zooming out stays possible.
    view.setZoomFactor(TSLImageZoomSteps.back(), false);
    EXPECT_FALSE(view.canZoomIn());
    EXPECT_TRUE(view.canZoomOut());
}

TEST_F(SideBySide, TheMiniMapGoesToTheRightOrUpperView)
{
    view.setMiniMapBehavior(TSLImageMiniMapBehaviorAlways);
    EXPECT_EQ(view.imageViewA()->miniMapBehavior(), TSLImageMiniMapBehaviorOff);
    EXPECT_EQ(view.imageViewB()->miniMapBehavior(), TSLImageMiniMapBehaviorAlways);
    // Changing the direction alone must move the mini map from B to A; the behaviour is not set
    // again.
    view.setVertical(false);
    EXPECT_EQ(view.imageViewA()->miniMapBehavior(), TSLImageMiniMapBehaviorAlways);
    EXPECT_EQ(view.imageViewB()->miniMapBehavior(), TSLImageMiniMapBehaviorOff);
}

TEST_F(SideBySide, OnlyAChangedImageIsHandedOn)
{
    // The image's extent starts at (5, 7), which the view must shift to (0, 0) before showing it.
    // Otherwise two images with different origins would not line up when the views share a scroll
    // position.
    view.setImageA(a.imageByApplyingTranslation(QPointF(5, 7)), b);
    EXPECT_EQ(view.imageViewA()->image().extent().topLeft(), QPointF(0, 0)); // moved to the origin
    const TSLCIImage shownA = view.imageViewA()->image();
    const TSLCIImage otherB = solidImage(300, 200);
    // Both images go through one call, so changing B means passing the current A again. A's view
    // must keep the image it had.
    view.setImageA(view.imageA(), otherB);
    EXPECT_TRUE(view.imageViewA()->image() == shownA);
    EXPECT_TRUE(view.imageViewB()->image() == otherB);
}
