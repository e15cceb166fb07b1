/*
 * Tests the progress overlay with a hand-run clock that replaces its timers through the factory
 * passed to the constructor, so delays of up to two minutes pass at once. The fixture presents the
 * overlay in a host widget, advances the clock and reads back the state. Fades still run in real
 * time, so tests that depend on them spin the Qt event loop as well. Further tests check that the
 * spinning bar leaves the panes unpainted, that the cover dims them, and that the text overlay
 * passes clicks through where no child is shown.
 */
#include "TSLProgressOverlayViewController.h"
#include "TSPaintCounter.h"
#include "TSTextABOverlayView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A clock run by hand: timers fire in the order of their due times as the
// test advances it, to the millisecond.
class ManualClock
{
public:
    // The overlay owns these timers; the clock keeps plain pointers to them. Invalidating just
    // clears a flag, which the clock checks when it picks the next timer to fire.
    class Timer : public TSLOverlayTimer
    {
    public:
        void invalidate() override { valid = false; }
        bool isValid() const override { return valid; }

        // An absolute time on the clock, in milliseconds, whereas the interval is a length.
        long long due = 0;
        long long interval = 0;
        bool repeats = false;
        bool valid = true;
        std::function<void(TSLOverlayTimer *)> callback;
    };

    TSLOverlayTimerFactory factory()
    {
        // The closure holds a pointer to this clock, so the clock must outlive whoever creates
        // timers with it.
        return [this](double seconds, bool repeats, std::function<void(TSLOverlayTimer *)> callback) {
            auto timer = std::make_unique<Timer>();
            // Whole milliseconds keep repeated steps exact: ten steps of 0.1 s add up to 1000.
            timer->interval = std::llround(seconds * 1000);
            timer->due = now + timer->interval;
            timer->repeats = repeats;
            timer->callback = std::move(callback);
            // Noted before ownership passes to the caller. From then on the pointer may dangle, so
            // it must go through forget() before it is read.
            timers.push_back(timer.get());
            ++created;
            return std::unique_ptr<TSLOverlayTimer>(std::move(timer));
        };
    }

    // Timers that their owner destroyed are forgotten through this.
    void forget(const std::vector<TSLOverlayTimer *> &alive)
    {
        // Compares addresses without reading the timers, since those missing from the list may
        // already be freed. Null entries in the list match nothing and do no harm.
        std::erase_if(timers,
                      [&](Timer *timer) { return std::find(alive.begin(), alive.end(), timer) == alive.end(); });
    }

    void advanceTo(long long milliseconds, const std::function<std::vector<TSLOverlayTimer *>()> &alive)
    {
        for (;;) {
            // Asked again on every round, because the callback just run may have created or
            // destroyed timers.
            forget(alive());
            Timer *next = nullptr;
            for (Timer *timer : timers) {
                // A timer due exactly at the target still fires: one due at 1000 runs on advancing
                // to 1000 but not to 999. With equal due times the one created first wins, as the
                // comparison is strict.
                if (timer->valid && timer->due <= milliseconds && (!next || timer->due < next->due))
                    next = timer;
            }
            if (!next)
                break;
            // Set before the callback, so that a timer created inside it counts from this moment
            // and not from the final target.
            now = next->due;
            // The timer is rescheduled or spent before its callback runs, because the callback may
            // lead its owner to destroy it.
            if (next->repeats)
                next->due += next->interval;
            else
                next->valid = false;
            next->callback(next);
        }
        // Moves on to the target even if the last timer fired earlier, so later delays are
        // measured from there.
        now = milliseconds;
    }

    long long now = 0;
    // Counts every timer ever made and is not reduced by forget(), so an unchanged number proves
    // that none was started.
    int created = 0;
    std::vector<Timer *> timers;
};

class ProgressOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presenting.resize(600, 400);
        presenting.show();
        progress.view();
    }
    void advanceTo(double seconds)
    {
        clock.advanceTo(std::llround(seconds * 1000), [this] {
            // These are the timers the overlay still holds. A released one shows up as null, and
            // the clock then drops its pointer.
            return std::vector<TSLOverlayTimer *>{progress.indeterminateDelayTimer(), progress.determinateDelayTimer(),
                                                  progress.updateProgressTimer()};
        });
    }
    // Both conditions are needed, since a cover that has gone is also taken out of its parent.
    bool isShown() { return progress.view()->parentWidget() == &presenting && !progress.view()->isHidden(); }

    // The order of these members matters: the overlay takes its factory from the clock, and being
    // declared last it is destroyed first, while the clock and the host widget still exist.
    ManualClock clock;
    QWidget presenting;
    TSLProgressOverlayViewController progress{nullptr, clock.factory()};
};

