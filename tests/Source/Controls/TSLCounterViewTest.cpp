/*
 * Checks a number display built from two labels that take turns: a change writes the new number
 * into the hidden label and slides it in while the other slides out. The tests do not wait for the
 * animation; they pause it and set its time by hand. Which label shows is read from the opacities
 * before each change, while nothing moves.
 */
#include "TSLCounterView.h"

#include <QAbstractAnimation>
#include <QLabel>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The label that shows, the other one, and where each sits at the given
// moment of the running change.
struct CounterMoment
{
    int outgoingY;
    int incomingY;
    int restY;
};

CounterMoment counterMomentAt(TSLCounterView &view, QLabel *outgoing, QLabel *incoming, int ms)
{
    // A fatal assertion cannot be used in a function that returns a value, so a missing animation
    // is recorded as a failure and zeros are returned.
    QAbstractAnimation *animation = view.runningAnimation();
    EXPECT_NE(animation, nullptr);
    if (!animation)
        return {};
    // Paused first, so that the clock cannot move on from the time set next.
    animation->pause();
    animation->setCurrentTime(ms);
    return {outgoing->y(), incoming->y(), (view.height() - incoming->height()) / 2};
}

} // namespace

TEST(TSLCounterView, TheFirstNumberShowsAtOnce)
{
    TSLCounterView view;
    view.resize(40, 20);
    view.setCount(3);
    EXPECT_EQ(view.labelA()->text(), QStringLiteral("3"));
    EXPECT_EQ(view.labelB()->text(), QStringLiteral("3"));
    EXPECT_EQ(TSLCounterView::labelOpacity(view.labelA()), 1);
    EXPECT_EQ(TSLCounterView::labelOpacity(view.labelB()), 0);
    EXPECT_EQ(view.runningAnimation(), nullptr);
    EXPECT_FALSE(view.isInitial());
    // The view is never narrower than 10, however small the digit.
    EXPECT_EQ(view.sizeHint().width(), std::max({10, view.labelA()->width(), view.labelB()->width()}));
}

TEST(TSLCounterView, RisingNumbersMoveUpAndFallingOrEqualOnesDown)
{
    TSLCounterView view;
    view.resize(40, 20);
    view.setCount(3);
    struct Step
    {
        std::uint64_t count;
        bool movesUp;
    };
    // Each number is compared with the one before, starting from 3. The second 2 equals its
    // predecessor and still has to run an animation, downwards.
    for (const Step step : {Step{5, true}, Step{2, false}, Step{2, false}, Step{7, true}}) {
        SCOPED_TRACE(step.count);
        const bool bShows = TSLCounterView::labelOpacity(view.labelB()) == 1;
        QLabel *outgoing = bShows ? view.labelB() : view.labelA();
        QLabel *incoming = bShows ? view.labelA() : view.labelB();
        view.setCount(step.count);
        EXPECT_EQ(incoming->text(), QString::number(step.count));
        const CounterMoment middle = counterMomentAt(view, outgoing, incoming, 100);
        if (step.movesUp) {
            EXPECT_LT(middle.outgoingY, middle.restY) << "the old number leaves upwards";
            EXPECT_GT(middle.incomingY, middle.restY) << "the new number comes from below";
        } else {
            EXPECT_GT(middle.outgoingY, middle.restY);
            EXPECT_LT(middle.incomingY, middle.restY);
        }
        // Reaching the end finishes even a paused animation; the outgoing label then takes over
        // the new text as well.
        view.runningAnimation()->setCurrentTime(TSLCounterView::AnimationDurationMs);
        EXPECT_EQ(TSLCounterView::labelOpacity(incoming), 1);
        EXPECT_EQ(TSLCounterView::labelOpacity(outgoing), 0);
        EXPECT_EQ(outgoing->text(), QString::number(step.count));
        EXPECT_EQ(incoming->y(), middle.restY);
    }
}

TEST(TSLCounterView, TheSlideIsMostOfTheLabelsHeight)
{
    TSLCounterView view;
    view.resize(40, 20);
    view.setCount(1);
    // The first number appears without an animation and in label A, so it takes a second one to
    // make B slide in.
    view.setCount(2);
    QLabel *incoming = view.labelB();
    QAbstractAnimation *animation = view.runningAnimation();
    ASSERT_NE(animation, nullptr);
    animation->pause();
    animation->setCurrentTime(0);
    // The distance is cut to whole pixels: a label 16 high would start 13 away, not 13.6.
    EXPECT_EQ(incoming->y() - (view.height() - incoming->height()) / 2, int(0.85 * incoming->height()));
}
