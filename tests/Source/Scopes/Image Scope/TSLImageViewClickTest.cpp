/*
 * Drives the image view with hand-made mouse, wheel, gesture and menu events and checks what its
 * delegate hears. The fixture shows a 100 by 100 image at magnification 1, so one point in the
 * view is one document unit, and a recording delegate collects the reported points. Events go
 * straight to the clip view, which leads them to clicks, drags, tools, menus or hovers. Single
 * clicks arrive late, so tests about them wait past the double-click interval before they count.
 */
#include "TSImageViewTestSupport.h"
#include "TSLImageScopeScrollDocumentView.h"
#include "TSLImageViewDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QNativeGestureEvent>

#include <gtest/gtest.h>

namespace {

struct RecordingClickDelegate : TSLImageViewDelegate
{
    // Points are in document coordinates, in order of arrival. Entry n of menuOverImage belongs to
    // entry n of menuPoints, because both are filled in the same call.
    std::vector<QPointF> singles, doubles, hovers, menuPoints;
    std::vector<bool> menuOverImage;
    void imageViewDidHoverAtDocumentPoint(TSLImageView *, QPointF point) override { hovers.push_back(point); }
    QMenu *imageViewMenuForImage(TSLImageView *, const TSLCIImage *image, QPointF point) override
    {
        menuPoints.push_back(point);
        menuOverImage.push_back(image != nullptr);
        return nullptr;
    }
    void imageViewDidSingleClickAtDocumentPoint(TSLImageView *, QPointF point) override { singles.push_back(point); }
    void imageViewDidDoubleClickAtDocumentPoint(TSLImageView *, QPointF point) override { doubles.push_back(point); }
};

// Sends one mouse event to the image view's visible area at a point of it.
void sendMouse(TSLImageView &view, QEvent::Type type, QPointF point, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The event is sent to the clip view itself, so the point must be in its coordinates and no
    // hit testing takes place.
    QWidget *clip = view.scrollView()->clipView();
    const QPointF global = clip->mapToGlobal(point);
    // Qt gives a move no causing button, while a press or release names the one that changed. The
    // held buttons are the state after the event: left for a press, none for a release.
    QMouseEvent event(type, point, point, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      modifiers);
    QApplication::sendEvent(clip, &event);
}

// A double click in Qt is press, release, double-click press, release, so its second half is this
// same pair with MouseButtonDblClick as the press type.
void click(TSLImageView &view, QPointF point, QEvent::Type press = QEvent::MouseButtonPress)
{
    sendMouse(view, press, point, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, point, Qt::NoButton);
}

struct ClickFixture : ::testing::Test
{
    void SetUp() override
    {
        view = shownImageView(400, 300);
        view->setImage(solidImage(100, 100));
        // The zoom factor counts device pixels per image pixel, and magnification is that factor
        // divided by the backing scale. Setting it to the scale gives magnification 1 on any
        // screen.
        view->setZoomFactor(view->backingScaleFactor());
        view->setDelegate(&delegate);
        // The image's middle in clip view coordinates. It is computed once, so it stays a fixed
        // place in the view even when a test zooms or changes the image later.
        center = view->scrollView()->clipView()->convertPointFromDocument(QPointF(50, 50));
    }
    std::unique_ptr<TSLImageView> view;
    RecordingClickDelegate delegate;
    QPointF center;
};

} // namespace

TEST_F(ClickFixture, ASingleClickIsReportedAfterTheDoubleClickInterval)
{
    // Timed from before the click, so that a loaded machine can only make the
    // report look later, never earlier than the interval.
    QElapsedTimer sinceClick;
    sinceClick.start();
    click(*view, center + QPointF(10, 0));
    // Nothing may be reported yet, since a second press could still turn this into a double click.
    EXPECT_TRUE(delegate.singles.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.singles.empty(); }, 4 * QApplication::doubleClickInterval()));
    EXPECT_GE(sinceClick.elapsed(), QApplication::doubleClickInterval());
    // Ten points right of the middle at magnification 1 is document point 50 + 10 = 60.
    EXPECT_EQ(delegate.singles, std::vector<QPointF>{QPointF(60, 50)});
    EXPECT_TRUE(delegate.doubles.empty());
}

