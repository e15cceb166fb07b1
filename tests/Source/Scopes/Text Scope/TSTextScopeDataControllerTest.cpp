/*
 * Drives a text scope's data controller by hand and checks what it asks of its view and host. The
 * fixture takes the data observer's part: it reports loaded texts and comparison statuses straight
 * to the controller, while the legacy algorithm computes the differences on the spot. View and
 * host record the calls they get, and clock and timers move only when a test moves them, so
 * nothing here waits in real time. The usual order is to show the view, attach the file list,
 * report statuses as a running comparison would, and then compare the recorded calls with the
 * expected ones.
 */
#include "TextScopeDataTestSupport.h"

#include "PLUserDefaults.h"
#include "TSDifference.h"
#include "TSDifferenceOptions.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLTextDifferenceAlgorithmLegacy.h"
#include "TSPlainTextRep.h"
#include "TSTextDifferenceRep.h"
#include "TSTextScopeDataController.h"
#include "VLComparisonIndex.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

std::shared_ptr<TSPlainTextRep> plain(const QString &text)
{
    return std::make_shared<TSPlainTextRep>(text, TSStringEncoding());
}

// A text scope's data controller over four hand-made files (A and B
// selected), with a recording layout, host, timers and clock.
struct DataFixture
{
    // Timers, host and clock value must stay above the controller: members are built in this order
    // and its initialiser uses all three. They are destroyed in reverse, so they also outlive it.
    ManualTimers timers;
    RecordingHost host;
    std::chrono::steady_clock::time_point now{};
    // The clock is read through the lambda at each call, so a test lets time pass just by adding
    // to now.
    TSTextScopeDataController controller{&host, true, timers.factory(), [this] { return now; }};
    RecordingViewController view{2};
    TSFileArrayController files;
    QList<std::shared_ptr<TSFile>> file;

    DataFixture()
    {
        // The files have no resource. Their text comes from load(), and the tests tell them apart
        // by pointer alone.
        for (int i = 0; i < 4; ++i)
            file << TSFile::makeWithResource(nullptr);
        files.setContentWithFiles(file);
        // Selected before the list reaches the controller, so attaching it starts with files 0 and
        // 1 as the pair.
        files.compoundSetSelection(file[0], file[1], false);
    }
    // The list is declared after the controller and so is destroyed first. Detaching it here,
    // while both still exist, keeps the controller from holding a list that is gone.
    ~DataFixture() { controller.setFileArrayController(nullptr); }

    // Brings the view on screen in the order will, did, theme, then empties the record so that a
    // test sees only the calls that follow.
    void showView()
    {
        controller.viewControllerWillBecomeDetail(&view);
        controller.viewControllerDidBecomeDetail(&view);
        controller.selectedThemeDidChange(QStringLiteral("theme"));
        view.take();
    }
    // A negative index leaves that side without a file: select(0, -1) selects file 0 as A and
    // nothing as B.
    void select(int a, int b)
    {
        files.compoundSetSelection(a < 0 ? nullptr : file[a], b < 0 ? nullptr : file[b], false);
    }
    // Reports a text for whichever file is selected on that side now, so after select() the same
    // call speaks for the new file. Status 3 means the text is loaded.
    std::shared_ptr<TSDataRep> load(const QString &side, const QString &text, qint64 status = 3)
    {
        std::shared_ptr<TSDataRep> data = plain(text);
        const auto &selected = side == VLComparisonIndexAKey ? files.selectionA() : files.selectionB();
        controller.dataObserverStatusDidUpdateForFile(controller.dataObserver(), status, data, selected, side);
        return data;
    }
    // In these tests status 0 starts a comparison, 2 brings an interim result, 3 the final one and
    // 4 a failure. The report names the list's current difference, so it follows the selection.
    void differenceStatus(qint64 status, const std::shared_ptr<TSDataRep> &data = nullptr)
    {
        controller.dataObserverStatusDidUpdateForDifference(controller.dataObserver(), status, data,
                                                            files.difference());
    }
    // Both texts loaded and compared.
    std::shared_ptr<TSDataRep> compare(const QString &textA, const QString &textB, qint64 status = 3)
    {
        const auto a = std::static_pointer_cast<TSPlainTextRep>(load(VLComparisonIndexAKey, textA));
        const auto b = std::static_pointer_cast<TSPlainTextRep>(load(VLComparisonIndexBKey, textB));
        // The start has to be reported before the result: it sets the start time and the watchdog
        // that the result is then measured against and ends.
        differenceStatus(0);
        TSLTextDifferenceAlgorithmLegacy algorithm(a, b, {});
        algorithm.main();
        differenceStatus(status, algorithm.result());
        return algorithm.result();
    }
    // Counts only pending timers with the timeout interval, so a timer the controller runs for
    // another purpose does not disturb the number.
    int watchdogs() const
    {
        int count = 0;
        for (auto *timer : timers.pending())
            count += timer->seconds == TSTextScopeDataController::TimeoutInterval;
        return count;
    }
};