struct TimingRow
{
    const char *name;
    // In seconds; 0 stands for an unknown limit.
    double maximumDuration;
    double at;
    bool shown;
    bool indeterminate;
    double value;
    // Binding a reference does not read the label, so this static table does not depend on the
    // labels having been constructed before it.
    const QString &label;
};

class ProgressOverlayTimingTest : public ProgressOverlayTest, public ::testing::WithParamInterface<TimingRow>
{
};

TEST_P(ProgressOverlayTimingTest, StateAtTime)
{
    const TimingRow &row = GetParam();
    progress.presentProgressInView(&presenting, row.maximumDuration);
    advanceTo(row.at);
    EXPECT_EQ(isShown(), row.shown);
    // For rows that stay hidden, the remaining columns are not checked.
    if (!row.shown)
        return;
    EXPECT_EQ(progress.isIndicatorIndeterminate(), row.indeterminate);
    EXPECT_DOUBLE_EQ(progress.indicatorValue(), row.value);
    EXPECT_EQ(progress.labelText(), row.label);
    EXPECT_TRUE(progress.isIndicatorAnimating() == row.indeterminate);
    // The bar's maximum is the limit itself, so its value reads directly as elapsed seconds, such
    // as 30 of 60.
    if (!row.indeterminate) {
        EXPECT_DOUBLE_EQ(progress.indicatorMaximum(), row.maximumDuration);
    }
}

// The rows walk through the phases: nothing before 1 s, then spinning, then for the 60 s limit a
// bar that starts at 5 and grows by tenths, and spinning again with the finishing label from 60
// on. Limits of 3 and 5 s stay with spinning, and a limit of 1 s shows nothing at all.
const TimingRow kTimingRows[] = {
    {"UnknownLimitWaitsOneSecond", 0, 0.999, false, true, 0, TSLProgressOverlayComparingLabelText},
    {"UnknownLimitSpinsAfterOneSecond", 0, 1.0, true, true, 0, TSLProgressOverlayComparingLabelText},
    {"UnknownLimitNeverFills", 0, 120, true, true, 0, TSLProgressOverlayComparingLabelText},
    {"LimitOfOneSecondNeverShows", 1, 30, false, true, 0, TSLProgressOverlayComparingLabelText},
    {"LimitOfThreeSecondsOnlySpins", 3, 10, true, true, 0, TSLProgressOverlayComparingLabelText},
    {"LimitOfFiveSecondsOnlySpins", 5, 10, true, true, 0, TSLProgressOverlayComparingLabelText},
    {"LimitOfSixtySpinsBeforeFiveSeconds", 60, 4.999, true, true, 0, TSLProgressOverlayComparingLabelText},
    {"LimitOfSixtyShowsFiveAtFiveSeconds", 60, 5.0, true, false, 5, TSLProgressOverlayComparingLabelText},
    {"LimitOfSixtyFillsByTenths", 60, 5.1, true, false, 5.1, TSLProgressOverlayComparingLabelText},
    {"LimitOfSixtyShowsElapsedSeconds", 60, 30, true, false, 30, TSLProgressOverlayComparingLabelText},
    {"LimitOfSixtyJustBeforeTheEnd", 60, 59.9, true, false, 59.9, TSLProgressOverlayComparingLabelText},
    {"LimitOfSixtyFinishesAtSixty", 60, 60, true, true, 0, TSLProgressOverlayFinishingLabelText},
    {"LimitOfSixtyKeepsFinishing", 60, 90, true, true, 0, TSLProgressOverlayFinishingLabelText},
};

// GoogleTest requires these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ProgressOverlayTimingTest, ::testing::ValuesIn(kTimingRows),
                         [](const ::testing::TestParamInfo<TimingRow> &info) { return std::string(info.param.name); });

