/*
 * Checks where the scroll area of an image view comes to rest: centred at first, kept in place
 * when the image changes, placed inside the insets when the image is smaller than the view, and
 * held within limits when scrolled too far. Positions are given either as a clip view origin in
 * document points or as a relative centre, the fraction of the document that lies in the middle of
 * the visible area. The tests start from a 400 x 300 view and read the real visible size from the
 * clip view where an expected value depends on it.
 */
#include "TSImageViewTestSupport.h"
#include "TSLImageScopeScrollDocumentView.h"

#include <gtest/gtest.h>

// Magnification 1 point per pixel, whatever the backing scale.
static void setMagnificationOne(TSLImageView &view)
{
    // Magnification is the zoom factor divided by the backing scale, so a zoom equal to the scale
    // gives 1: on a display with scale 2, zoom 2 is still one point per pixel.
    view.setZoomFactor(view.backingScaleFactor());
}

TEST(TSLImageScopeScrollView, TheFirstImageIsCentred)
{
    auto view = shownImageView(400, 300);
    view->setImage(solidImage(1000, 800));
    setMagnificationOne(*view);
    EXPECT_EQ(view->relativeCenterInDocument(), QPointF(0.5, 0.5));
    const QSizeF visible = view->scrollView()->clipView()->bounds().size();
    EXPECT_EQ(view->scrollView()->clipView()->boundsOrigin(),
              QPointF(500 - visible.width() / 2, 400 - visible.height() / 2));
}

TEST(TSLImageScopeScrollView, AnImageOfTheSameExtentKeepsZoomAndScroll)
{
    auto view = shownImageView(400, 300);
    view->setImage(solidImage(1000, 800));
    // Gives a magnification of 2 on any backing scale, which is what the check after the image
    // change relies on.
    view->setZoomFactor(2 * view->backingScaleFactor());
    view->scrollToRelativeCenter(QPointF(0.3, 0.7));
    const QPointF origin = view->scrollView()->clipView()->boundsOrigin();
    view->setImage(solidImage(1000, 800, Qt::blue));
    EXPECT_EQ(view->scrollView()->clipView()->boundsOrigin(), origin);
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), 2);

    // Twice the extent, so the old origin would show another part of the picture. The relative
    // centre is what survives here, compared with a tolerance because it is worked out anew from
    // the origin.
    view->setImage(solidImage(2000, 1600));
    EXPECT_NEAR(view->relativeCenterInDocument().x(), 0.3, 1e-9);
    EXPECT_NEAR(view->relativeCenterInDocument().y(), 0.7, 1e-9);
}

TEST(TSLImageScopeScrollView, RelativeCentreRoundTrips)
{
    auto view = shownImageView(400, 300);
    view->setImage(solidImage(1000, 800));
    setMagnificationOne(*view);
    const QSizeF visible = view->scrollView()->clipView()->bounds().size();
    view->scrollToRelativeCenter(QPointF(0.25, 0.75));
    // The centre is 0.25 x 1000 = 250 and 0.75 x 800 = 600; the origin lies half the visible size
    // before it.
    EXPECT_EQ(view->scrollView()->clipView()->boundsOrigin(),
              QPointF(250 - visible.width() / 2, 600 - visible.height() / 2));
    EXPECT_EQ(view->relativeCenterInDocument(), QPointF(0.25, 0.75));
    // Beyond the document the platform's limit holds.
    view->scrollToRelativeCenter(QPointF(1, 0));
    EXPECT_EQ(view->scrollView()->clipView()->boundsOrigin(), QPointF(1000 - visible.width(), 0));
}