// On a fresh configuration the texts wait for their comparison.
TEST(TextScopeDataControllerTest, OpeningTwoFilesWaitsThenPresentsTheDifferenceOnce)
{
    TSTextScopeDataController::registerDefaults();
    EXPECT_EQ(PLUserDefaults::standardUserDefaults().registeredDefaults().value(
                  TSTextScopeDataController::TSTextScopeInitiallyShowsPlainTextKey),
              QVariant(false));
    // A stored value would win over the registered default and send the controller down the plain
    // text path, so the test stops here if one exists.
    ASSERT_FALSE(PLUserDefaults::standardUserDefaults().hasStoredValueForKey(
        TSTextScopeDataController::TSTextScopeInitiallyShowsPlainTextKey));
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    EXPECT_EQ(
        f.view.take(),
        QStringList({QStringLiteral("presentLoadingABPlaceholderView"), QStringLiteral("showProcessingOverlay 0")}));
    EXPECT_TRUE(f.controller.currentStateDescriptor()->shouldLimitFurtherViewUpdates);

    // Updates are held while the comparison runs.
    f.load(VLComparisonIndexAKey, QStringLiteral("one\ntwo\n"));
    f.load(VLComparisonIndexBKey, QStringLiteral("one\n2\n"));
    EXPECT_TRUE(f.view.take().isEmpty());

    f.differenceStatus(0);
    // The start alone sets the watchdog; the loaded texts before it did not need one to be checked
    // here.
    EXPECT_EQ(f.watchdogs(), 1);
    // The algorithm gets the very texts the controller holds in its state, so the markers in the
    // result refer to what the panes will show.
    const auto a = std::static_pointer_cast<TSPlainTextRep>(f.controller.currentStateDescriptor()->dataA);
    const auto b = std::static_pointer_cast<TSPlainTextRep>(f.controller.currentStateDescriptor()->dataB);
    TSLTextDifferenceAlgorithmLegacy algorithm(a, b, {});
    algorithm.main();
    f.differenceStatus(3, algorithm.result());
    // The whole list is compared, so order and repeats count. Observation of the selection stops
    // before the difference is presented and scrolled to, and starts again only after that, while
    // the data itself is presented once.
    EXPECT_EQ(f.view.take(),
              QStringList({QStringLiteral("presentViewsForDifferences"), QStringLiteral("stopObservingSelection"),
                           QStringLiteral("presentViewsForDifferences"), QStringLiteral("presentDifferenceData"),
                           QStringLiteral("scrollToChangeSelection"), QStringLiteral("hideProcessingOverlay"),
                           QStringLiteral("startObservingSelection"), QStringLiteral("hideProcessingOverlay")}));
    EXPECT_EQ(f.watchdogs(), 0);
    EXPECT_FALSE(f.controller.currentStateDescriptor()->shouldLimitFurtherViewUpdates);
    // Only the second line differs, "two" against "2", which makes one change.
    EXPECT_EQ(f.controller.changeSelectionController().arrangedObjects().size(), 1);

    // The same result again changes nothing on screen.
    f.differenceStatus(3, algorithm.result());
    EXPECT_TRUE(f.view.take().isEmpty());
}

