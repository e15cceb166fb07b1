// The image view on a real X server, as the demo shows it: the picture read
// back from the screen.

#include "ImageViewDemoFixture.h"
#include "PLUserDefaults.h"
#include "TSLImageLoadingView.h"
#include "TSLImageScopeScrollClipView.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageTransparencyBackgroundController.h"
#include "TSLImageView.h"
#include "TSLPreferences.h"
#include "TSScreenshotPath.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// The image view fills its window from the origin, so at a device scale of 1 a view point and a
// screenshot pixel have the same coordinates. The tests rely on that when they probe colours.
struct ImageViewScreen : ::testing::Test
{
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        view = new TSLImageView(window.get());
        view->setGeometry(0, 0, 800, 600);
        window->resize(800, 600);
        // With the pan tool a left drag moves the picture, which the drag test needs.
        view->setCurrentToolMode(TSLImageToolModePan);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // What the X server shows of the image view, after the pending frames.
    QImage screen(const QString &name)
    {
        QTest::qWait(150);
        const QImage image
            = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // Written before any check, so the picture is there to look at when a test fails.
        image.save(screenshotPath(name));
        return image;
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window as its child, hence a plain pointer.
    TSLImageView *view = nullptr;
};

bool near(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST_F(ImageViewScreen, AtFitTheImageFillsTheView)
{
    const QImage fixture = imageViewDemoFixture(4000, 3000);
    view->setImage(TSLCIImage(fixture));
    view->zoomImageToFit(false);
    // 800 / 4000 and 600 / 3000 are both 0.2, so the picture fits without a margin on either side
    // and its corners meet the view's corners.
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), 0.2);
    const QImage shown = screen(QStringLiteral("imageview-fit.png"));
    // Corners of the view show the corners of the picture (5 view points = 25 image pixels in).
    EXPECT_TRUE(near(shown.pixelColor(5, 5), fixture.pixelColor(25, 25)))
        << shown.pixelColor(5, 5).name().toStdString();
    // At 0.2 one view point covers five image pixels: point 794 covers columns 3970 to 3974 and
    // point 594 rows 2970 to 2974.
    EXPECT_TRUE(near(shown.pixelColor(794, 594), fixture.pixelColor(3974, 2974)))
        << shown.pixelColor(794, 594).name().toStdString();
}

TEST_F(ImageViewScreen, AtZoomFactorEightPixelsAreSharpBlocks)
{
    view->setImage(TSLCIImage(onePixelCheckerFixture(16)));
    view->setZoomFactor(8);
    const QImage shown = screen(QStringLiteral("imageview-zoom8.png"));
    // Document y runs upwards, so the top left corner of a picture 16 pixels high is (0, 16).
    const QPoint topLeft = view->convertPointFromDocument(QPointF(0, 16)).toPoint();
    int mismatches = 0;
    // 16 pixels at factor 8 cover 128 points each way, so every point of the picture is compared.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Dividing by 8 gives the image pixel: (0, 0) is black, (8, 0) white and (8, 8) black
            // again. The comparison is exact, so any smoothing between blocks counts as a
            // mismatch.
            const QColor expected = ((x / 8) + (y / 8)) % 2 ? Qt::white : Qt::black;
            mismatches += shown.pixelColor(topLeft.x() + x, topLeft.y() + y) != expected;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ImageViewScreen, TransparentAreasShowTheCheckerboardOfTheSetting)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(0, TSLPreferences::ImageScopeBackgroundRendering().name());
    defaults.setObject(0, TSLPreferences::TSImageScopeTransparencyRendition().name());
    defaults.setObject(2, TSLPreferences::TSImageScopeTransparencyCheckerSize().name()); // 16-point tiles
    // Only the first checker colour is set here; the second one expected below, 0.55 grey or about
    // 140 of 255, is not.
    defaults.setColor(QColor(250, 250, 250), TSLPreferences::TSImageScopeTransparencyPrimaryLightCheckerColor().name());
    TSLImageTransparencyBackgroundController transparency;
    // Installed before start(), so a brush handed out while starting is not missed.
    transparency.setUpdateHandler([this](const QBrush &brush) { view->setTransparencyColor(brush); });
    transparency.start();

    view->setImage(TSLCIImage(imageViewDemoFixture(4000, 3000)));
    view->zoomImageToFit(false);
    const QRect hole = transparentAreaOfDemoFixture(4000, 3000);
    // The middle of the transparent area, in view points (the fixture's rows run top-down).
    const QPoint middle
        = view->convertPointFromDocument(QPointF(hole.center().x(), 3000 - hole.center().y())).toPoint();
    const QImage shown = screen(QStringLiteral("imageview-transparency.png"));
    const QColor first = QColor(250, 250, 250);
    const QColor second = QColor::fromRgbF(0.55f, 0.55f, 0.55f);
    // Squares of 8 points alternate along a row and repeat every 16.
    const int x = middle.x() - middle.x() % 16;
    // Rounds down to the 16-point period and steps 4 into an 8-point square, away from its edges.
    // A middle y of 300 becomes 288 + 4 = 292.
    const int y = middle.y() - middle.y() % 16 + 4;
    const QColor a = shown.pixelColor(x + 4, y);
    const QColor b = shown.pixelColor(x + 12, y);
    // Which colour comes first depends on where the pattern starts, so both orders are accepted as
    // long as neighbouring squares differ.
    EXPECT_TRUE((near(a, first) && near(b, second)) || (near(a, second) && near(b, first)))
        << a.name().toStdString() << " " << b.name().toStdString();
    // 20 is 4 plus one full period, so this square must repeat the first one exactly.
    EXPECT_EQ(shown.pixelColor(x + 20, y), a);
}