TEST_F(ClickFixture, ADoubleClickIsReportedOnceAndAlone)
{
    click(*view, center);
    click(*view, center + QPointF(1, 1), QEvent::MouseButtonDblClick);
    // Waiting past the interval gives a wrongly kept single click the time to show up.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_TRUE(delegate.singles.empty());
    // The point of the first click stands for the double click.
    EXPECT_EQ(delegate.doubles, std::vector<QPointF>{QPointF(50, 50)});
}

TEST_F(ClickFixture, AClickOutsideTheImageIsNotReported)
{
    // At magnification 1 the centred image covers roughly x 150 to 250 and y 100 to 200 of the 400
    // by 300 view, so (5, 5) lies well outside it.
    click(*view, QPointF(5, 5));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_TRUE(delegate.singles.empty());
}

TEST_F(ClickFixture, APressBecomesADragBeyondTwoPoints)
{
    struct Row
    {
        double distance;
        bool drags;
    };
    // Two points is the last distance that still counts as a click. At 2 the release leads to one
    // single click, at 2.5 to a drag and no click.
    for (const Row &row : {Row{2, false}, Row{2.5, true}}) {
        SCOPED_TRACE(row.distance);
        sendMouse(*view, QEvent::MouseButtonPress, center, Qt::LeftButton);
        sendMouse(*view, QEvent::MouseMove, center + QPointF(0, row.distance), Qt::LeftButton);
        EXPECT_EQ(view->documentView()->isDraggingDocument(), row.drags);
        sendMouse(*view, QEvent::MouseButtonRelease, center + QPointF(0, row.distance), Qt::NoButton);
        EXPECT_FALSE(view->documentView()->isDraggingDocument());
        // The wait lets the delayed click arrive before it is counted, and keeps the next row's
        // press from pairing with this one as a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        EXPECT_EQ(delegate.singles.size(), row.drags ? 0u : 1u);
        delegate.singles.clear();
        // The view is shared by the rows, so a snap-back left pending by a drag is cleared here.
        view->scrollView()->setShouldSnapback(false);
    }
}

TEST_F(ClickFixture, ZoomToolClicksStepTheZoom)
{
    view->setCurrentToolMode(TSLImageToolModeZoom);
    click(*view, center);
    // The zoom is animated, so the target is read and not the current magnification. The fixture
    // starts at the backing scale: on scale 1 the step goes from 1 to 1.5, on scale 2 from 2 to 3.
    EXPECT_FLOAT_EQ(view->scrollView()->targetMagnification() * view->backingScaleFactor(),
                    view->backingScaleFactor() == 1 ? 1.5f : 3);
}

