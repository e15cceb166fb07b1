/*
 * Checks how overlapping history loads are sorted out: whose answer counts as current, when
 * partial results still pass, when a preload runs and when a request joins a load already made. No
 * repository is read. A held load function stores the callbacks of each load, and the test calls
 * them by hand in the order the case needs. Answers therefore run synchronously in the test body,
 * and the preload timer's timeout is invoked directly instead of being waited for.
 */
#include "TSLChangesetCommitHistoryLoads.h"
#include "../History/HistoryTestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Loads = TSLChangesetCommitHistoryLoads;
using Mode = TSLChangesetCommitHistoryComparisonMode;

// A load function that keeps every completion until the test answers it.
struct HeldHistoryLoads
{
    // The three lists grow together, one entry per started load, so one index means the same load
    // in all of them. Entries stay after use, which lets a test answer a load late or send a
    // partial result after the answer.
    QList<Loads::Completion> pending;
    QList<Loads::Completion> partials;
    QList<qint64> modes;

    Loads::LoadFunction function()
    {
        // The lambda holds this, so the struct must stay where it is once function() was handed
        // out; callbacks of a copy would still land in the old object.
        return [this](const TGCDifftoolConfiguration::Pointer &, qint64 storedMode, Loads::Completion completion,
                      Loads::Completion partial) {
            modes.append(storedMode);
            pending.append(std::move(completion));
            partials.append(std::move(partial));
        };
    }
};

// Handlers in these tests read commits.first(), so a result meant for them needs at least one
// hash.
Loads::ResultPointer historyLoadsResultWithCommits(const QStringList &hashes)
{
    auto result = std::make_shared<TSLChangesetCommitHistoryLoaderResult>();
    for (const QString &hash : hashes)
        result->commits.append(historyTestCommit(hash, {}));
    return result;
}

TEST(TSLChangesetCommitHistoryLoadsTest, OnlyTheLatestOfTwoQuickLoadsReachesTheWindow)
{
    // The answers come back in either order; whichever order, only the second load is shown.
    for (const bool firstAnswersFirst : {true, false}) {
        SCOPED_TRACE(firstAnswersFirst ? "first answers first" : "second answers first");
        Loads loads;
        HeldHistoryLoads held;
        loads.setLoadFunction(held.function());
        QStringList shown;
        // Records only what the loader passes on as current, while completed below records each
        // answer with its cancelled mark. Comparing the two shows that an overtaken load still
        // answers its caller.
        loads.setCurrentResultHandler(
            [&](const Loads::ResultPointer &result) { shown.append(result->commits.first()->commitHash()); });
        QList<std::pair<QString, bool>> completed;
        auto completion = [&](const Loads::ResultPointer &result) {
            completed.append({result->commits.first()->commitHash(), result->isCancelled()});
        };
        // The generation counts started loads, not answered ones: 0 here, 2 after the two calls,
        // with both answers still held.
        EXPECT_EQ(loads.generation(), 0u);
        loads.load(nullptr, 1, completion);
        loads.load(nullptr, 1, completion);
        EXPECT_EQ(loads.generation(), 2u);
        ASSERT_EQ(held.pending.size(), 2);
        const auto first = historyLoadsResultWithCommits({"aaa"});
        const auto second = historyLoadsResultWithCommits({"bbb"});
        // The order of starting decides, not the order of arrival. In the first pass aaa arrives
        // first, but the generation is already 2, so it is late all the same.
        if (firstAnswersFirst) {
            held.pending[0](first);
            held.pending[1](second);
        } else {
            held.pending[1](second);
            held.pending[0](first);
        }
        EXPECT_EQ(shown, QStringList{"bbb"});
        EXPECT_TRUE(first->isCancelled());
        EXPECT_FALSE(second->isCancelled());
        EXPECT_EQ(completed.size(), 2);
        // Looked up with contains() because the order of the two entries differs between the
        // passes.
        EXPECT_TRUE(completed.contains(std::pair<QString, bool>("aaa", true)));
        EXPECT_TRUE(completed.contains(std::pair<QString, bool>("bbb", false)));
    }
}

// Partial results reach the window only for the current load and only until its answer came:
// a late one would replace the complete list with a shorter one.
TEST(TSLChangesetCommitHistoryLoadsTest, PartialResultsOfTheCurrentLoadComeBeforeItsAnswerOnly)
{
    Loads loads;
    HeldHistoryLoads held;
    loads.setLoadFunction(held.function());
    QStringList partials;
    loads.setPartialResultHandler(
        [&](const Loads::ResultPointer &result) { partials.append(result->commits.first()->commitHash()); });
    loads.load(nullptr, 1, nullptr);
    loads.load(nullptr, 1, nullptr);
    ASSERT_EQ(held.partials.size(), 2);
    // Index 0 was overtaken when the second load started, so "old" is dropped. "new" belongs to
    // the current load and passes. "late" belongs to it too, but comes after the answer "all" and
    // is dropped.
    held.partials[0](historyLoadsResultWithCommits({"old"}));
    held.partials[1](historyLoadsResultWithCommits({"new"}));
    held.pending[1](historyLoadsResultWithCommits({"all"}));
    held.partials[1](historyLoadsResultWithCommits({"late"}));
    EXPECT_EQ(partials, QStringList{"new"});
}

