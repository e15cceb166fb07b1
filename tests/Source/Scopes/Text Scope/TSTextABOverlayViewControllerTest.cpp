/*
 * Checks that a progress request made on an overlay before its view exists is kept, and carried
 * out once the view is first asked for. A timer factory handed to the overlay counts the timers
 * made, which shows when the work really starts.
 */
#include "TSTextABOverlayViewController.h"
#include "TSLProgressOverlayViewController.h"

#include <gtest/gtest.h>

namespace {

// Timers that never fire: the test only counts what is scheduled.
class CountingTimerClock
{
public:
    class Timer : public TSLOverlayTimer
    {
    public:
        void invalidate() override { valid = false; }
        bool isValid() const override { return valid; }
        bool valid = true;
    };

    TSLOverlayTimerFactory factory()
    {
        // The callback is dropped, so no timer ever runs. The lambda holds the clock by pointer,
        // so the clock has to outlive the overlay and is declared before it.
        return [this](double, bool, std::function<void(TSLOverlayTimer *)>) {
            ++created;
            return std::unique_ptr<TSLOverlayTimer>(new Timer);
        };
    }

    int created = 0;
};

TEST(TextABOverlayViewControllerTest, RequestBeforeTheViewExistsWaitsForIt)
{
    CountingTimerClock clock;
    TSTextABOverlayViewController overlay(nullptr, clock.factory());
    overlay.showInlineProgressIndicatorWithMaximumDuration(30);
    EXPECT_TRUE(overlay.shouldShowInlineProgressIndicator());
    EXPECT_EQ(clock.created, 0);

    overlay.view();
    EXPECT_FALSE(overlay.shouldShowInlineProgressIndicator());
    EXPECT_EQ(overlay.progressViewController()->presentingView(), overlay.view());
    EXPECT_DOUBLE_EQ(overlay.progressViewController()->maxDuration(), 30);
    EXPECT_EQ(clock.created, 2);

    overlay.hideInlineProgressIndicator();
    EXPECT_DOUBLE_EQ(overlay.maximumDuration(), 0);
    EXPECT_EQ(overlay.progressViewController()->indeterminateDelayTimer(), nullptr);
}

} // namespace
