/*
 * Tests the mini map on its own and then inside an image view. The first part feeds the map a
 * content size and a viewport, sends it mouse events and reads what its delegate was told. The
 * second part uses a real image view of 400 × 300 whose presenter decides when the map shows,
 * refreshes and fades. Time, mouse tracking and pointer position come from a clock object set by
 * hand, so most timing rules can be checked without waiting; fades do run in real time.
 */
#include "TSLImageMiniMap.h"
#include "TSImageViewTestSupport.h"
#include "TSLDimmedOverlayView.h"
#include "TSLImageScopeScrollDocumentView.h"
#include "TSLImageViewDelegate.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One reported navigation: where to, as fractions with y counted from the bottom, and whether the
// view should glide there.
struct MiniMapNavigation
{
    QPointF fraction;
    bool animated;
};

class MiniMapRecordingDelegate : public TSLImageMiniMapDelegate
{
public:
    // Holds both kinds of call in one list, because the order of the end of a pan and the last
    // navigation matters.
    QList<QString> calls;
    QList<MiniMapNavigation> navigations;
    void miniMapDidNavigateToPercentage(TSLImageMiniMap *, QPointF fraction, bool animated) override
    {
        calls << QStringLiteral("navigate");
        navigations.append({fraction, animated});
    }
    void miniMapDidEndPanning(TSLImageMiniMap *) override { calls << QStringLiteral("endPanning"); }
};

struct MiniMapFixture
{
    // Declared before the map, so the delegate lives longer than the map that points to it.
    MiniMapRecordingDelegate delegate;
    TSLImageMiniMap map;
    MiniMapFixture(QSizeF content = QSizeF(3000, 1500))
    {
        map.setDelegate(&delegate);
        map.setContentSize(content);
        map.setViewportRect(QRectF(0, 0, 1000, 500));
        // The map has no parent to lay it out here. Its size hint depends on the content, so the
        // content size has to be set first: 3000 × 1500 gives 150 × 75.
        map.resize(map.sizeHint());
        map.show();
    }
};

// The view's clock and pointer, set by hand.
struct MiniMapHostClock
{
    // In seconds. It moves only when a test changes it.
    double now = 1000;
    bool tracking = false;
    // Far away from the window, so that the map does not count as hovered unless a test moves the
    // pointer there.
    QPoint pointer{-1000, -1000};
    TSLImageMiniMapPresenter::Environment environment()
    {
        // The functions refer to this clock and read it at each call, so later changes take effect
        // at once. The clock must outlive the view, which is why tests declare it first.
        return {[this] { return now; }, [this] { return tracking; }, [this] { return pointer; }};
    }
};

// An image view at magnification 1 without scroll bars, so that its clip
// view is exactly its own size.
std::unique_ptr<TSLImageView> miniMapHostView(MiniMapHostClock &clock, QSize imageSize)
{
    auto view = shownImageView(400, 300);
    // The clock is installed before the image is set, so the updates that the image brings about
    // already go by it.
    view->miniMapPresenter()->setEnvironment(clock.environment());
    view->scrollView()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->scrollView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The zoom factor counts screen pixels. Setting it to the backing scale factor gives
    // magnification 1 on any screen, and one image pixel is then one point.
    view->setZoomFactor(view->backingScaleFactor());
    view->setImage(solidImage(imageSize.width(), imageSize.height()));
    return view;
}

bool waitForMiniMapAnimation(TSLImageView &view)
{
    // For the map's fades only. False after 2 seconds means that the animation did not end.
    return QTest::qWaitFor([&view] { return !view.miniMapPresenter()->isAnimating(); }, 2000);
}

} // namespace

