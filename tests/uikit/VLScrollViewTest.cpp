/*
 * Drives a scroll view the way its users and callers do and checks where its parts lie, how far
 * the document moves and how the scrollers follow. The fixture supplies a view already on screen
 * with a large document. Tests move it through the view, its clip view or mouse events sent to a
 * scroller, then read back the clip view's origin, the scrollers' values and the widgets'
 * geometry. Sent events are handled before the call returns, so checks can follow at once.
 */
#include "VLScrollView.h"
#include "VLClipView.h"
#include "VLScrollViewCornerView.h"
#include "VLScrollViewOverlayView.h"
#include "VLScroller.h"
#include "VLScrollerKnob.h"
#include "VLScrollerPaging.h"
#include "VLScrollerSlot.h"
#include "VLSneakilyHiddenScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProxyStyle>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A line-numbers strip that asks for 30 points.
class Strip : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(30, 10); }
};

// The desktop setting "a click in the track jumps to the spot".
class JumpingStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A 400 x 300 scroll view onto a 1000 x 3000 document.
class VLScrollViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scrollers lie on top of the document, so the visible size stays the full 400 x 300.
        // The origin can thus reach 1000 - 400 = 600 across and 3000 - 300 = 2700 down, limits the
        // expected numbers below rest on.
        scrollView.resize(400, 300);
        scrollView.show();
        scrollView.setDocumentView(new QWidget);
        setDocumentSize(QSizeF(1000, 3000));
    }
    void setDocumentSize(QSizeF size) { scrollView.contentView()->setDocumentSize(size); }
    QPointF origin() const { return scrollView.contentView()->boundsOrigin(); }
    QRect frame(const QWidget *view) const { return view->geometry(); }
    void press(VLScroller *scroller, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(QEvent::MouseButtonPress, at, scroller->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          modifiers);
        QApplication::sendEvent(scroller, &event);
    }
    void drag(VLScroller *scroller, QPoint to)
    {
        // A move has no button of its own; the left one appears only among the held buttons, which
        // is how Qt marks a drag.
        QMouseEvent event(QEvent::MouseMove, to, scroller->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(scroller, &event);
    }
    void release(VLScroller *scroller, QPoint at)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, at, scroller->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(scroller, &event);
    }

    VLScrollView scrollView;
};

struct ClampCase
{
    const char *name;
    QPointF requested;
    QPointF expected;
    double verticalValue;
};

class VLScrollViewClamping : public VLScrollViewTest, public ::testing::WithParamInterface<ClampCase>
{
};

TEST_P(VLScrollViewClamping, KeepsThePointWithinTheDocument)
{
    scrollView.scrollToNewPoint(GetParam().requested);
    EXPECT_EQ(origin(), GetParam().expected);
    EXPECT_NEAR(scrollView.verticalScroller()->floatValue(), GetParam().verticalValue, 1e-6);
}

// Each axis is clamped by itself: 5000 becomes 600 and 9000 becomes 2700, which is value 1. In the
// Fraction case the value follows the floored origin, 20 / 2700, not the 20.9 asked for.
INSTANTIATE_TEST_SUITE_P(Points, VLScrollViewClamping,
                         ::testing::Values(ClampCase{"Negative", {-50, -70}, {0, 0}, 0},
                                           ClampCase{"Inside", {100, 270}, {100, 270}, 0.1},
                                           ClampCase{"Fraction", {10.7, 20.9}, {10, 20}, 20.0 / 2700},
                                           ClampCase{"BeyondTheExtent", {5000, 9000}, {600, 2700}, 1}),
                         [](const ::testing::TestParamInfo<ClampCase> &info) { return info.param.name; });

TEST_F(VLScrollViewTest, DocumentNoLargerThanTheViewStaysAtZero)
{
    // One size equals the view and one is smaller. Both leave nothing to scroll, where origin
    // divided by extent would be 0 / 0, so the value must come out as plain 0.
    for (const QSizeF size : {QSizeF(400, 300), QSizeF(200, 100)}) {
        SCOPED_TRACE(size.width());
        setDocumentSize(size);
        scrollView.scrollToNewPoint(QPointF(50, 50));
        EXPECT_EQ(origin(), QPointF(0, 0));
        EXPECT_EQ(scrollView.verticalScroller()->floatValue(), 0);
        EXPECT_FALSE(scrollView.hasVerticalScroller());
        EXPECT_FALSE(scrollView.hasHorizontalScroller());
        EXPECT_TRUE(scrollView.frameForSubview(scrollView.scrollerCornerView()).isEmpty());
    }
}