TEST_F(ProgressOverlayTest, UpdateTimerStopsOnceFinishing)
{
    progress.presentProgressInView(&presenting, 8);
    advanceTo(8);
    EXPECT_EQ(progress.labelText(), TSLProgressOverlayFinishingLabelText);
    // The timer is released, so the finishing state gets no more ticks.
    EXPECT_EQ(progress.updateProgressTimer(), nullptr);
}

TEST_F(ProgressOverlayTest, ShowingAgainResetsTheValueButStartsNoTimers)
{
    progress.presentProgressInView(&presenting, 60);
    advanceTo(12);
    ASSERT_DOUBLE_EQ(progress.indicatorValue(), 12);
    const int timersBefore = clock.created;

    // Presented again without a dismissal: the value falls from 12 to 0 while the timers already
    // made are kept.
    progress.presentProgressInView(&presenting, 60);
    EXPECT_DOUBLE_EQ(progress.indicatorValue(), 0);
    EXPECT_EQ(clock.created, timersBefore);
}

TEST_F(ProgressOverlayTest, DismissingStopsEveryTimerAndResetsTheIndicator)
{
    progress.presentProgressInView(&presenting, 60);
    advanceTo(20);
    progress.dismissProgress();
    EXPECT_EQ(progress.indeterminateDelayTimer(), nullptr);
    EXPECT_EQ(progress.determinateDelayTimer(), nullptr);
    EXPECT_EQ(progress.updateProgressTimer(), nullptr);
    // The reported state resets at once, although the visible bar keeps its fill until the cover
    // has faded out.
    EXPECT_TRUE(progress.isIndicatorIndeterminate());
    EXPECT_DOUBLE_EQ(progress.indicatorValue(), 0);
}

// Waits, running the event loop, until the condition holds; whether it did.
static bool spinUntil(const std::function<bool()> &condition, int milliseconds = 5000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Tested once more, so a condition met in the last pass still counts. With a condition that is
    // always false, the function serves as a plain wait.
    return condition();
}

// The bar would otherwise repaint at once, with everything else waiting to
// be drawn, while the panes take the comparison's result.
TEST_F(ProgressOverlayTest, ALeavingCoverKeepsItsBarUntilItHasGone)
{
    progress.presentProgressInView(&presenting, 60);
    advanceTo(20);
    // The fade follows real time and not the manual clock, so the event loop has to run here.
    ASSERT_TRUE(spinUntil([&] { return progress.alphaValue() >= 1.0; }));
    QProgressBar *bar = progress.progressIndicator();
    const int filledTo = bar->value();
    // With an empty bar, the comparison after dismissing would pass without proving anything.
    ASSERT_GT(filledTo, 0);

    progress.dismissProgress();
    EXPECT_EQ(bar->value(), filledTo);
    ASSERT_TRUE(spinUntil([&] { return !isShown(); }));
    // A range of 0 to 1 keeps the bar still; QProgressBar shows its busy animation when minimum
    // and maximum are both 0.
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(progress.view()->parentWidget(), nullptr);
    EXPECT_FALSE(progress.isIndicatorAnimating());

    // Shown again, the bar spins from the start.
    progress.presentProgressInView(&presenting, 0);
    // The clock already stands at 20, so this is five seconds after presenting, well past the
    // one-second delay.
    advanceTo(25);
    EXPECT_TRUE(isShown());
    EXPECT_EQ(bar->maximum(), 0);
}

TEST_F(ProgressOverlayTest, DismissingWhileTheCoverFadesInTakesItAway)
{
    progress.presentProgressInView(&presenting, 0);
    advanceTo(1);
    ASSERT_TRUE(isShown());
    // Makes sure the dismissal falls in the middle of the fade-in.
    ASSERT_LT(progress.alphaValue(), 1.0);

    progress.dismissProgress();
    ASSERT_TRUE(spinUntil([&] { return !isShown(); }));
    // The stopped fade-in does not bring it back.
    spinUntil([] { return false; }, 400);
    EXPECT_FALSE(isShown());
}