TEST(TSLImageMiniMap, SizeFollowsTheContentsAspectWithTheLongerSideAt150)
{
    struct Case
    {
        QSizeF content;
        QSizeF size;
        double scale;
    };
    // The scale is 150 divided by the longer side: 150 / 3000 = 0.05, and 150 / 400 = 0.375, which
    // makes the width 37.5. Empty content has no longer side to divide by; its scale stays 1 and
    // its size 0.
    const Case cases[] = {
        {{3000, 1500}, {150, 75}, 0.05},
        {{100, 400}, {37.5, 150}, 0.375},
        {{150, 150}, {150, 150}, 1},
        {{0, 0}, {0, 0}, 1},
    };
    for (const Case &c : cases) {
        TSLImageMiniMap map;
        map.setContentSize(c.content);
        map.setViewportRect(QRectF(0, 0, 10, 10));
        EXPECT_DOUBLE_EQ(map.minimapSize().width(), c.size.width()) << c.content.width();
        EXPECT_DOUBLE_EQ(map.minimapSize().height(), c.size.height()) << c.content.width();
        EXPECT_DOUBLE_EQ(map.scale(), c.scale) << c.content.width();
        // Zero content hides the indicator and the veil.
        EXPECT_EQ(map.isViewPortIndicatorVisible(), !c.content.isNull()) << c.content.width();
        // The map is never shown in this test, so isVisible would be false in any case.
        // isVisibleTo tells whether the veil would show if the map did.
        EXPECT_EQ(map.dimmedOverlay()->isVisibleTo(&map), !c.content.isNull()) << c.content.width();
    }
}

TEST(TSLImageMiniMap, IndicatorFramesTheVisiblePartJustOutsideIt)
{
    MiniMapFixture fixture;
    // 1000 × 500 at the lower left of 3000 × 1500: 50 × 25 points at the
    // map's bottom, grown by the 1-point border.
    EXPECT_EQ(fixture.map.viewPortIndicatorFrame(), QRectF(0, 48, 52, 27));
    fixture.map.setViewportRect(QRectF());
    EXPECT_FALSE(fixture.map.isViewPortIndicatorVisible());
}

TEST(TSLImageMiniMap, FractionsFromInsideTheBorderWithYFromTheBottom)
{
    MiniMapFixture fixture; // 150 × 75
    struct Case
    {
        QPointF location;
        QPointF fraction;
    };
    // The border of 1 is left out, so 148 × 73 points stand for 0 to 1 and anything beyond is
    // clamped. For the middle, x is (75 − 1) / 148 and y is (74 − 37.5) / 73, both 0.5.
    const Case cases[] = {
        {{0, 75}, {0, 0}}, // on the border, lower left
        {{1, 74}, {0, 0}},
        {{149, 1}, {1, 1}}, // the far border
        {{160, -10}, {1, 1}}, // past it
        {{75, 37.5}, {74.0 / 148, 36.5 / 73}},
    };
    for (const Case &c : cases) {
        const QPointF fraction = fixture.map.fractionForLocation(c.location);
        EXPECT_DOUBLE_EQ(fraction.x(), c.fraction.x()) << c.location.x() << "," << c.location.y();
        EXPECT_DOUBLE_EQ(fraction.y(), c.fraction.y()) << c.location.x() << "," << c.location.y();
    }
}

TEST(TSLImageMiniMap, AClickNavigatesAnimated)
{
    MiniMapFixture fixture;
    // The point is at the left edge, one below the top. With y counted from the bottom this is the
    // upper left corner, (0, 1).
    QTest::mouseClick(&fixture.map, Qt::LeftButton, {}, QPoint(0, 1));
    ASSERT_EQ(fixture.delegate.navigations.size(), 1);
    EXPECT_TRUE(fixture.delegate.navigations[0].animated);
    EXPECT_EQ(fixture.delegate.navigations[0].fraction, QPointF(0, 1));
}