TEST(TSLChangesetCommitHistoryLoadsTest, AnOvertakenLoadWithoutCompletionChangesNothing)
{
    Loads loads;
    HeldHistoryLoads held;
    loads.setLoadFunction(held.function());
    int shown = 0;
    loads.setCurrentResultHandler([&](const Loads::ResultPointer &) { ++shown; });
    loads.load(nullptr, 0, nullptr);
    loads.load(nullptr, 1, nullptr);
    // The stored mode reaches the load function unchanged, in the order the loads were started.
    EXPECT_EQ(held.modes, (QList<qint64>{0, 1}));
    // A single commit without context rows is just what the flag below stands for, so its staying
    // false shows that the overtaken answer was not remembered.
    auto single = std::make_shared<TSLChangesetCommitHistoryLoaderResult>();
    single->singleCommit = historyTestCommit("ccc", {});
    held.pending[0](single);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(loads.knownSingleCommitWithoutContext());
    EXPECT_FALSE(single->isCancelled()) << "nobody waits for it, so nobody needs the mark";
}

TEST(TSLChangesetCommitHistoryLoadsTest, SingleCommitWithoutContextRowsFollowsTheLatestResult)
{
    struct Case
    {
        const char *name;
        bool singleCommit;
        bool contextRow;
        bool expected;
    };
    const Case cases[] = {
        {"one commit alone", true, false, true},
        {"one commit and a work-tree row", true, true, false},
        {"a list", false, false, false},
    };
    // One loader serves all cases, so they also check that an old value is replaced: the first
    // case leaves the flag true and the second must turn it false.
    Loads loads;
    HeldHistoryLoads held;
    loads.setLoadFunction(held.function());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list has two commits in every case, so the outcome hangs on singleCommit and the
        // context row and not on the list's length.
        auto result = historyLoadsResultWithCommits({"ddd", "eee"});
        if (c.singleCommit)
            result->singleCommit = result->commits.first();
        if (c.contextRow)
            result->contextItems.append(TSLChangesetCommitHistoryLoader::workingCopyContextItem());
        loads.load(nullptr, 1, nullptr);
        // Loads of earlier cases are still in the list, so the one just started is the last.
        held.pending.last()(result);
        EXPECT_EQ(loads.knownSingleCommitWithoutContext(), c.expected);
    }
}

TEST(TSLChangesetCommitHistoryLoadsTest, EffectiveModeIsBothSidesWhenTheRightSideHasNoCommitsOfItsOwn)
{
    struct Case
    {
        qint64 stored;
        bool branchOnlyHasCommits;
        Mode expected;
    };
    // Stored 0 gives the right side only while that side has commits of its own, and falls back to
    // both sides otherwise. Stored 1 means both sides either way.
    const Case cases[] = {
        {0, true, Mode::RightSideOnly},
        {0, false, Mode::BothSides},
        {1, true, Mode::BothSides},
        {1, false, Mode::BothSides},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Loads::effectiveComparisonMode(c.stored, c.branchOnlyHasCommits), c.expected)
            << "stored " << c.stored << ", right side has commits " << c.branchOnlyHasCommits;
}

TEST(TSLChangesetCommitHistoryLoadsTest, OnePreloadAfterTheHistoryIsFirstWanted)
{
    Loads loads;
    HeldHistoryLoads held;
    loads.setLoadFunction(held.function());
    bool canShow = true;
    int preloads = 0;
    auto canShowHistory = [&] { return canShow; };
    // The preload starts a real load through the same object. That started load is what makes the
    // last scheduling request below do nothing.
    auto preload = [&] {
        ++preloads;
        loads.load(nullptr, 1, nullptr);
    };
    loads.schedulePreloadIfNeeded(canShowHistory, preload);
    ASSERT_TRUE(loads.isPreloadScheduled());
    EXPECT_EQ(loads.preloadTimer()->interval(), 350);
    EXPECT_TRUE(loads.preloadTimer()->isSingleShot());
    // Asked again while pending: still one.
    loads.schedulePreloadIfNeeded(canShowHistory, preload);
    // Invoking the signal stands in for the 350 ms wait. The timer is stopped first so that it
    // cannot fire a second time by itself.
    loads.preloadTimer()->stop();
    QMetaObject::invokeMethod(loads.preloadTimer(), "timeout");
    EXPECT_EQ(preloads, 1);
    EXPECT_EQ(held.pending.size(), 1);
    // A load has started: never again.
    loads.schedulePreloadIfNeeded(canShowHistory, preload);
    EXPECT_FALSE(loads.isPreloadScheduled());
}