TEST_F(VLScrollViewTest, ClipViewFloorsAndRecordsTheDirection)
{
    VLClipView *clip = scrollView.contentView();
    clip->scrollToPoint(QPointF(0, 10.7));
    EXPECT_EQ(clip->boundsOrigin(), QPointF(0, 10));
    EXPECT_EQ(scrollView.scrollDirectionY(), VLClipView::ScrollDirectionDown);
    // The direction compares the new origin with the stored one. The stored 10 equals this 10,
    // hence none; had 10.7 been kept, this call would count as up.
    clip->scrollToPoint(QPointF(0, 10));
    EXPECT_EQ(scrollView.scrollDirectionY(), VLClipView::ScrollDirectionNone);
    clip->scrollToPoint(QPointF(0, 3));
    EXPECT_EQ(scrollView.scrollDirectionY(), VLClipView::ScrollDirectionUp);
}

TEST_F(VLScrollViewTest, ScrollersLieOverTheEdgesAndMeetInTheCorner)
{
    scrollView.scrollToNewPoint(QPointF(0, 0));
    // The scrollers are 12 thick, so they start at 400 - 12 = 388 and 300 - 12 = 288. Each also
    // stops 12 short of the far edge, which leaves the corner free.
    EXPECT_EQ(frame(scrollView.verticalScroller()), QRect(388, 0, 12, 288));
    EXPECT_EQ(frame(scrollView.horizontalScroller()), QRect(0, 288, 388, 12));
    EXPECT_EQ(frame(scrollView.scrollerCornerView()), QRect(388, 288, 12, 12));

    // A document just as wide as the view needs no horizontal scroller, so the vertical one gives
    // up nothing for a corner. Only the bottom inset shortens it: 300 - 20 = 280.
    setDocumentSize(QSizeF(400, 3000));
    scrollView.setContentInsets(QMarginsF(0, 0, 0, 20));
    scrollView.setNeedsLayout();
    EXPECT_TRUE(scrollView.hasVerticalScroller());
    EXPECT_FALSE(scrollView.hasHorizontalScroller());
    EXPECT_EQ(frame(scrollView.verticalScroller()), QRect(388, 0, 12, 280));
}

TEST_F(VLScrollViewTest, LineNumbersStripStaysReservedWhenHidden)
{
    auto *strip = new Strip;
    scrollView.setLineNumbersView(strip);
    EXPECT_FALSE(scrollView.showsLineNumbers());
    EXPECT_TRUE(scrollView.shouldShowLineNumbers());
    EXPECT_FALSE(strip->isHidden());
    EXPECT_EQ(frame(scrollView.representedScrollView()).x(), 30);

    scrollView.setShowsLineNumbers(true);
    EXPECT_FALSE(strip->isHidden());
    // Hiding the strip does not give back its room: the represented view still starts at 30 and is
    // 400 - 30 = 370 wide.
    scrollView.setShowsLineNumbers(false);
    EXPECT_TRUE(strip->isHidden());
    EXPECT_EQ(frame(scrollView.representedScrollView()), QRect(30, 0, 370, 300));
    EXPECT_EQ(frame(strip), QRect(0, 0, 30, 300));
}

TEST_F(VLScrollViewTest, FramesAreGivenOnlyForItsOwnParts)
{
    EXPECT_EQ(scrollView.frameForSubview(nullptr), QRectF());
    EXPECT_EQ(scrollView.frameForSubview(scrollView.overlayView()), QRectF(0, 0, 400, 300));
    QWidget stranger;
    try {
        scrollView.frameForSubview(&stranger);
        FAIL() << "no exception";
    } catch (const std::invalid_argument &error) {
        EXPECT_NE(std::string(error.what()).find("There's no support (yet) for calculating the frame of"),
                  std::string::npos);
    }
}

TEST_F(VLScrollViewTest, OverlayTakesClicksOnlyOnItsSubviews)
{
    auto *badge = new QWidget(scrollView.overlayView());
    badge->setGeometry(10, 10, 50, 50);
    // A child added to a parent already on screen stays hidden until shown, and childAt() passes
    // over hidden widgets.
    badge->show();
    EXPECT_EQ(scrollView.childAt(20, 20), badge);
    // This point is outside the badge, so the lookup must go through the overlay, although that
    // covers the whole view.
    QWidget *underneath = scrollView.childAt(200, 150);
    EXPECT_NE(underneath, scrollView.overlayView());
    EXPECT_EQ(underneath, scrollView.documentView());
}

TEST(VLScrollerPaging, AltInvertsTheDesktopSetting)
{
    struct Row
    {
        int setting;
        bool alt;
        int effective;
    };
    // Alt swaps 0 and 1, but 2 is not part of a swap: it stays 2 without Alt and becomes 1 with
    // it.
    const Row rows[] = {{0, false, 0}, {0, true, 1}, {1, false, 1}, {1, true, 0}, {2, false, 2}, {2, true, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.setting << " alt " << row.alt);
        EXPECT_EQ(VLScrollerEffectivePagingBehaviour(row.setting, row.alt), row.effective);
    }
}

