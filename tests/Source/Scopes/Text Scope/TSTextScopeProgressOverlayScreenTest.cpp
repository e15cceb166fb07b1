// The progress cover of a slow comparison in a real window: the comparison is
// held on its worker until the test lets it go, so "slow" is whatever the
// test makes it, with no delay in the program itself.
#include "TextScopeScreenSupport.h"

#include "PLUserDefaults.h"
#include "TSLProgressOverlayViewController.h"
#include "TSPluginClassRegistry.h"
#include "TSTextABOverlayViewController.h"
#include "TSTextDifferenceTask.h"

#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Every comparison waits on its worker until the gate opens (or a minute passes, so that a failed test ends).
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> arrivals = 0;

    void wait()
    {
        ++arrivals;
        std::unique_lock lock(mutex);
        opened.wait_for(lock, std::chrono::minutes(1), [this] { return open; });
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

class HeldTextDifferenceTask : public TSTextDifferenceTask
{
public:
    explicit HeldTextDifferenceTask(std::shared_ptr<Gate> gate)
        : m_gate(std::move(gate))
    {
    }
    void main() override
    {
        m_gate->wait();
        TSTextDifferenceTask::main();
    }

private:
    std::shared_ptr<Gate> m_gate;
};

const QString kTaskClass = QStringLiteral("TSTextDifferenceTask");

class TSTextScopeProgressOverlayScreenTest : public TextScopeScreenTest
{
protected:
    void SetUp() override
    {
        TextScopeScreenTest::SetUp();
        TSPluginClassRegistry::registerClass(kTaskClass,
                                             [gate = gate] { return std::make_shared<HeldTextDifferenceTask>(gate); });
    }
    void TearDown() override
    {
        gate->release();
        TSPluginClassRegistry::registerClass(kTaskClass, realTask);
        TextScopeScreenTest::TearDown();
    }

    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    const TSProcessingTaskFactory realTask = TSPluginClassRegistry::classNamed(kTaskClass);
};

} // namespace

TEST_F(TSTextScopeProgressOverlayScreenTest, ASlowComparisonShowsComparingAfterASecondAndTheCoverLeavesWhenItEnds)
{
    ASSERT_TRUE(realTask);
    writeFile(url(QStringLiteral("left.txt")).toLocalFile(), "kept\nleft side\nkept too\n");
    writeFile(url(QStringLiteral("right.txt")).toLocalFile(), "kept\nright side\nkept too\n");
    QElapsedTimer sinceOpening;
    sinceOpening.start();
    delegate.openURLs({url(QStringLiteral("left.txt")), url(QStringLiteral("right.txt"))});

    TSDocument *document = nullptr;
    ShownComparison shown;
    ASSERT_TRUE(spinUntil([&] {
        document = firstDocument();
        shown = document ? shownComparison(document) : ShownComparison();
        return shown.layout && shown.layout->overlayViewController()->progressViewController();
    })) << "no Blocks layout with its overlay";
    QWidget *window = documentWindow(document);
    ASSERT_NE(window, nullptr);
    TSLProgressOverlayViewController *progress = shown.layout->overlayViewController()->progressViewController();
    QWidget *cover = progress->view();

    // Nothing covers the panes while the delay runs; the cover comes once it has passed.
    bool coveredDuringDelay = false;
    const bool covered = spinUntil(
        [&] {
            const TSLOverlayTimer *delay = progress->indeterminateDelayTimer();
            if (delay && delay->isValid() && cover->isVisible())
                coveredDuringDelay = true;
            return cover->isVisible() && progress->alphaValue() >= 1.0;
        },
        10000);
    const qint64 coveredAfter = sinceOpening.elapsed();
    ASSERT_TRUE(covered) << "the progress cover never showed";
    EXPECT_GT(gate->arrivals.load(), 0) << "the cover showed, but not for a held comparison";
    EXPECT_FALSE(coveredDuringDelay);
    // Its timer cannot fire early, and the request came after the files were opened.
    EXPECT_GE(coveredAfter, 990);
    EXPECT_EQ(progress->labelText(), QStringLiteral("Comparing\u2026"));
    // The document's comparison runs under a time limit, which the indicator fills towards from the fifth second.
    EXPECT_DOUBLE_EQ(progress->maxDuration(), 60);
    QLabel *label = nullptr;
    for (QLabel *candidate : cover->findChildren<QLabel *>()) {
        if (candidate->isVisible() && candidate->text() == QStringLiteral("Comparing\u2026"))
            label = candidate;
    }
    ASSERT_NE(label, nullptr) << "no visible label says Comparing…";
    // The cover spans the whole layout, over both panes.
    const QRect layoutRect(shown.layout->view()->mapTo(window, QPoint(0, 0)), shown.layout->view()->size());
    const QRect coverRect(cover->mapTo(window, QPoint(0, 0)), cover->size());
    EXPECT_EQ(coverRect, layoutRect);
    // The label's words are on the screen, not only in the widget.
    bool labelDrawn = false;
    QImage screen;
    spinUntil(
        [&] {
            screen = screenImageOfWindow(window);
            const QImage words = imageOfWidget(screen, window, label);
            labelDrawn = hasInk(words, 0, words.height());
            return labelDrawn;
        },
        5000);
    screen.save(screenshotPath(QStringLiteral("progress-comparing.png")));
    EXPECT_TRUE(labelDrawn) << "see " << screenshotPath(QStringLiteral("progress-comparing.png")).toStdString();

    // The comparison ends: the cover fades out and goes, and the panes show the two texts.
    gate->release();
    EXPECT_TRUE(spinUntil([&] { return !cover->isVisible() && cover->parentWidget() == nullptr; }, 20000))
        << "the progress cover stayed after the comparison ended";
    EXPECT_EQ(progress->indeterminateDelayTimer(), nullptr);
    EXPECT_EQ(progress->determinateDelayTimer(), nullptr);
    EXPECT_TRUE(spinUntil([&] {
        return shown.paneA()->string() == QStringLiteral("\nkept\nleft side\nkept too\n\n")
            && shown.paneB()->string() == QStringLiteral("\nkept\nright side\nkept too\n\n");
    })) << "the two texts never reached the panes";
    spinFor(100);
    screenImageOfWindow(window).save(screenshotPath(QStringLiteral("progress-finished.png")));
}