TEST(TextScopeDataControllerTest, PlainTextsShowWhileComparingWhenThePreferenceSaysSo)
{
    // The preference is stored before the fixture builds its controller. It lives in the
    // process-wide defaults, so it is removed at the end; the test of the fresh configuration
    // requires that nothing is stored.
    PLUserDefaults::standardUserDefaults().setObject(true,
                                                     TSTextScopeDataController::TSTextScopeInitiallyShowsPlainTextKey);
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    f.view.take();
    f.load(VLComparisonIndexAKey, QStringLiteral("one\n"));
    EXPECT_EQ(f.view.take(), QStringList({QStringLiteral("presentTextView A"), QStringLiteral("presentString A")}));
    f.load(VLComparisonIndexBKey, QStringLiteral("one\n2\n"));
    EXPECT_EQ(f.view.take(), QStringList({QStringLiteral("presentTextView B"), QStringLiteral("presentString B")}));
    // The comparison runs on the plain texts while the panes show the padded ones.
    const auto a = std::static_pointer_cast<TSPlainTextRep>(f.controller.currentStateDescriptor()->dataA);
    const auto b = std::static_pointer_cast<TSPlainTextRep>(f.controller.currentStateDescriptor()->dataB);
    TSLTextDifferenceAlgorithmLegacy algorithm(a, b, {});
    algorithm.main();
    EXPECT_TRUE(a->returnsMutatedString());
    // The padding adds one line break in front and one behind: the 4 characters of "one\n" become
    // the 6 of "\none\n\n".
    EXPECT_EQ(a->text(), QStringLiteral("\none\n\n"));
    const auto result = std::dynamic_pointer_cast<TSTextDifferenceRep>(algorithm.result());
    ASSERT_TRUE(result);
    const auto &pairs = result->layoutMarkerPairs();
    // B has one line more than A, the "2", which is one change. The result also holds pairs of
    // other types, so they are filtered by type before counting.
    EXPECT_EQ(std::count_if(pairs.cbegin(), pairs.cend(),
                            [](const auto &pair) { return pair->type() == TSTextLayoutMarkerTypeChange; }),
              1);
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSTextScopeDataController::TSTextScopeInitiallyShowsPlainTextKey);
}

// A summary read before the comparison answers would be "No Changes" for
// any pair; the subtitle must see the result only once there is one.
TEST(TextScopeDataControllerTest, SubtitleUpdatesSeeAResultOnlyOnceTheComparisonAnswers)
{
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    QList<bool> resultAtUpdate;
    // Notes, at the moment of each subtitle update, whether a result could be read then. Asking
    // afterwards would only show the final state.
    f.host.onSubtitleUpdate = [&] { resultAtUpdate << f.controller.hasComparisonResult(); };
    f.load(VLComparisonIndexAKey, QStringLiteral("one\ntwo\n"));
    f.load(VLComparisonIndexBKey, QStringLiteral("one\n2\n"));
    // One update for each loaded text, both before any result exists.
    EXPECT_EQ(resultAtUpdate, QList<bool>({false, false}));
    resultAtUpdate.clear();

    f.differenceStatus(0);
    const auto a = std::static_pointer_cast<TSPlainTextRep>(f.controller.currentStateDescriptor()->dataA);
    const auto b = std::static_pointer_cast<TSPlainTextRep>(f.controller.currentStateDescriptor()->dataB);
    TSLTextDifferenceAlgorithmLegacy algorithm(a, b, {});
    algorithm.main();
    f.differenceStatus(3, algorithm.result());
    // Stops on an empty list, since last() below needs an element.
    ASSERT_FALSE(resultAtUpdate.isEmpty());
    // Only the last update is checked, because the start of the comparison may cause earlier ones
    // that rightly see no result.
    EXPECT_TRUE(resultAtUpdate.last()) << "the update after the answer reads its changes";
    EXPECT_EQ(f.controller.niceChangeSummaryString(), QStringLiteral("1 Change"));
}