TEST_F(ImageViewScreen, ADragPastTheEdgePansAndTheNextWheelSnapsBack)
{
    // Dragged past the edge the document overflows the view, which would
    // bring the mini map up over the pictures compared here.
    view->setMiniMapBehavior(TSLImageMiniMapBehaviorOff);
    view->setImage(TSLCIImage(imageViewDemoFixture(4000, 3000)));
    view->zoomImageToFit(false);
    view->zoomOut();
    // The origin and the picture recorded next are the reference for the end of the test, so the
    // zoom has to have come to rest.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->scrollView()->isAnimating(); }));
    TSLImageScopeScrollClipView *clip = view->scrollView()->clipView();
    const QPointF centred = clip->boundsOrigin();
    const QImage before = screen(QStringLiteral("imageview-before-drag.png"));

    QTest::mousePress(clip, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    // Ten moves of 30 points drag the picture 300 points to the right, which lowers the clip
    // view's x origin.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(clip, QPoint(400 + 30 * step, 300));
    // The origin is in document units, so view points are divided by the magnification. Asking for
    // 200 of the 300 points leaves some slack.
    EXPECT_LT(clip->boundsOrigin().x(), centred.x() - 200 / view->scrollView()->magnification());
    const QImage dragged = screen(QStringLiteral("imageview-dragged.png"));
    QTest::mouseRelease(clip, Qt::LeftButton, Qt::NoModifier, QPoint(700, 300));
    EXPECT_NE(dragged, before);

    // One notch of an ordinary mouse wheel: an angle of -120, no pixel delta and no scroll phase.
    QWheelEvent wheel(QPointF(400, 300), clip->mapToGlobal(QPointF(400, 300)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(clip, &wheel);
    // sendEvent() returns after the event was handled, so the snap-back must already be running
    // here.
    EXPECT_TRUE(view->scrollView()->isAnimatingSnapback());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->scrollView()->isAnimating(); }));
    // Exact equality: the wheel may bring the picture back but must not scroll it as well.
    EXPECT_EQ(clip->boundsOrigin(), centred);
    EXPECT_EQ(screen(QStringLiteral("imageview-snapped-back.png")), before);
}

TEST_F(ImageViewScreen, TheBadgeAppearsAndFades)
{
    view->setImage(TSLCIImage(imageViewDemoFixture(4000, 3000)));
    view->zoomImageToFit(false);
    // A child of the view, which deletes it.
    auto *badge = new TSLImageLoadingView(view);
    badge->setGeometry(250, 250, 300, 100);
    badge->show();
    // The baseline is taken with the badge shown but without text, since the badge must look like
    // this again once it has faded.
    const QImage without = screen(QStringLiteral("imageview-no-badge.png"));
    badge->showWithText(QStringLiteral("Loading Image…"));
    // Halfway through the fade a screenshot would depend on timing, so the animation is waited for
    // here and after hiding.
    ASSERT_TRUE(QTest::qWaitFor([badge] { return !badge->isAnimating(); }));
    const QImage with = screen(QStringLiteral("imageview-badge.png"));
    EXPECT_NE(with.copy(250, 250, 300, 100), without.copy(250, 250, 300, 100));
    // This corner ends at 200 and the badge starts at 250, so nothing outside the badge may have
    // changed.
    EXPECT_EQ(with.copy(0, 0, 200, 200), without.copy(0, 0, 200, 200));
    badge->hideWithAnimation();
    ASSERT_TRUE(QTest::qWaitFor([badge] { return !badge->isAnimating(); }));
    EXPECT_EQ(screen(QStringLiteral("imageview-badge-gone.png")), without);
}