TEST_F(ClickFixture, APanDragMovesTheDocumentAndTheNextWheelSnapsItBack)
{
    view->setCurrentToolMode(TSLImageToolModePan);
    TSLImageScopeScrollClipView *clip = view->scrollView()->clipView();
    const QPointF centred = clip->boundsOrigin();
    sendMouse(*view, QEvent::MouseButtonPress, center, Qt::LeftButton);
    sendMouse(*view, QEvent::MouseMove, center + QPointF(40, 30), Qt::LeftButton);
    // The document follows the pointer: right and down on screen.
    // (Placing a small document rounds down to whole image pixels.)
    EXPECT_NEAR(clip->boundsOrigin().x(), centred.x() - 40, 1);
    // Document y grows upwards while widget y grows downwards, so a move of 30 down raises the
    // bounds origin by 30.
    EXPECT_NEAR(clip->boundsOrigin().y(), centred.y() + 30, 1);
    sendMouse(*view, QEvent::MouseButtonRelease, center + QPointF(40, 30), Qt::NoButton);
    EXPECT_TRUE(view->scrollView()->shouldSnapback());

    // A single notch of a plain mouse wheel: an angle delta of 120 with no pixel delta and no
    // scroll phase.
    QWheelEvent wheel(center, clip->mapToGlobal(center), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(clip, &wheel);
    EXPECT_TRUE(view->scrollView()->isAnimatingSnapback());
    ASSERT_TRUE(waitForAnimations(*view));
    EXPECT_EQ(clip->boundsOrigin(), centred);
    EXPECT_EQ(clip->relativeCenterPosition(), QPointF(0.5, 0.5));
}

TEST_F(ClickFixture, AMetaClickAsksForTheMenuInsteadOfClicking)
{
    sendMouse(*view, QEvent::MouseButtonPress, center, Qt::LeftButton, Qt::MetaModifier);
    sendMouse(*view, QEvent::MouseButtonRelease, center, Qt::NoButton, Qt::MetaModifier);
    // The second request comes as a context menu event at a corner outside the image. The menu is
    // then asked for with a null image, which gives the false after the true of the meta click.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), view->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(view->scrollView()->clipView(), &request);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_TRUE(delegate.singles.empty());
    EXPECT_EQ(delegate.menuPoints.front(), QPointF(50, 50));
    EXPECT_EQ(delegate.menuOverImage, (std::vector<bool>{true, false}));
}

TEST_F(ClickFixture, HoverWaitsWhileTheViewAnimates)
{
    // Synthetic events do not move the real cursor. It is placed here so that the report after the
    // zoom, which comes without a mouse event, finds the same position.
    QCursor::setPos(view->scrollView()->clipView()->mapToGlobal(center.toPoint()));
    sendMouse(*view, QEvent::MouseMove, center, Qt::NoButton);
    ASSERT_EQ(delegate.hovers.size(), 1u);
    EXPECT_EQ(delegate.hovers.back(), QPointF(50, 50));

    view->zoomIn();
    // Counted after the zoom has started, so that only the move sent during the animation can
    // change the number.
    const size_t before = delegate.hovers.size();
    sendMouse(*view, QEvent::MouseMove, center, Qt::NoButton);
    EXPECT_EQ(delegate.hovers.size(), before);
    ASSERT_TRUE(waitForAnimations(*view));
    // Reported once more when the zoom has ended, at the place now under the pointer.
    ASSERT_GT(delegate.hovers.size(), before);
    EXPECT_NEAR(delegate.hovers.back().x(), 50, 1);
}

// A window that opens or a view that zooms under a pointer that never moved
// over it leaves the pixel inspector at its first point.
TEST_F(ClickFixture, AZoomUnderAPointerThatNeverMovedIsNoHover)
{
    QCursor::setPos(view->scrollView()->clipView()->mapToGlobal(center.toPoint()));
    view->zoomIn();
    ASSERT_TRUE(waitForAnimations(*view));
    view->resize(view->width() + 40, view->height());
    // Handles what the resize has queued, so that a hover caused by it would be recorded before
    // the check.
    QApplication::processEvents();
    EXPECT_TRUE(delegate.hovers.empty());

    sendMouse(*view, QEvent::MouseMove, center, Qt::NoButton);
    EXPECT_EQ(delegate.hovers.size(), 1u);
}

TEST_F(ClickFixture, APinchZoomsAboutThePointer)
{
    view->setImage(solidImage(1000, 800)); // larger than the view, so that nothing re-centres it
    view->setCurrentZoomMode(TSLImageZoomModeFit);
    // Off the middle on purpose, so that a zoom about the centre would fail. For example, 20
    // points are 20 document units at magnification 1 but 13.3 at 1.5, a miss of 6.7 against a
    // tolerance of 1.
    const QPointF pointer = center + QPointF(20, -10);
    const QPointF under = view->scrollView()->clipView()->convertPointToDocument(pointer);
    const double before = view->scrollView()->magnification();
    // The value of a zoom gesture is a relative change, so 0.5 multiplies the magnification by 1 +
    // 0.5 = 1.5.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, pointer, pointer,
                              view->scrollView()->clipView()->mapToGlobal(pointer), 0.5, QPointF());
    QApplication::sendEvent(view->scrollView()->clipView(), &pinch);
    EXPECT_DOUBLE_EQ(view->scrollView()->magnification(), before * 1.5);
    EXPECT_EQ(view->currentZoomMode(), TSLImageZoomModeManual);
    const QPointF after = view->scrollView()->clipView()->convertPointToDocument(pointer);
    EXPECT_NEAR(after.x(), under.x(), 1);
    EXPECT_NEAR(after.y(), under.y(), 1);
}