TEST(TextScopeDataControllerTest, MarkerListHasAnEqualitySentinelAtEachEnd)
{
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    f.compare(QStringLiteral("same\nold last\n"), QStringLiteral("same\nnew last\n"));

    const auto &pairs = f.controller.layoutMarkerController().layoutMarkerPairs();
    // Two sentinels and at least one change. The index size() - 2 below relies on this.
    ASSERT_GE(pairs.size(), 3);
    const auto &leading = pairs.first();
    const auto &trailing = pairs.last();
    const auto &lastChange = pairs[pairs.size() - 2];
    EXPECT_EQ(leading->type(), TSTextLayoutMarkerTypeEquality);
    EXPECT_EQ(trailing->type(), TSTextLayoutMarkerTypeEquality);
    // The leading sentinel covers just the line break that the padding puts in front, one
    // character at position 0.
    EXPECT_EQ(leading->markerA()->range(), (VLRange{0, 1}));
    EXPECT_EQ(leading->markerB()->unifiedRange(), (VLRange{0, 1}));
    const auto textA = std::static_pointer_cast<TSTextRep>(f.controller.currentStateDescriptor()->dataA);
    ASSERT_TRUE(textA->returnsMutatedString());
    EXPECT_TRUE(textA->text().startsWith(QLatin1Char('\n')));
    EXPECT_TRUE(textA->text().endsWith(QStringLiteral("\n\n")));
    // The trailing sentinel covers the last character. "same\nold last\n" has 14 characters, 16
    // when padded, so its range is {15, 1}.
    EXPECT_EQ(trailing->markerA()->range(), (VLRange{VLInteger(textA->text().size()) - 1, 1}));
    // The last change ends on the last line; the sentinel lies one line further.
    EXPECT_EQ(trailing->markerA()->lineNumberRange().location, VLMaxRange(lastChange->markerA()->lineNumberRange()));
    // Only changes reach the change list.
    for (const QVariant &item : f.controller.changeSelectionController().arrangedObjects())
        EXPECT_EQ(item.value<TSTextLayoutMarkerPair::Pointer>()->type(), TSTextLayoutMarkerTypeChange);
}