TEST_F(VLScrollViewTest, TrackClickPagesOrJumpsByTheSettingAndAlt)
{
    VLScroller *scroller = scrollView.verticalScroller();
    scrollView.scrollToNewPoint(QPointF(0, 1000));
    const QRect knob = scroller->knob()->geometry();

    press(scroller, QPoint(5, knob.y() - 5));
    release(scroller, QPoint(5, knob.y() - 5));
    EXPECT_EQ(origin().y(), 700) << "page up by the visible height";

    const QRect moved = scroller->knob()->geometry();
    press(scroller, QPoint(5, moved.bottom() + 20));
    release(scroller, QPoint(5, moved.bottom() + 20));
    EXPECT_EQ(origin().y(), 1000) << "page down";

    // Alt turns the page setting into a jump: the spot's document position is centred.
    const int spot = 200;
    // With a slot 288 tall, for example, the spot stands for 200 / 288 * 3000 = 2083.3 in the
    // document. Less half the visible height, 150, and floored, that gives an origin of 1933.
    press(scroller, QPoint(5, spot), Qt::AltModifier);
    release(scroller, QPoint(5, spot));
    const double slot = scroller->slot()->height();
    EXPECT_EQ(origin().y(), std::floor(spot / slot * 3000 - 150));

    // With the jump setting, Alt pages.
    JumpingStyle style;
    scrollView.setStyle(&style);
    // The qualified name is needed because VLScroller has its own setStyle, taking a
    // VLScrollerStyle, which hides the one from QWidget.
    scroller->QWidget::setStyle(&style);
    const double before = origin().y();
    const QRect knobNow = scroller->knob()->geometry();
    press(scroller, QPoint(5, knobNow.y() - 5), Qt::AltModifier);
    release(scroller, QPoint(5, knobNow.y() - 5));
    EXPECT_EQ(origin().y(), before - 300);
    // QWidget does not take ownership of a style, and the fixture's view outlives this local one.
    // Both widgets must drop it before the test returns, so the checks above are of the kind that
    // carry on after a failure.
    scrollView.setStyle(nullptr);
    scroller->QWidget::setStyle(nullptr);
}

TEST_F(VLScrollViewTest, DraggingTheKnobMovesTheDocumentWithThePointer)
{
    VLScroller *scroller = scrollView.verticalScroller();
    const QRect knob = scroller->knob()->geometry();
    const QPoint grip(5, knob.y() + knob.height() / 2);
    press(scroller, grip);
    EXPECT_EQ(scroller->hitPart(), scroller->knob());
    drag(scroller, grip + QPoint(0, 50));
    // The knob can move over the slot less its own length. With a knob of 29 in 288, that is 259
    // points for 2700 of document, so a drag of 50 brings the origin to 521.
    const double travel = (1 - double(knob.height()) / scroller->slot()->height()) * scroller->height();
    EXPECT_NEAR(origin().y(), std::floor(50 / travel * 2700), 1);
    EXPECT_NEAR(scroller->knob()->geometry().y(), knob.y() + 50, 1) << "the pointer keeps its place on the knob";
    release(scroller, grip + QPoint(0, 50));
}

TEST(VLScrollView, ShownAfterItsDocumentIsSetItScrollsAtItsRealSize)
{
    VLScrollView scrollView;
    scrollView.resize(400, 300);
    // Unlike in the fixture, the document comes while the view is still hidden. Qt holds back a
    // hidden widget's resize event until it is shown, so the proportions checked below depend on
    // what showing does.
    scrollView.setDocumentView(new QWidget);
    scrollView.contentView()->setDocumentSize(QSizeF(800, 3000));
    scrollView.show();
    EXPECT_DOUBLE_EQ(scrollView.verticalScroller()->knobProportion(), 300.0 / 3000);
    EXPECT_DOUBLE_EQ(scrollView.horizontalScroller()->knobProportion(), 400.0 / 800);
    scrollView.scrollToNewPoint(QPointF(0, 1e9));
    EXPECT_EQ(scrollView.contentView()->boundsOrigin(), QPointF(0, 2700));
}

TEST_F(VLScrollViewTest, WheelAndPagingReachTheScrollers)
{
    scrollView.representedScrollView()->pageDown();
    EXPECT_EQ(origin().y(), 300);
    EXPECT_NEAR(scrollView.verticalScroller()->floatValue(), 300.0 / 2700, 1e-6);
    scrollView.pageRight();
    EXPECT_EQ(origin().x(), 400);
    // Scrolling alone leaves the anchor at its default; recordPosition() sets it to the current
    // origin.
    EXPECT_EQ(scrollView.anchorPoint(), QPointF());
    scrollView.recordPosition();
    EXPECT_EQ(scrollView.anchorPoint(), QPointF(400, 300));
}

} // namespace