TEST(TSLImageMiniMap, AShortPanEndsAsAClickALongOneEndsPanningFirst)
{
    struct Case
    {
        int distance;
        QStringList endCalls;
        bool lastAnimated;
    };
    // The limit between a click and a pan lies between 2 and 3 points. A click ends with an
    // animated jump, while a pan is first reported as ended and then placed without animation, as
    // the view is already there.
    const Case cases[] = {
        {2, {QStringLiteral("navigate")}, true},
        {3, {QStringLiteral("endPanning"), QStringLiteral("navigate")}, false},
    };
    for (const Case &c : cases) {
        MiniMapFixture fixture;
        const QPoint start(60, 40);
        QTest::mousePress(&fixture.map, Qt::LeftButton, {}, start);
        // A first move of a single point already counts as dragging. Whether it was a click after
        // all is decided on release.
        QTest::mouseMove(&fixture.map, start + QPoint(1, 0));
        EXPECT_TRUE(fixture.map.isDraggingIndicator());
        QTest::mouseMove(&fixture.map, start + QPoint(c.distance, 0));
        // The moves have navigated too. Counting them here allows the calls made by the release to
        // be looked at alone.
        const qsizetype before = fixture.delegate.calls.size();
        QTest::mouseRelease(&fixture.map, Qt::LeftButton, {}, start + QPoint(c.distance, 0));
        EXPECT_FALSE(fixture.map.isDraggingIndicator());
        EXPECT_EQ(fixture.delegate.calls.mid(before), c.endCalls) << c.distance;
        EXPECT_EQ(fixture.delegate.navigations.last().animated, c.lastAnimated) << c.distance;
        // Only the end may animate.
        int animated = 0;
        for (const MiniMapNavigation &navigation : fixture.delegate.navigations)
            animated += navigation.animated;
        EXPECT_EQ(animated, c.lastAnimated ? 1 : 0) << c.distance;
    }
}

TEST(TSLImageMiniMap, TheSameImageIsNotRenderedTwice)
{
    MiniMapFixture fixture;
    const TSLCIImage image = solidImage(300, 150);
    fixture.map.setImage(image);
    EXPECT_EQ(fixture.map.thumbnailRenderCount(), 1);
    // One pixel per point inside the border.
    EXPECT_EQ(fixture.map.thumbnail().size(), QSize(148, 73));
    fixture.map.setImage(image);
    // The content size changes but not its aspect, so the map and its thumbnail keep their size
    // and nothing needs rendering.
    fixture.map.setContentSize(QSizeF(600, 300));
    EXPECT_EQ(fixture.map.thumbnailRenderCount(), 1);
    // The pixels are the same but the image is another object, and that is enough for a new
    // thumbnail.
    fixture.map.setImage(solidImage(300, 150));
    EXPECT_EQ(fixture.map.thumbnailRenderCount(), 2);
}