// While a comparison runs the indicator animates many times a second; each of
// its frames must repaint only the indicator, not the text panes under the
// cover, or the main thread is kept busy when the result arrives.
TEST(ProgressOverlayPaintTest, TheSpinningIndicatorRepaintsNothingUnderTheCover)
{
    ManualClock clock;
    QWidget window;
    window.resize(800, 500);
    auto *pane = new QWidget(&window);
    pane->setGeometry(window.rect());
    pane->setAutoFillBackground(true);
    // The A/B overlay lies over the panes; the cover goes into it.
    auto *overlay = new TSTextABOverlayView(&window);
    overlay->setGeometry(window.rect());
    window.show();
    TSLProgressOverlayViewController progress(nullptr, clock.factory());
    progress.presentProgressInView(overlay, 0);
    clock.advanceTo(1000, [&] {
        return std::vector<TSLOverlayTimer *>{progress.indeterminateDelayTimer(), progress.determinateDelayTimer(),
                                              progress.updateProgressTimer()};
    });
    ASSERT_TRUE(progress.isIndicatorAnimating());
    ASSERT_TRUE(spinUntil([&] { return progress.alphaValue() >= 1.0; }));
    // The last frame of the fade-in drawn.
    spinUntil([] { return false; }, 100);

    // Both counters start after the fade, whose own frames would repaint the panes.
    TSPaintCounter panePaints(pane);
    TSPaintCounter indicatorPaints(progress.progressIndicator());
    spinUntil([] { return false; }, 400);
    // Proves that the bar was really animating; otherwise zero pane paints would mean little.
    ASSERT_GT(indicatorPaints.paints, 3);
    EXPECT_EQ(panePaints.paints, 0);
}

// The cover paints its own dimming: the panes under it darken by the cover's
// strength once it has faded in, and the box stays readable above it.
TEST_F(ProgressOverlayTest, TheShownCoverDimsWhatLiesUnderIt)
{
    presenting.setAutoFillBackground(true);
    QPalette white = presenting.palette();
    // White has lightness 255, so any drop in the grabbed image comes from the cover.
    white.setColor(QPalette::Window, Qt::white);
    presenting.setPalette(white);
    progress.presentProgressInView(&presenting, 0);
    advanceTo(1);
    ASSERT_TRUE(spinUntil([&] { return progress.alphaValue() >= 1.0; }));
    const QImage shown = presenting.grab().toImage();
    // A point near the corner lies away from the box.
    const QColor corner = shown.pixelColor(2, 2);
    // The bounds ask for visible but light dimming: a black cover of strength 0.1 would leave
    // about 230.
    EXPECT_LT(corner.lightness(), 235);
    EXPECT_GT(corner.lightness(), 200);
}

TEST_F(ProgressOverlayTest, ComparisonEndingWithinTheDelayShowsNothing)
{
    progress.presentProgressInView(&presenting, 0);
    advanceTo(0.5);
    progress.dismissProgress();
    // Runs far past the delay, so a timer that survived the dismissal would show the cover here.
    advanceTo(30);
    EXPECT_FALSE(isShown());
}

TEST(TextABOverlayViewTest, ClicksGoThroughExceptWhereASubviewIsShown)
{
    QWidget container;
    container.resize(400, 300);
    auto *pane = new QWidget(&container);
    pane->setGeometry(container.rect());
    // Created after the pane and therefore stacked above it, so finding the pane below means the
    // overlay let the point through.
    auto *overlay = new TSTextABOverlayView(&container);
    overlay->setGeometry(container.rect());
    container.show();

    EXPECT_EQ(overlay->hitTest(QPointF(200, 150)), nullptr);
    EXPECT_EQ(container.childAt(200, 150), pane);

    auto *badge = new QWidget(overlay);
    badge->setGeometry(100, 100, 50, 50);
    // A child added to a parent that is already visible stays hidden until shown.
    badge->show();
    EXPECT_EQ(overlay->hitTest(QPointF(120, 120)), badge);
    EXPECT_EQ(container.childAt(120, 120), badge);
    // The badge spans 100 to 149 both ways, so (120, 120) hits it and (10, 10) falls through to
    // the pane.
    EXPECT_EQ(overlay->hitTest(QPointF(10, 10)), nullptr);
    EXPECT_EQ(container.childAt(10, 10), pane);

    // Hiding the badge is enough to open its area again; it need not be removed.
    badge->hide();
    EXPECT_EQ(container.childAt(120, 120), pane);
}

} // namespace