TEST(TSLChangesetCommitHistoryLoadsTest, PreloadSkippedWhenTheHistoryCannotBeShownOrALoadGotThereFirst)
{
    {
        SCOPED_TRACE("nothing to show when first wanted");
        Loads loads;
        int preloads = 0;
        // The condition is asked at once, and a false answer leaves the timer unarmed.
        loads.schedulePreloadIfNeeded([] { return false; }, [&] { ++preloads; });
        EXPECT_FALSE(loads.isPreloadScheduled());
    }
    {
        SCOPED_TRACE("nothing to show any more when the delay is over");
        Loads loads;
        bool canShow = true;
        int preloads = 0;
        // The condition is asked again when the delay is over, so it reads canShow by reference
        // and sees the change made in between.
        loads.schedulePreloadIfNeeded([&] { return canShow; }, [&] { ++preloads; });
        canShow = false;
        loads.preloadTimer()->stop();
        QMetaObject::invokeMethod(loads.preloadTimer(), "timeout");
        EXPECT_EQ(preloads, 0);
    }
    {
        SCOPED_TRACE("the user asked before the delay was over");
        Loads loads;
        HeldHistoryLoads held;
        loads.setLoadFunction(held.function());
        int preloads = 0;
        loads.schedulePreloadIfNeeded([] { return true; }, [&] { ++preloads; });
        loads.load(nullptr, 1, nullptr);
        loads.preloadTimer()->stop();
        // The signal is sent even though a load has begun, so the zero below does not rest on the
        // timer being stopped.
        QMetaObject::invokeMethod(loads.preloadTimer(), "timeout");
        EXPECT_EQ(preloads, 0);
    }
}

} // namespace

// Asking to see the history while the preload walks it, or after, takes the preload's answer:
// a second load would walk the whole history again behind the first.
TEST(TSLChangesetCommitHistoryLoadsTest, ShowingTheHistoryJoinsTheLoadOfTheSameHistory)
{
    Loads loads;
    HeldHistoryLoads held;
    loads.setLoadFunction(held.function());
    QStringList partials;
    loads.setPartialResultHandler(
        [&](const Loads::ResultPointer &result) { partials.append(result->commits.first()->commitHash()); });
    QStringList completed;
    auto completion = [&](const Loads::ResultPointer &result) {
        completed.append(result->commits.first()->commitHash() + (result->isCancelled() ? " cancelled" : ""));
    };
    const auto changesetIn = [](const QString &folder) {
        return std::make_shared<TGCDifftoolConfiguration>(QUrl::fromLocalFile(folder), 0, QUrl(), QUrl(), std::nullopt,
                                                          std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                          std::nullopt);
    };
    const auto configuration = changesetIn("/work/repository");

    loads.joinOrLoad(configuration, 1, completion);
    ASSERT_EQ(held.pending.size(), 1) << "nothing to join: a load starts";
    // Besides reaching the handler, this partial result is kept by the loader, which hands it out
    // again when a later request joins the load.
    held.partials[0](historyLoadsResultWithCommits({"first screen"}));
    EXPECT_EQ(partials, QStringList{"first screen"});

    // Joining the running load shows what it found so far at once, and its answer when it comes.
    loads.joinOrLoad(configuration, 1, completion);
    EXPECT_EQ(held.pending.size(), 1);
    EXPECT_EQ(partials, (QStringList{"first screen", "first screen"}));
    EXPECT_TRUE(completed.isEmpty());
    held.pending[0](historyLoadsResultWithCommits({"whole"}));
    // One answer serves two completions, the one that started the load and the one that joined it.
    EXPECT_EQ(completed, (QStringList{"whole", "whole"}));

    // The answer that came is given again without a load.
    loads.joinOrLoad(configuration, 1, completion);
    EXPECT_EQ(held.pending.size(), 1);
    EXPECT_EQ(completed.last(), "whole");
    EXPECT_EQ(completed.size(), 3);

    // Another mode or another changeset's configuration is another history.
    loads.joinOrLoad(configuration, 0, completion);
    loads.joinOrLoad(changesetIn("/work/other"), 0, completion);
    // Three loads have started by now: mode 1, mode 0 for the same folder, and mode 0 for the
    // other folder. The last two are never answered, so completed keeps its three entries.
    EXPECT_EQ(held.pending.size(), 3);
    EXPECT_EQ(held.modes, (QList<qint64>{1, 0, 0}));

    // A load joined and then overtaken answers its waiters as cancelled.
    loads.joinOrLoad(nullptr, 1, completion);
    // Two null configurations with the same mode count as the same history, so this call joins
    // pending[3] and adds no load. The next line starts pending[4], which overtakes it.
    loads.joinOrLoad(nullptr, 1, completion);
    loads.load(nullptr, 0, nullptr);
    held.pending[3](historyLoadsResultWithCommits({"overtaken"}));
    EXPECT_EQ(completed.mid(3), (QStringList{"overtaken cancelled", "overtaken cancelled"}));
}
