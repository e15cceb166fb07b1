/*
 * Follows the loading badge through its states: hidden at opacity 0 and half size, shown at 1 and
 * full size, and the animation between them. The state is read from the current opacity and scale,
 * which change only while the event loop runs, so the tests wait for the badge to come to rest
 * before they check an end state.
 */
#include "TSLImageLoadingView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

bool waitForRest(const TSLImageLoadingView &badge)
{
    // Runs the event loop until the animation is over. It returns false after 2 seconds, which
    // callers assert, so that a stuck animation is not taken for an end state.
    return QTest::qWaitFor([&badge] { return !badge.isAnimating(); }, 2000);
}

} // namespace

TEST(TSLImageLoadingView, StartsHiddenAtHalfSize)
{
    TSLImageLoadingView badge;
    EXPECT_EQ(badge.currentOpacity(), 0);
    EXPECT_EQ(badge.currentScale(), 0.5);
    EXPECT_EQ(badge.text(), QStringLiteral("Loading…"));
    // Mouse events pass through to what lies beneath, so the badge blocks no clicks even while it
    // is visible.
    EXPECT_TRUE(badge.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(TSLImageLoadingView, ShowsAndHides)
{
    TSLImageLoadingView badge;
    badge.showWithText(QStringLiteral("Loading Image…"));
    EXPECT_TRUE(badge.showSpinner());
    ASSERT_TRUE(waitForRest(badge));
    EXPECT_EQ(badge.currentOpacity(), 1);
    EXPECT_EQ(badge.currentScale(), 1);

    // Shown: only the text changes.
    badge.showWithText(QStringLiteral("Aligning…"));
    EXPECT_FALSE(badge.isAnimating());
    EXPECT_EQ(badge.text(), QStringLiteral("Aligning…"));

    badge.hideWithAnimation();
    ASSERT_TRUE(waitForRest(badge));
    EXPECT_EQ(badge.currentOpacity(), 0);
    EXPECT_EQ(badge.currentScale(), 0.5);

    // Hiding a hidden badge changes nothing that shows.
    badge.hideWithAnimation();
    ASSERT_TRUE(waitForRest(badge));
    EXPECT_EQ(badge.currentOpacity(), 0);
    EXPECT_EQ(badge.currentScale(), 0.5);
}

TEST(TSLImageLoadingView, AnInterruptedAnimationContinuesFromWhereItIs)
{
    TSLImageLoadingView badge;
    badge.showWithText(QStringLiteral("Loading Image…"));
    // Half the duration puts the badge between its two states. The assertions below make sure of
    // it, since from an end state nothing would be interrupted.
    QTest::qWait(TSLImageLoadingView::AnimationMilliseconds / 2);
    const double opacity = badge.currentOpacity();
    const double scale = badge.currentScale();
    ASSERT_GT(opacity, 0);
    ASSERT_LT(opacity, 1);
    badge.hideWithAnimation();
    // Hiding starts from the values reached so far and does not jump to 1 first. The tolerance
    // covers the short time that passes between the two readings.
    EXPECT_NEAR(badge.currentOpacity(), opacity, 0.05);
    EXPECT_NEAR(badge.currentScale(), scale, 0.05);
    QTest::qWait(TSLImageLoadingView::AnimationMilliseconds / 4);
    // A quarter of the duration later the opacity has dropped, so the animation really has turned
    // round.
    EXPECT_LT(badge.currentOpacity(), opacity);

    // While it still fades out, showing only changes the text: it goes on disappearing.
    badge.showWithText(QStringLiteral("Again"));
    EXPECT_EQ(badge.text(), QStringLiteral("Again"));
    ASSERT_TRUE(waitForRest(badge));
    EXPECT_EQ(badge.currentOpacity(), 0);
}