// Only a time limit in the options spares the watchdog; naming the legacy algorithm without one
// does not.
TEST(TextScopeDataControllerTest, WatchdogRunsUnlessTheAlgorithmLimitsItself)
{
    struct Row
    {
        const char *name;
        QVariantMap options;
        int watchdogs;
    };
    const Row rows[] = {
        {"no algorithm named (adjusted) without a time limit", {}, 1},
        {"legacy", {{TSDifferenceOptionKeyDiffingAlgorithm, TSDifferenceOptionLegacy}}, 1},
        {"adjusted legacy with a time limit of 5",
         {{TSDifferenceOptionKeyDiffingAlgorithm, TSDifferenceOptionAdjustedLegacy},
          {TSDifferenceOptionKeyTimeLimit, 5}},
         0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DataFixture f;
        f.controller.setFileArrayController(&f.files);
        // The state holds its difference weakly: the file list keeps it in the program.
        const auto difference = TSDifference::make(f.file[0], f.file[1], nullptr, nullptr, row.options);
        // The rows differ only in the options of this difference, so the number of watchdogs
        // follows from what is handed over here. No view is shown, as the watchdog does not depend
        // on one.
        f.controller.differenceDidChange(difference);
        f.differenceStatus(0);
        EXPECT_EQ(f.watchdogs(), row.watchdogs);
    }
}

TEST(TextScopeDataControllerTest, SecondStartMovesTheStartTimeButNotTheWatchdog)
{
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    f.differenceStatus(0);
    f.now += 5s;
    // A second start at 5 s must not add another timer: the one from the first start stays the
    // only one pending.
    f.differenceStatus(0);
    EXPECT_EQ(f.watchdogs(), 1);
    EXPECT_EQ(f.timers.pending().size(), 1);
    f.now += 500ms;
    // compare() reports a start of its own, so the start time moves to 5.5 s and the result
    // follows at the same instant. Measured from the first start it would be 5.5 s, long enough
    // for a notice.
    f.compare(QStringLiteral("a\n"), QStringLiteral("b\n"));
    EXPECT_EQ(f.host.completionNotices, 0) << "within a second of the last start";

    f.differenceStatus(0);
    f.now += 2s;
    // Started at 5.5 s and answered at 7.5 s, so 2 s have passed and the notice is due, although
    // the data is the same as before.
    f.differenceStatus(3, f.controller.currentStateDescriptor()->differenceData);
    EXPECT_EQ(f.host.completionNotices, 1);
}

TEST(TextScopeDataControllerTest, UnexpectedStatusesAreIgnoredNotThrown)
{
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    f.view.take();
    // The pointer is kept, not a copy: the state object itself must still be the current one
    // afterwards.
    const TSTextScopeStateDescriptor *before = f.controller.currentStateDescriptor();
    for (const qint64 status : {1, 6, -1}) {
        SCOPED_TRACE(status);
        // Data comes with each of these statuses, so it is the status that makes the controller
        // ignore the report and not a missing text.
        EXPECT_NO_THROW(f.load(VLComparisonIndexAKey, QStringLiteral("text\n"), status));
        EXPECT_NO_THROW(f.differenceStatus(status, plain(QStringLiteral("x"))));
    }
    EXPECT_EQ(f.controller.currentStateDescriptor(), before);
    EXPECT_TRUE(f.view.take().isEmpty());
}

TEST(TextScopeDataControllerTest, TimeOutOffersItsThreeChoices)
{
    struct Row
    {
        const char *name;
        // Index of the choice in the list of recovery options: 0 sends mail, 1 continues, 2
        // cancels.
        int option;
        bool continues;
    };
    const Row rows[] = {{"send mail", 0, true}, {"continue", 1, true}, {"cancel", 2, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DataFixture f;
        f.showView();
        f.controller.setFileArrayController(&f.files);
        f.differenceStatus(0);
        f.view.take();
        // The test fires the timer itself instead of waiting a minute. Exactly one must be due,
        // and its firing puts up the sheet read below.
        ASSERT_EQ(f.timers.fire(60.0), 1);
        ASSERT_EQ(f.host.sheets.size(), 1);
        const PLError &error = f.host.sheets[0];
        EXPECT_EQ(error.domain(), QStringLiteral("timeout"));
        EXPECT_EQ(error.code(), 5139);
        EXPECT_EQ(error.userInfo().value(TSTextScopeDataController::RecoveryOptionsErrorKey).toStringList(),
                  QStringList({QStringLiteral("Send Email to Support…"), QStringLiteral("Continue Processing"),
                               QStringLiteral("Cancel")}));
        int mails = 0;
        // Connected before the sheet is answered, or the request for mail would go uncounted.
        QObject::connect(&f.controller, &TSTextScopeDataController::supportMailRequested, [&] { ++mails; });
        // Calls the completion the host was given with the sheet, as if the user had picked this
        // choice.
        f.host.sheetCompletion(row.option);
        EXPECT_EQ(f.controller.watchdog().continuedProcessing(), row.continues);
        EXPECT_EQ(mails, row.option == 0 ? 1 : 0);
        // Asking for support mail also lets the comparison go on, so only cancelling may hide the
        // overlay.
        EXPECT_EQ(f.view.take().contains(QStringLiteral("hideProcessingOverlay")), !row.continues);
    }
}

TEST(TextScopeDataControllerTest, ResultArrivingUnderTheTimeOutSheetEndsItAsContinue)
{
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    f.differenceStatus(0);
    f.timers.fire(60.0);
    // The sheet is still up and unanswered when the comparison reports its result.
    f.compare(QStringLiteral("a\n"), QStringLiteral("b\n"));
    // The controller closes the sheet itself, with a return code of its own that is none of a
    // user's choices, and the time-out error is cleared with it.
    EXPECT_EQ(f.host.endedSheets, QList<int>{TSTextScopeDataController::TimeoutSheetRecoveredReturnCode});
    EXPECT_FALSE(f.controller.watchdog().error().has_value());
}

TEST(TextScopeDataControllerTest, ContinuedComparisonKeepsTheNextInterimResult)
{
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    f.differenceStatus(0);
    f.timers.fire(60.0);
    // Choice 1 is "Continue Processing", which sets the flag checked next.
    f.host.sheetCompletion(1);
    ASSERT_TRUE(f.controller.watchdog().continuedProcessing());
    // Status 2 is an interim result. It is shown although the comparison has not finished, and the
    // flag is used up by then, so a continuation holds for one result only.
    f.compare(QStringLiteral("a\n"), QStringLiteral("b\n"), 2);
    EXPECT_FALSE(f.controller.watchdog().continuedProcessing());
    EXPECT_TRUE(f.controller.currentStateDescriptor()->hasDifference());
}

TEST(TextScopeDataControllerTest, FailedComparisonIsReportedAndDropsTheDifferenceData)
{
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    f.differenceStatus(0);
    f.view.take();
    // A failure comes without data. It must still end the watchdog and the overlay, or the scope
    // would seem to go on comparing.
    f.differenceStatus(4);
    ASSERT_EQ(f.host.sheets.size(), 1);
    EXPECT_EQ(f.host.sheets[0].domain(), QStringLiteral("Diff Failed"));
    EXPECT_EQ(f.host.sheets[0].code(), 0);
    EXPECT_EQ(f.watchdogs(), 0);
    EXPECT_TRUE(f.view.take().contains(QStringLiteral("hideProcessingOverlay")));
    EXPECT_FALSE(f.controller.currentStateDescriptor()->hasDifference());
}

TEST(TextScopeDataControllerTest, DeferredLoadingPushesOnlyTheLastSelection)
{
    DataFixture f;
    f.controller.setContentLoadingDeferred(true);
    f.controller.setFileArrayController(&f.files);
    // The pair 0 and 1 was attached and then replaced while loading is deferred. The observer may
    // hear of neither yet, and later only of this one.
    f.select(2, 3);
    EXPECT_EQ(f.controller.dataObserver().fileA(), nullptr);
    f.controller.setContentLoadingDeferred(false);
    EXPECT_EQ(f.controller.dataObserver().fileA(), f.file[2]);
    EXPECT_EQ(f.controller.dataObserver().fileB(), f.file[3]);
}

TEST(TextScopeDataControllerTest, OneSidedSelectionShowsTheTextAndADropPlaceholder)
{
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    f.compare(QStringLiteral("a\n"), QStringLiteral("b\n"));
    f.view.take();
    f.select(0, -1);
    // Both were selected, now only A: A waits for its text again, B gets the drop placeholder.
    const QStringList calls = f.view.take();
    // Checked with contains() because the change of selection also causes other calls, whose order
    // does not matter here.
    EXPECT_TRUE(calls.contains(QStringLiteral("presentDropPlaceholder B")));
    EXPECT_TRUE(calls.contains(QStringLiteral("clearDiffDependantDisplay A")));
    EXPECT_FALSE(f.controller.plainTextRepControllerB().hasContent()) << "the drop placeholder clears its own side";
}

// After a comparison of files 0 and 1 scrolled to origins A (0,10) and B (0,20):
// where the next comparison is scrolled to.
TEST(TextScopeDataControllerTest, ScrollPositionIsRestoredForRelatedPairs)
{
    struct Row
    {
        const char *name;
        // Changes the selection, or reloads it, between the two comparisons.
        std::function<void(DataFixture &)> change;
        // Index of the change selected when the scroll state is read; -1 for none.
        qint64 selectedIndex;
        QString expected;
    };
    // Comparing "a" with "b" gives one change, so index 0 exists in the second comparison and 5
    // does not. A file that stays selected keeps its position even when it changes sides: after a
    // swap file 0 is in B, and B goes to 0,10, where A stood.
    const Row rows[] = {
        {"same files, selected change still there", [](DataFixture &f) { f.files.reloadCurrentABComparison(); }, 0,
         QStringLiteral("scrollToChangeSelection")},
        {"same files, selected change gone", [](DataFixture &f) { f.files.reloadCurrentABComparison(); }, 5,
         QStringLiteral("scroll A to 0,10")},
        {"only B changed", [](DataFixture &f) { f.select(0, 2); }, -1, QStringLiteral("scroll A to 0,10")},
        {"only A changed", [](DataFixture &f) { f.select(2, 1); }, -1, QStringLiteral("scroll B to 0,20")},
        {"swapped once", [](DataFixture &f) { f.select(1, 0); }, -1, QStringLiteral("scroll B to 0,10")},
        {"unrelated pair", [](DataFixture &f) { f.select(2, 3); }, -1, QStringLiteral("scrollToChangeSelection")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DataFixture f;
        f.showView();
        f.controller.setFileArrayController(&f.files);
        f.compare(QStringLiteral("a\n"), QStringLiteral("b\n"));
        // The positions have to be set before row.change(), because the controller takes them over
        // from the view when the pair is left.
        f.view.scrollState.textViewOriginA = {0, 10};
        f.view.scrollState.textViewOriginB = {0, 20};
        f.view.scrollState.selectedLayoutMarkerPairIndex = row.selectedIndex;
        row.change(f);
        // Drops the calls caused by the change of selection, so that only those of the second
        // comparison are searched.
        f.view.take();
        f.compare(QStringLiteral("a\n"), QStringLiteral("b\n"));
        const QStringList calls = f.view.take();
        // Matches both kinds of scrolling, to the change and to a position. The single match is
        // asserted before scrolls[0] is read.
        const QStringList scrolls = calls.filter(QRegularExpression(QStringLiteral("^scroll")));
        ASSERT_EQ(scrolls.size(), 1) << calls.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(scrolls[0], row.expected);
    }
}

TEST(TextScopeDataControllerTest, SwapsAlternateTheSideTheyScroll)
{
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    f.compare(QStringLiteral("a\n"), QStringLiteral("b\n"));
    f.view.scrollState.textViewOriginA = {0, 10};
    f.view.scrollState.textViewOriginB = {0, 20};
    // The view keeps reporting A at 10 and B at 20. The first swap gives B the position of A, the
    // second gives A the position of B, and the third is like the first.
    const QStringList expected
        = {QStringLiteral("scroll B to 0,10"), QStringLiteral("scroll A to 0,20"), QStringLiteral("scroll B to 0,10")};
    for (qsizetype swap = 0; swap < expected.size(); ++swap) {
        SCOPED_TRACE(swap);
        f.files.compoundSetSelection(f.files.selectionB(), f.files.selectionA(), false);
        // The count trails by one: it is 0 after the first swap and 1 after the second. Even
        // counts go with scrolling B, odd ones with A.
        EXPECT_EQ(f.controller.currentSelectionDescriptor().swapCount(), quint64(swap));
        f.view.take();
        f.compare(QStringLiteral("a\n"), QStringLiteral("b\n"));
        EXPECT_EQ(f.view.take().filter(QRegularExpression(QStringLiteral("^scroll"))), QStringList{expected[swap]});
    }
}

TEST(TextScopeDataControllerTest, ComparisonWithoutChangesScrollsToTheTop)
{
    DataFixture f;
    f.showView();
    f.controller.setFileArrayController(&f.files);
    f.compare(QStringLiteral("same\n"), QStringLiteral("same\n"));
    // Looks at every call since the view was shown, without taking them, so a scroll to a change
    // at any point would fail the test too.
    EXPECT_EQ(f.view.calls.filter(QRegularExpression(QStringLiteral("^(scroll|reset)"))),
              QStringList{QStringLiteral("resetScrollToZero")});
}

} // namespace