TEST_F(ImageViewScreen, TheCrosshairMarksThePixelWithFourDarkArms)
{
    QImage grey(40, 30, QImage::Format_RGBA8888);
    grey.fill(QColor(128, 128, 128));
    view->setImage(TSLCIImage(grey));
    view->setZoomFactor(3);
    view->setPixelInspectorCrosshairVisible(true);
    // The point lies off-centre in its pixel on purpose. The crosshair must still centre on the
    // pixel's middle, (10.5, 4.5), from which the checks below measure.
    view->setPixelInspectorCrosshairDocumentPoint(QPointF(10.2, 4.9));
    const QImage shown = screen(QStringLiteral("imageview-crosshair.png"));
    const QPoint center = view->convertPointFromDocument(QPointF(10.5, 4.5)).toPoint();
    // At scale 3 the black cores run from about 4.9 to 15.5 points from the
    // centre, which only their white outlines reach.
    EXPECT_GT(shown.pixelColor(center).lightness(), 128);
    // A distance of 10 falls well inside the black core of each arm.
    for (const QPoint arm : {QPoint(10, 0), QPoint(-10, 0), QPoint(0, 10), QPoint(0, -10)})
        EXPECT_LT(shown.pixelColor(center + arm).lightness(), 100) << arm.x() << "," << arm.y();
    // 25 points out is beyond the arm but still on the picture, so the plain grey must show.
    EXPECT_TRUE(near(shown.pixelColor(center + QPoint(25, 0)), QColor(128, 128, 128)));
}

// Zoomed in until the image overflows, the mini map shows at the top right
// with its yellow frame; a click in it centres the view there, and two
// seconds after the last movement it has faded out.
TEST_F(ImageViewScreen, TheMiniMapShowsForALargeImageNavigatesAndFades)
{
    view->setImage(TSLCIImage(imageViewDemoFixture(4000, 3000)));
    view->zoomImageToFit(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->scrollView()->isAnimating(); }));
    // At fit nothing overflows the view, so there is nothing for the map to navigate.
    EXPECT_TRUE(view->miniMapPresenter()->miniMap()->isHidden());
    // At a backing scale of 1 the picture becomes 2000 by 1500 points, far larger than the 800 by
    // 600 view.
    view->setZoomFactor(0.5 * view->backingScaleFactor(), false);
    // Being visible is not enough: the map is already unhidden while it fades in, and its colours
    // are read below.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !view->miniMapPresenter()->miniMap()->isHidden() && !view->miniMapPresenter()->isAnimating(); },
        3000));
    const QRect map = view->miniMapPresenter()->miniMap()->geometry();
    EXPECT_EQ(map.top(), TSLImageMiniMapPresenter::Margin);
    // The map keeps the picture's 4:3 shape: 150 * 3 / 4 is 112.5, rounded to 113.
    EXPECT_EQ(map.size(), QSize(150, 113));
    const QImage shown = screen(QStringLiteral("imageview-minimap.png"));
    // The frame around the visible part is drawn in yellow.
    const QRectF frame = view->miniMapPresenter()->miniMap()->viewPortIndicatorFrame().translated(map.topLeft());
    bool yellow = false;
    // The frame's edge may fall between pixels, so four rows around its top are tried and one
    // yellow pixel is enough.
    for (int dy = -1; dy <= 2 && !yellow; ++dy) {
        const QColor edge = shown.pixelColor(QPoint(int(frame.center().x()), int(frame.top()) + dy));
        yellow = edge.red() > 180 && edge.green() > 130 && edge.blue() < 100;
    }
    EXPECT_TRUE(yellow);

    // A click at the map's lower-left quarter point centres the view there.
    const QPoint quarter(map.left() + 1 + 37, map.bottom() - 28);
    // The point is in view coordinates, while mouseClick() expects a position inside the clicked
    // widget.
    QTest::mouseClick(view->miniMapPresenter()->miniMap(), Qt::LeftButton, {},
                      view->miniMapPresenter()->miniMap()->mapFrom(view, quarter));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->scrollView()->isAnimating(); }));
    QTest::qWait(300);
    const QPointF centre = view->relativeCenterInDocument();
    EXPECT_NEAR(centre.x(), 0.25, 0.02);
    // Measured from the bottom, so the lower quarter gives 0.25. One point on the map is nearly
    // 0.01 of the height, hence the tolerance.
    EXPECT_NEAR(centre.y(), 0.25, 0.03);

    // The limit of four seconds covers the two seconds of rest and the fade after them.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->miniMapPresenter()->miniMap()->alphaValue() == 0; }, 4000));
    // Fading out lowers the opacity only. The widget stays unhidden, so isHidden() does not tell
    // whether the map can be seen.
    EXPECT_FALSE(view->miniMapPresenter()->miniMap()->isHidden());
}