TEST(TSLImageScopeScrollView, ASmallDocumentIsPlacedByTheRelativeCentrePosition)
{
    auto view = shownImageView(400, 300);
    view->setImage(solidImage(100, 100));
    setMagnificationOne(*view);
    view->setContentInsets(QMarginsF(10, 20, 30, 40)); // left, top, right, bottom
    TSLImageScopeScrollClipView *clip = view->scrollView()->clipView();
    // Available 360 x 240: free space 260 x 140.
    struct Row
    {
        QPointF position, origin;
    };
    // An image that fits gets the origin -(1 - position) x free space - inset, with the left inset
    // for x and the bottom one for y. For (0.25, 0.75) that is -0.75 x 260 - 10 = -205 and -0.25 x
    // 140 - 40 = -75. Negative origins push the image into the view.
    const Row rows[] = {
        {{0.5, 0.5}, {-130 - 10, -70 - 40}}, // centred in the available area
        {{1, 1}, {-10, -40}}, // left and bottom edges at the insets
        {{0, 0}, {-260 - 10, -140 - 40}}, // right and top edges at the insets
        {{0.25, 0.75}, {-195 - 10, -35 - 40}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.position.x());
        clip->setRelativeCenterPosition(row.position);
        // The proposed origin (500, 500) is arbitrary: as long as the document fits, the relative
        // centre position alone decides.
        EXPECT_EQ(clip->constrainBoundsRect(QRectF(QPointF(500, 500), clip->bounds().size())).topLeft(), row.origin);
    }
    clip->setAllowsUnconstrainedBounds(true);
    EXPECT_EQ(clip->constrainBoundsRect(QRectF(QPointF(500, 500), clip->bounds().size())).topLeft(), QPointF(500, 500));
    // Even with the constraint off, an origin that is not finite is refused and the current bounds
    // are kept.
    EXPECT_EQ(clip->constrainBoundsRect(QRectF(QPointF(qInf(), 0), clip->bounds().size())), clip->bounds());
}

TEST(TSLImageScopeScrollView, OriginLimitsAndTheirInverse)
{
    auto view = shownImageView(400, 300);
    view->setImage(solidImage(1000, 800));
    setMagnificationOne(*view);
    TSLImageScopeScrollDocumentView *document = view->documentView();
    // The document's edges may reach the middle of the visible area.
    const QSizeF half = view->scrollView()->clipView()->bounds().size() / 2;
    const QPointF lower(-half.width(), -half.height());
    const QPointF upper(1000 - half.width(), 800 - half.height());
    const QPointF middle = (lower + upper) / 2;
    struct Row
    {
        QPointF origin, limited, position;
    };
    // Between the limits the position runs from -0.5 to 1.5 on each axis. The range of x origins
    // is 1000 wide, so 300 points past the lower limit give 2 x 300 / 1000 - 0.5 = 0.1.
    const Row rows[] = {
        {{-5000, -5000}, lower, {-0.5, -0.5}},
        {{5000, 5000}, upper, {1.5, 1.5}},
        {middle, middle, {0.5, 0.5}},
        {{lower.x() + 300, upper.y()}, {lower.x() + 300, upper.y()}, {2 * 300.0 / 1000 - 0.5, 1.5}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.origin.x());
        EXPECT_EQ(document->constrainScrollOrigin(row.origin), row.limited);
        const QPointF position = document->convertScrollOriginToRelativeCenterPosition(row.limited);
        EXPECT_NEAR(position.x(), row.position.x(), 1e-12);
        EXPECT_NEAR(position.y(), row.position.y(), 1e-12);
    }
}

TEST(TSLImageScopeScrollView, DegenerateGeometryLeavesOriginsAlone)
{
    auto view = shownImageView(400, 300);
    TSLImageScopeScrollDocumentView *document = view->documentView();
    // A view without area offers nothing to measure against, so origins pass through unchanged and
    // both relative values fall back to the middle, 0.5.
    view->resize(0, 0);
    EXPECT_EQ(document->constrainScrollOrigin(QPointF(7, 9)), QPointF(7, 9));
    EXPECT_EQ(document->convertScrollOriginToRelativeCenterPosition(QPointF(7, 9)), QPointF(0.5, 0.5));
    EXPECT_EQ(view->relativeCenterInDocument(), QPointF(0.5, 0.5));
}
