/*
 * Exercises the background colouring of a text rep with the real Node.js highlighter. A request or
 * a merged trigger starts work on a shared queue, and its outcome reaches the rep through the main
 * thread's event loop, so a test sees nothing until it runs events. Tests do that either by
 * waiting for a counted announcement or by draining queue and events together. The fixture skips
 * the tests where Node.js or the highlight.js package cannot be found.
 */
#include "TSHighlightSyntaxQueue.h"
#include "TSLHighlightTypes.h"
#include "TSLSyntaxHighlighter.h"
#include "TSTextRep.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

bool helperAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
        && QDir(TSLSyntaxHighlighter::helperFolder()).exists(QStringLiteral("node_modules/highlight.js"));
}

// Lets every started colouring end and its result and announcement reach the main thread.
void settle()
{
    // A round first runs pending events, which may start colourings, then blocks until the queue
    // is idle, then delivers what the workers posted. Repeating it covers work that such a
    // delivery starts in turn.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        HighlightSyntaxQueue()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// Counts the rep's announcements.
struct AnnouncementCounter
{
    explicit AnnouncementCounter(TSTextRep &rep)
    {
        // The connection has no context object, so it lasts as long as the rep and the lambda runs
        // in the emitting thread. The counter must therefore stay in place while the rep can still
        // emit.
        QObject::connect(&rep, &TSTextRep::syntaxHighlightingInformationDidBecomeAvailable, [this] { ++count; });
    }
    // Runs the main loop until an announcement came; false when a generous deadline passed first.
    bool wait() const
    {
        const QDeadlineTimer deadline(60000);
        // The count is tested first, so an announcement that came before the call returns true at
        // once.
        while (count == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return count > 0;
    }
    int count = 0;
};

// Passes for a large file whatever its length, so the size rule can be tested with a short text.
class LargeTextRep : public TSTextRep
{
public:
    using TSTextRep::TSTextRep;
    bool isLargeFile() const override { return true; }
    bool userWantsHighlightingExplicitly() const override { return wants; }
    bool wants = false;
};

const QString kPython = QStringLiteral("def f(x):\n    return x + 1\n");

class TSTextRepHighlightingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!helperAvailable())
            GTEST_SKIP() << "Node.js or the highlighter's highlight.js is not installed";
    }
    const QString pythonType = TSLTypeForExtension(QStringLiteral("py"), true);
};

TEST_F(TSTextRepHighlightingTest, RequestColoursOncePerCanonicalTypeAndAnnouncesOnTheMainThread)
{
    TSTextRep rep(kPython);
    AnnouncementCounter announced(rep);
    EXPECT_TRUE(rep.requestHighlightingInformationForType(pythonType));
    // Refused because the same type was already requested for this text.
    EXPECT_FALSE(rep.requestHighlightingInformationForType(pythonType));
    ASSERT_TRUE(announced.wait());
    const auto information = rep.highlightingInformationForPreferredType(pythonType);
    ASSERT_TRUE(information);
    EXPECT_EQ(information->syntaxName(), QStringLiteral("python"));
    // A null type yields the very information stored for Python.
    EXPECT_EQ(rep.highlightingInformationForPreferredType(QString()), information);
}

TEST_F(TSTextRepHighlightingTest, PlainTextAndUnwantedLargeFilesAreNotColoured)
{
    TSTextRep plain(QStringLiteral("just words"));
    EXPECT_FALSE(plain.requestHighlightingInformationForType(TSLPlainTextType));
    // The type passed stays plain text; the file name alone turns the refusal into a started
    // colouring.
    plain.setLogicalFilename(QStringLiteral("Gemfile"));
    EXPECT_TRUE(plain.requestHighlightingInformationForType(TSLPlainTextType));

    LargeTextRep large(kPython);
    EXPECT_FALSE(large.requestHighlightingInformationForType(pythonType));
    large.wants = true;
    EXPECT_TRUE(large.requestHighlightingInformationForType(pythonType));
    settle();
}

TEST_F(TSTextRepHighlightingTest, NewTextIsColouredAfresh)
{
    TSTextRep rep(kPython);
    EXPECT_TRUE(rep.requestHighlightingInformationForType(pythonType));
    // A result for the replaced text is dropped; the new text can be requested again.
    rep.setText(QStringLiteral("import os\n"));
    // The type is the same as before, so true here shows that setText forgot the earlier request.
    EXPECT_TRUE(rep.requestHighlightingInformationForType(pythonType));
    settle();
    const auto information = rep.highlightingInformationForPreferredType(pythonType);
    ASSERT_TRUE(information);
    ASSERT_TRUE(information->highlightedText());
    EXPECT_EQ(information->highlightedText()->string, QStringLiteral("import os\n"));
}

TEST_F(TSTextRepHighlightingTest, OnlyTheLatestMergedTriggerIsColoured)
{
    TSTextRep rep(kPython);
    AnnouncementCounter announced(rep);
    rep.triggerMergedHighlightingForType(pythonType, 0);
    ASSERT_TRUE(rep.setMergedText(QStringLiteral("x = 2\n")));
    // No event ran since the first trigger, so this one replaces it and a single announcement
    // follows.
    rep.triggerMergedHighlightingForType(pythonType, 0);
    settle();
    EXPECT_EQ(announced.count, 1);
    const auto information = rep.highlightingInformationForPreferredType(pythonType);
    ASSERT_TRUE(information && information->highlightedText());
    EXPECT_EQ(information->highlightedText()->string, QStringLiteral("x = 2\n"));
}

// A merge makes its merged text's rep on a worker thread, which ends before the rep is coloured.
TEST_F(TSTextRepHighlightingTest, AMergedTextMadeOnAnEndedThreadIsColoured)
{
    std::unique_ptr<TSTextRep> rep;
    std::unique_ptr<QThread> maker(QThread::create([&] { rep = std::make_unique<TSTextRep>(kPython); }));
    maker->start();
    ASSERT_TRUE(maker->wait(10000));
    // A QObject belongs to the thread that made it, so from here on the rep's own thread is gone
    // and events posted there would not be delivered. The announcement must come all the same.
    maker.reset();
    AnnouncementCounter announced(*rep);
    rep->triggerMergedHighlightingForType(pythonType, 0);
    EXPECT_TRUE(announced.wait());
    const auto information = rep->highlightingInformationForPreferredType(pythonType);
    ASSERT_TRUE(information && information->highlightedText());
}

TEST_F(TSTextRepHighlightingTest, ARepGoneBeforeItsResultStoresAndAnnouncesNothing)
{
    auto rep = std::make_unique<TSTextRep>(kPython);
    EXPECT_TRUE(rep->requestHighlightingInformationForType(pythonType));
    // The colouring may still be running here; settling then delivers its result with no rep left
    // to take it.
    rep.reset();
    settle();
}

} // namespace
