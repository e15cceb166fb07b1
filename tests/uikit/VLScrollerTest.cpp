/*
 * Checks how a scroller turns the state of a QScrollBar into the place of its knob, and a pointer
 * position back into a value. The bar supplies range, page step and value, while the style's
 * images supply thickness and the least knob length. Layout tests connect the bar, set the style
 * and size, and ask for layout before reading any geometry. The remaining tests cover the fixed
 * widths and when two styles count as equal.
 */
#include "VLScroller.h"
#include "VLScrollerKnob.h"
#include "VLScrollerSlot.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

QImage image(int width, int height)
{
    // A new QImage holds uninitialized pixels. Without the fill, two images made here could
    // differ, and the comparisons of styles and caps below would be random.
    QImage result(width, height, QImage::Format_ARGB32);
    result.fill(Qt::gray);
    return result;
}

// Knob caps 10 long and 14 wide around a 1-point fill: at least 21 long.
VLScrollerStyle verticalStyle()
{
    VLScrollerStyle style;
    style.setSlotStartCapImage(image(12, 3));
    style.setSlotCenterFillImage(image(12, 1));
    style.setSlotEndCapImage(image(12, 3));
    style.setKnobStartCapImage(image(14, 10));
    style.setKnobCenterFillImage(image(14, 1));
    style.setKnobEndCapImage(image(14, 10));
    style.setBackgroundColor(Qt::white);
    return style;
}

struct KnobCase
{
    const char *name;
    int scrollerLength;
    int maximum; // of the represented scroll bar, whose page step is 100
    int value;
    QRect knob;
};

class VLScrollerKnobLayout : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P(VLScrollerKnobLayout, FollowsProportionAndValue)
{
    const KnobCase &row = GetParam();
    QScrollBar bar;
    // The range goes first because a scroll bar clamps its value to the current range; 300 set
    // against the default range would be cut to 99.
    bar.setRange(0, row.maximum);
    bar.setPageStep(100);
    bar.setValue(row.value);
    VLScroller scroller(true);
    scroller.setRepresentedScroller(&bar);
    scroller.setStyle(verticalStyle());
    scroller.resize(12, row.scrollerLength);
    scroller.setNeedsLayout();
    EXPECT_EQ(scroller.slot()->geometry(), QRect(1, 0, 12, std::max(row.scrollerLength, 11)));
    EXPECT_EQ(scroller.knob()->geometry(), row.knob);
}

// The knob's share is page step / (maximum + page step): 100 / 400 of 200 is 50, which leaves 150
// to travel, so halfway is 75. With maximum 1900 the share is only 10, so the minimum of 21
// applies and the end is at 200 - 21 = 179. In a slot of 15 even that minimum is cut, and nothing
// is left to travel. The x of -1 is (12 - 14) / 2.
INSTANTIATE_TEST_SUITE_P(Knobs, VLScrollerKnobLayout,
                         ::testing::Values(KnobCase{"ProportionOneFillsTheSlot", 200, 0, 0, QRect(-1, 0, 14, 200)},
                                           KnobCase{"QuarterAtTheStart", 200, 300, 0, QRect(-1, 0, 14, 50)},
                                           KnobCase{"QuarterHalfway", 200, 300, 150, QRect(-1, 75, 14, 50)},
                                           KnobCase{"QuarterAtTheEnd", 200, 300, 300, QRect(-1, 150, 14, 50)},
                                           KnobCase{"MinimumLengthWins", 200, 1900, 1900, QRect(-1, 179, 14, 21)},
                                           KnobCase{"LongerThanTheSlotIsCut", 15, 1900, 950, QRect(-1, 0, 14, 15)}),
                         [](const ::testing::TestParamInfo<KnobCase> &info) { return info.param.name; });

TEST(VLScroller, HorizontalKnobSwapsTheAxes)
{
    QScrollBar bar;
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.setValue(300);
    VLScroller scroller(false);
    scroller.setRepresentedScroller(&bar);
    VLScrollerStyle style;
    // Here the caps' length is their width and the thickness their height. No slot images are set,
    // yet the slot still gets the scroller's 12 points.
    style.setKnobStartCapImage(image(10, 14));
    style.setKnobCenterFillImage(image(1, 14));
    style.setKnobEndCapImage(image(10, 14));
    scroller.setStyle(style);
    scroller.resize(200, 12);
    scroller.setNeedsLayout();
    EXPECT_EQ(scroller.slot()->geometry(), QRect(0, 1, 200, 12));
    EXPECT_EQ(scroller.knob()->geometry(), QRect(150, -1, 50, 14));
}

TEST(VLScroller, ValueFromThePointerIsClamped)
{
    QScrollBar bar;
    bar.setRange(0, 300);
    bar.setPageStep(100);
    VLScroller scroller(true);
    scroller.setRepresentedScroller(&bar);
    scroller.setStyle(verticalStyle());
    scroller.resize(12, 200);
    scroller.setNeedsLayout();
    // On the track the value is the position over the whole length, 50 / 200, and not over the
    // knob's travel of 150. The second argument names the widget whose coordinates the point is
    // in.
    EXPECT_DOUBLE_EQ(scroller.floatValueForCursorOffset({}, &scroller, QPointF(5, 50)), 0.25);
    EXPECT_DOUBLE_EQ(scroller.floatValueForCursorOffset({}, &scroller, QPointF(5, 900)), 1.0);
    EXPECT_DOUBLE_EQ(scroller.floatValueForCursorOffset({}, scroller.slot(), QPointF(5, -9)), 0.0);
    // On the knob, grabbed 10 points below its top: the top goes 75 points down of 150.
    EXPECT_DOUBLE_EQ(scroller.floatValueForCursorOffset(QSizeF(3, 10), scroller.knob(), QPointF(5, 85)), 0.5);
    scroller.setFloatValue(0.5);
    EXPECT_EQ(bar.value(), 150);
}

TEST(VLScroller, WidthsOfTheControlSizes)
{
    EXPECT_EQ(VLScroller::defaultWidthForControlSize(VLControlSize::Regular), 12);
    EXPECT_EQ(VLScroller::defaultWidthForControlSize(VLControlSize::Small), 7);
    EXPECT_EQ(VLScroller::defaultWidthForControlSize(VLControlSize::Mini), 7);
}

TEST(VLScrollerStyle, EqualWhenEveryPartIsEqual)
{
    const VLScrollerStyle style = verticalStyle();
    // Each call builds new images, so this holds only if pixels are compared and not identity.
    // Equal styles must also hash alike to work as hash keys.
    EXPECT_EQ(style, verticalStyle());
    EXPECT_EQ(qHash(style), qHash(verticalStyle()));
    VLScrollerStyle recoloured = verticalStyle();
    recoloured.setBackgroundColor(Qt::black);
    EXPECT_FALSE(style == recoloured);
    VLScrollerStyle lacking = verticalStyle();
    lacking.setKnobEndCapImage(QImage());
    EXPECT_FALSE(lacking == style);
    EXPECT_FALSE(style == lacking);
}

TEST(VLScroller, SettingAnEqualStyleKeepsTheParts)
{
    VLScroller scroller(true);
    scroller.setStyle(verticalStyle());
    EXPECT_EQ(scroller.knob()->startCapImage(), image(14, 10));
    EXPECT_EQ(scroller.backgroundColor(), QColor(Qt::white));
    // Red acts as a marker: applying the style again in full would turn it back to white.
    scroller.setBackgroundColor(Qt::red);
    scroller.setStyle(verticalStyle());
    EXPECT_EQ(scroller.backgroundColor(), QColor(Qt::red)) << "an equal style changes nothing";
}

} // namespace