TEST(TSLImageMiniMap, CursorIsAnOpenHandOverTheIndicatorAndClosedWhileDragging)
{
    MiniMapFixture fixture;
    // The indicator covers x 0 to 52 and y 48 to 75: (20, 60) lies in it and (120, 10) does not.
    QTest::mouseMove(&fixture.map, QPoint(20, 60));
    EXPECT_EQ(fixture.map.cursor().shape(), Qt::OpenHandCursor);
    QTest::mouseMove(&fixture.map, QPoint(120, 10));
    EXPECT_EQ(fixture.map.cursor().shape(), Qt::ArrowCursor);
    // The drag starts outside the indicator. The closed hand goes by the dragging, not by what was
    // under the pointer at the press.
    QTest::mousePress(&fixture.map, Qt::LeftButton, {}, QPoint(120, 10));
    QTest::mouseMove(&fixture.map, QPoint(125, 10));
    EXPECT_EQ(fixture.map.cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(&fixture.map, Qt::LeftButton, {}, QPoint(125, 10));
}

// The image view's side ----------------------------------------------------------------

TEST(TSLImageViewMiniMap, ShownOnlyWhenTheDocumentOverflowsByMoreThan50)
{
    struct Case
    {
        QSize image;
        bool shown;
    };
    // The clip view is 400 × 300 at magnification 1; the document is centred.
    const Case cases[] = {
        {{400, 300}, false},
        {{500, 300}, false}, // 50 on each side
        {{502, 300}, true}, // 51
        {{400, 402}, true},
    };
    for (const Case &c : cases) {
        MiniMapHostClock clock;
        auto view = miniMapHostView(clock, c.image);
        EXPECT_EQ(view->miniMapPresenter()->shouldShowBasedOnZoom(), c.shown)
            << c.image.width() << "×" << c.image.height();
        // Skips the refresh delay, so that the decision can be read on the next line.
        view->miniMapPresenter()->updateImmediately();
        EXPECT_EQ(view->miniMapPresenter()->targetVisible(), c.shown) << c.image.width();
        EXPECT_EQ(view->miniMapPresenter()->miniMap()->isHidden(), !c.shown) << c.image.width();
    }
}

TEST(TSLImageViewMiniMap, BehaviourOffAndAlways)
{
    MiniMapHostClock clock;
    auto view = miniMapHostView(clock, QSize(100, 100));
    // The image of 100 × 100 fits into the view, so the zoom alone would keep the map hidden.
    // Always overrides that, but the map still gets its timed fade-out.
    view->setMiniMapBehavior(TSLImageMiniMapBehaviorAlways);
    EXPECT_TRUE(view->miniMapPresenter()->targetVisible());
    EXPECT_FALSE(view->miniMapPresenter()->miniMap()->isHidden());
    ASSERT_TRUE(waitForMiniMapAnimation(*view));
    EXPECT_DOUBLE_EQ(view->miniMapPresenter()->miniMap()->alphaValue(), 1);
    EXPECT_TRUE(view->miniMapPresenter()->fadeTimer()->isActive());
    // Off fades it out, then hides it and drops the fade-out.
    view->setMiniMapBehavior(TSLImageMiniMapBehaviorOff);
    // The map must not be hidden at once, or its fade could not be seen. Hiding is the last step,
    // after the animation.
    EXPECT_FALSE(view->miniMapPresenter()->miniMap()->isHidden());
    ASSERT_TRUE(waitForMiniMapAnimation(*view));
    EXPECT_TRUE(view->miniMapPresenter()->miniMap()->isHidden());
    EXPECT_FALSE(view->miniMapPresenter()->fadeTimer()->isActive());
}

TEST(TSLImageViewMiniMap, SitsInTheTopTrailingCornerAtTheMapsSize)
{
    MiniMapHostClock clock;
    auto view = miniMapHostView(clock, QSize(3000, 1500));
    view->miniMapPresenter()->updateImmediately();
    // The inset is 6 from the top and from the right: 400 − 6 − 150 = 244.
    EXPECT_EQ(view->miniMapPresenter()->miniMap()->geometry(), QRect(400 - 6 - 150, 6, 150, 75));
    EXPECT_EQ(view->miniMapPresenter()->miniMap()->contentSize(), QSizeF(3000, 1500));
    EXPECT_EQ(view->miniMapPresenter()->miniMap()->viewportRect(), view->scrollView()->clipView()->bounds());
}

TEST(TSLImageViewMiniMap, FadesOutTwoSecondsAfterTheLastInteractionUnlessHovered)
{
    MiniMapHostClock clock;
    // The image overflows the view on all sides, so the map shows by the zoom rule and not because
    // of a setting.
    auto view = miniMapHostView(clock, QSize(1000, 1000));
    view->miniMapPresenter()->updateImmediately();
    ASSERT_TRUE(waitForMiniMapAnimation(*view));
    QTimer *fade = view->miniMapPresenter()->fadeTimer();
    EXPECT_TRUE(fade->isActive());
    EXPECT_EQ(fade->interval(), 2000);
    // Hovered: it waits another two seconds.
    clock.pointer = view->miniMapPresenter()->miniMap()->mapToGlobal(QPoint(10, 10));
    // The timer's handler is called directly instead of waiting two seconds. With the pointer over
    // the map it only starts the timer again.
    view->miniMapPresenter()->fadeTimerFired();
    EXPECT_TRUE(fade->isActive());
    EXPECT_DOUBLE_EQ(view->miniMapPresenter()->miniMap()->alphaValue(), 1);
    // Not hovered: it fades out over 0.33 s and stays unhidden.
    clock.pointer = QPoint(-1000, -1000);
    view->miniMapPresenter()->fadeTimerFired();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->miniMapPresenter()->miniMap()->alphaValue() == 0; }, 2000));
    // A map that has faded out for lack of interaction stays unhidden, unlike one that was
    // switched off, and a scroll only has to raise its opacity again.
    EXPECT_FALSE(view->miniMapPresenter()->miniMap()->isHidden());
    // A scroll fades it in again and schedules the fade-out.
    view->scrollView()->clipView()->setBoundsOrigin(QPointF(100, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->miniMapPresenter()->miniMap()->alphaValue() == 1; }, 2000));
    EXPECT_TRUE(fade->isActive());
}

TEST(TSLImageViewMiniMap, RefreshesAreThrottled)
{
    MiniMapHostClock clock;
    auto view = miniMapHostView(clock, QSize(1000, 1000));
    QTimer *refresh = view->miniMapPresenter()->refreshTimer();
    // Idle: every request waits 11/60 s, the last one wins.
    view->miniMapPresenter()->update();
    EXPECT_TRUE(refresh->isActive());
    // 11 / 60 s is 183.3 ms, and the timer takes whole milliseconds.
    EXPECT_EQ(refresh->interval(), 183);
    // Tracking: at once when 1/60 s has passed since the last refresh, else after 1/60 s.
    clock.tracking = true;
    // A full second is far more than 1 / 60 s, so the refresh runs inside the call, and the one
    // still waiting from before is dropped.
    clock.now += 1;
    view->miniMapPresenter()->update();
    EXPECT_FALSE(refresh->isActive());
    // 5 ms is less than 1 / 60 s, so this request has to wait. The wait is the full 16.7 ms,
    // rounded to 17, and not just the time that is left.
    clock.now += 0.005;
    view->miniMapPresenter()->update();
    EXPECT_TRUE(refresh->isActive());
    EXPECT_EQ(refresh->interval(), 17);
}

TEST(TSLImageViewMiniMap, NavigationCentresTheViewOnTheFractionWithinTheOriginLimits)
{
    MiniMapHostClock clock;
    auto view = miniMapHostView(clock, QSize(2000, 1000));
    view->miniMapDidNavigateToPercentage(view->miniMapPresenter()->miniMap(), QPointF(0.5, 0.25), false);
    // The fraction gives the point (1000, 250) of the document. Half of the clip view, 200 × 150,
    // is taken off to bring that point to the centre.
    EXPECT_EQ(view->scrollView()->clipView()->boundsOrigin(), QPointF(1000 - 200, 250 - 150));
    // At a corner the view stops at the document's edges.
    view->miniMapDidNavigateToPercentage(view->miniMapPresenter()->miniMap(), QPointF(1, 1), false);
    // Centring on the corner would give (1800, 850), which shows empty space. The origin is held
    // at the document size less the view's size, (1600, 700).
    EXPECT_EQ(view->scrollView()->clipView()->boundsOrigin(), QPointF(2000 - 400, 1000 - 300));
    view->miniMapDidEndPanning(view->miniMapPresenter()->miniMap());
    EXPECT_TRUE(view->scrollView()->shouldSnapback());
}

TEST(TSLImageViewMiniMap, TheDelegatesImageGivesTheContentSize)
{
    class SuppliedImageDelegate : public TSLImageViewDelegate
    {
    public:
        // Differs from the view's own 1000 × 1000 in size and aspect, so it is clear which of the
        // two the map has used.
        TSLCIImage supplied = solidImage(600, 200);
        TSLCIImage miniMapImageForImageView(TSLImageView *) const override { return supplied; }
    };
    SuppliedImageDelegate delegate;
    MiniMapHostClock clock;
    auto view = miniMapHostView(clock, QSize(1000, 1000));
    view->setDelegate(&delegate);
    view->miniMapPresenter()->updateImmediately();
    EXPECT_EQ(view->miniMapPresenter()->miniMap()->image(), delegate.supplied);
    // The content size must follow the supplied picture as well. With the view's own size the
    // map's shape would not match its thumbnail.
    view->miniMapPresenter()->updateRect();
    EXPECT_EQ(view->miniMapPresenter()->miniMap()->contentSize(), QSizeF(600, 200));
    view->setDelegate(nullptr);
}

TEST(TSLImageViewMiniMap, APinchOnTheMapZoomsTheImage)
{
    MiniMapHostClock clock;
    auto view = miniMapHostView(clock, QSize(1000, 1000));
    view->miniMapPresenter()->updateImmediately();
    const double before = view->scrollView()->magnification();
    const QPointF point(10, 10);
    // The gesture's value is the change in scale, so 0.5 multiplies the magnification by 1 + 0.5 =
    // 1.5. It is sent to the map and has to reach the scroll view from there.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, point, point,
                              view->miniMapPresenter()->miniMap()->mapToGlobal(point), 0.5, QPointF());
    QApplication::sendEvent(view->miniMapPresenter()->miniMap(), &pinch);
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), before * 1.5);
}
