/*
 * Checks what the popover and the sidebar say and do with a commit list: titles, date ranges, page
 * changes, heights, filtering, selection and scrolling. Commits are made in memory with chosen
 * hashes and dates, so nothing is loaded and expected texts can be written out. The text tests
 * call the formatting functions without a controller and pass the locale and time zone themselves.
 * The widget tests hand lists straight to a controller and wait only for transitions, layout and
 * batches held back while a filter is set.
 */
#include "../History/HistoryTestSupport.h"
#include "TSFilterField.h"
#include "TSLChangesetCommitHistoryLoader.h"
#include "TSLChangesetCommitHistoryPopoverViewController.h"
#include "TSLChangesetSidebarCommitHistoryViewController.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitListViewController.h"
#include "TSLGitHistoryTableView.h"
#include "TSLPopover.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Popover = TSLChangesetCommitHistoryPopoverViewController;
using Sidebar = TSLChangesetSidebarCommitHistoryViewController;
using CommitPointer = std::shared_ptr<TSLGitCommit>;

// Dates are made and formatted in the same zone, so a commit cannot slip to the neighbouring day
// on a machine set to another one.
const QTimeZone commitHistoryTestZone = QTimeZone::utc();

// An invalid date stands for a commit that lacks it, which is what leaving out authored gives. The
// summary begins with a fixed word, which the streaming test uses as a filter that fits each
// commit.
CommitPointer commitOn(const QString &hash, const QDateTime &committed, const QDateTime &authored = QDateTime())
{
    TGICommitInformation information;
    information.commitHash = hash;
    information.summary = QStringLiteral("Summary of ") + hash;
    information.message = information.summary;
    information.committerDate = committed;
    information.authorDate = authored;
    return historyTestCommit(information);
}

// Makes the list newest first, each commit daysApart days older than the one before. The hash is
// the position in hex, filled up with the letter a to 40 characters: 1 becomes 39 times a and then
// 1. That keeps hashes distinct up to 160 commits; 161 is a1 in hex and would give the same text
// as 1.
QList<CommitPointer> commitsOnDays(const QDateTime &newest, int count, int daysApart)
{
    QList<CommitPointer> commits;
    for (int index = 0; index < count; ++index)
        commits.append(commitOn(QStringLiteral("%1").arg(index + 1, 40, 16, QLatin1Char('a')),
                                newest.addDays(-qint64(index) * daysApart)));
    return commits;
}

// Noon leaves room on both sides of the day. The commits of one day used below go back as far as
// 10000 seconds, to 09:13:20, and stay on the same date.
QDateTime commitHistoryTestDate(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), commitHistoryTestZone);
}

} // namespace

TEST(ChangesetCommitHistoryTexts, ListAndSummaryTitles)
{
    const TSLGitCommitListContextItem workingCopy = TSLChangesetCommitHistoryLoader::workingCopyContextItem();
    const TSLGitCommitListContextItem staged = TSLChangesetCommitHistoryLoader::stagedContextItem();
    const TSLGitCommitListContextItem worktree
        = TSLChangesetCommitHistoryLoader::uncommittedChangesContextItem("feature", 2);
    // The list's title names one kind of context row at most. Uncommitted changes of a worktree
    // count as Working Copy too, and Working Copy wins over Staged even when the staged row comes
    // first. The summary leaves the rows out altogether.
    const struct
    {
        qsizetype count;
        QList<TSLGitCommitListContextItem> rows;
        QString list;
        QString summary;
    } cases[] = {
        {0, {}, "0 Commits", "0 Commits"},
        {1, {}, "1 Commit", "1 Commit"},
        {5, {}, "5 Commits", "5 Commits"},
        {12, {workingCopy}, "12 Commits + Working Copy", "12 Commits"},
        {1, {worktree}, "1 Commit + Working Copy", "1 Commit"},
        {5, {staged}, "5 Commits + Staged", "5 Commits"},
        {5, {staged, workingCopy}, "5 Commits + Working Copy", "5 Commits"},
    };
    for (const auto &each : cases) {
        EXPECT_EQ(Popover::listTitle(each.count, each.rows), each.list);
        EXPECT_EQ(Sidebar::summaryTitleForCommitCount(each.count), each.summary);
    }
    // Both arguments shape the sentence: an empty name turns into "This worktree", and a count of
    // 1 takes the singular.
    EXPECT_EQ(worktree.subtitle, "feature has 2 uncommitted changes not reflected in this comparison.");
    EXPECT_EQ(TSLChangesetCommitHistoryLoader::uncommittedChangesContextItem("", 1).subtitle,
              "This worktree has 1 uncommitted change not reflected in this comparison.");
}

// Under en_US and UTC with a fixed clock for the range's end.
TEST(ChangesetCommitHistoryTexts, DateRangesOfTheListAndTheSummary)
{
    const QDateTime march9 = commitHistoryTestDate(2024, 3, 9);
    // Relative words depend on the real date, because the function that makes them takes no clock.
    // The cases with such words therefore use the current time, and the others a fixed day in
    // 2024.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto listRange = [&](const QList<CommitPointer> &commits, bool includeNow, const QDateTime &clock) {
        return Popover::listDateRangeDescription(commits, includeNow, clock, "en_US", commitHistoryTestZone);
    };
    const auto summaryRange = [&](const QList<CommitPointer> &commits) {
        return Sidebar::summaryDateRangeTextForCommits(commits, "en_US", commitHistoryTestZone);
    };
    // The ranges below are put together from these words, so the words themselves are pinned down
    // first.
    const QString today = Popover::localizedRelativeDayString(now, "en_US", commitHistoryTestZone);
    const QString yesterday = Popover::localizedRelativeDayString(now.addDays(-1), "en_US", commitHistoryTestZone);
    EXPECT_EQ(today, "Today");
    EXPECT_EQ(yesterday, "Yesterday");

    // One commit, one day: that day alone.
    const QList<CommitPointer> one = commitsOnDays(march9, 1, 1);
    // The clock stands 30 days later but plays no part, as the range is not asked to include it.
    EXPECT_EQ(listRange(one, false, march9.addDays(30)), "Mar 9, 2024");
    EXPECT_EQ(summaryRange(one), "Mar 9, 2024");
    // Five commits of one day.
    const QList<CommitPointer> sameDay
        = {commitOn("a1", march9), commitOn("a2", march9.addSecs(-3600)), commitOn("a3", march9.addSecs(-7200)),
           commitOn("a4", march9.addSecs(-9000)), commitOn("a5", march9.addSecs(-10000))};
    EXPECT_EQ(listRange(sameDay, false, march9.addDays(30)), "Mar 9, 2024");
    // Twelve commits over eleven days: the locale's interval, the shared parts once.
    const QList<CommitPointer> twelve = commitsOnDays(march9, 12, 1);
    // Eleven days before March 9 is February 27, since 2024 has a February 29. Only the ends and
    // the single year are compared, because what stands between them comes from the locale's data.
    const QString interval = listRange(twelve, false, march9.addDays(30));
    EXPECT_TRUE(interval.startsWith("Feb 27")) << interval.toStdString();
    EXPECT_TRUE(interval.endsWith("Mar 9, 2024")) << interval.toStdString();
    EXPECT_EQ(interval.count("2024"), 1) << interval.toStdString();
    // Unlike the list's interval, the summary writes out both dates in full with a plain hyphen
    // between them, so the whole text can be compared.
    EXPECT_EQ(summaryRange(twelve), "Feb 27, 2024 - Mar 9, 2024");
    // A range that touches today: the two relative days.
    const QList<CommitPointer> recent = {commitOn("b1", now.addDays(-1)), commitOn("b2", now.addDays(-6))};
    const QString sixDaysAgo = Popover::localizedRelativeDayString(now.addDays(-6), "en_US", commitHistoryTestZone);
    // The newest commit is from yesterday, so the range ends there. The next check includes the
    // clock, and the same commits then reach up to today.
    EXPECT_EQ(listRange(recent, false, now), sixDaysAgo + " - " + yesterday);
    EXPECT_EQ(listRange(recent, true, now), sixDaysAgo + " - " + today);
    // Both ends fall on the same day, so the word appears once and not as a range.
    EXPECT_EQ(listRange({commitOn("c1", now)}, false, now), today);
    // Nothing dated: no range. A commit without a committer date counts with its author date in the summary.
    EXPECT_EQ(listRange({commitOn("d1", QDateTime())}, false, now), QString());
    EXPECT_EQ(summaryRange({commitOn("d1", QDateTime())}), QString());
    // e1 has only its author date, March 9. If it were skipped, e2 would be alone and the text
    // would be just "Mar 7, 2024".
    EXPECT_EQ(summaryRange({commitOn("e1", QDateTime(), march9), commitOn("e2", march9.addDays(-2))}),
              "Mar 7, 2024 - Mar 9, 2024");
}

TEST(ChangesetCommitHistoryPopover, PagesTitlesAndHeightsThatOnlyGrow)
{
    HistoryTestWithoutAvatars noAvatars;
    Popover controller;
    TSLPopover popover(controller.view(), nullptr);
    // The popover lives on the stack, so it must not delete itself when it closes.
    popover.setDeletesWhenClosed(false);
    controller.attachToPopover(&popover);
    EXPECT_EQ(controller.view()->size(), QSize(440, 520));

    // An empty text asks for the built-in loading message.
    controller.showLoadingText(QString());
    EXPECT_EQ(controller.currentPage(), Popover::Page::Text);
    EXPECT_EQ(controller.infoTextView()->toPlainText(), "Loading commits\u2026");
    EXPECT_TRUE(controller.backButton()->isHidden());
    EXPECT_EQ(controller.currentHeaderMode(), Popover::NoTitle);

    // An empty list ends up as a message in the text view, not as a list without rows.
    controller.showCommitList({});
    EXPECT_EQ(controller.infoTextView()->toPlainText(), "No commits found between these sides.");

    // Counts the pages the provider is asked for, to show that opening one commit's details makes
    // exactly one.
    int made = 0;
    controller.setDetailViewControllerProvider([&](const CommitPointer &) -> QKViewController * {
        ++made;
        return new TSLGitCommitDetailViewController;
    });
    const QList<CommitPointer> commits = commitsOnDays(commitHistoryTestDate(2024, 3, 9), 5, 1);
    controller.setContextItems({TSLChangesetCommitHistoryLoader::workingCopyContextItem()});
    controller.showCommitList(commits);
    EXPECT_EQ(controller.currentPage(), Popover::Page::List);
    // The title joins both inputs, the five commits and the context row set before them.
    EXPECT_EQ(controller.listTitleLabel()->text(), "5 Commits + Working Copy");
    EXPECT_FALSE(controller.listSubtitleLabel()->text().isEmpty());
    EXPECT_EQ(controller.currentHeaderMode(), Popover::ListTitles);
    EXPECT_EQ(controller.listViewController()->commits().size(), 5);

    // A commit chosen in the list: its details, titled by its short hash, with a way back.
    const double heightBefore = controller.maxPopoverHeight();
    controller.listViewController()->setSelectedCommitHash(commits.at(2)->commitHash());
    controller.showCommitDetailsForCommit(commits.at(2));
    EXPECT_EQ(made, 1);
    // Page, title and back button change at once, while the slide is still running. Only the
    // heights below have to wait for its end.
    EXPECT_EQ(controller.currentPage(), Popover::Page::Details);
    EXPECT_EQ(controller.detailTitleLabel()->text(), commits.at(2)->shortHash());
    EXPECT_FALSE(controller.backButton()->isHidden());
    // A picture of the list is kept when the details open, ready for the way back to show it.
    EXPECT_TRUE(controller.hasCachedListSnapshot());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isTransitionRunning(); }, 3000));
    EXPECT_GE(controller.maxPopoverHeight(), heightBefore);
    // The kept height can have a fraction but a widget's cannot, so it is rounded up: 500.2
    // becomes 501. Rounding down would cut off the last bit of content.
    EXPECT_EQ(controller.view()->height(), int(std::ceil(controller.maxPopoverHeight())));
    const double heightWithDetails = controller.maxPopoverHeight();

    controller.backButton()->click();
    EXPECT_TRUE(controller.isPerformingSnapshotBackTransition());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isPerformingSnapshotBackTransition(); }, 3000));
    EXPECT_EQ(controller.currentPage(), Popover::Page::List);
    // Returning also drops the selection that was set before the details opened.
    EXPECT_TRUE(controller.listViewController()->selectedCommitHash().isEmpty());
    // The list is back, but the height stays at the largest value reached so far, so the popover
    // does not jump while someone moves between pages.
    EXPECT_EQ(controller.maxPopoverHeight(), heightWithDetails);
    EXPECT_EQ(controller.view()->height(), int(std::ceil(heightWithDetails)));

    // One commit and no context rows: its details alone, without a back button.
    controller.setContextItems({});
    // The back button depends on what there is to go back to. One commit with no context rows
    // would make a list of a single entry, so the button stays hidden.
    controller.setCommits({commits.first()});
    controller.showCommitDetailsForCommit(commits.first());
    EXPECT_TRUE(controller.backButton()->isHidden());
    EXPECT_EQ(controller.maxPopoverHeight(), heightWithDetails);

    // No provider's page: nothing changes.
    controller.setDetailViewControllerProvider([](const CommitPointer &) -> QKViewController * { return nullptr; });
    controller.showCommitDetailsForCommit(commits.at(1));
    // The title still names the first commit and not the second one just asked for, so a null page
    // leaves the earlier details in place.
    EXPECT_EQ(controller.detailTitleLabel()->text(), commits.first()->shortHash());
}

TEST(ChangesetCommitHistorySidebar, InfoTextListFilterAndSelection)
{
    HistoryTestWithoutAvatars noAvatars;
    Sidebar sidebar;
    QWidget *view = sidebar.view();
    view->resize(280, 300);
    view->show();
    EXPECT_EQ(sidebar.summaryTitleLabel()->text(), "Commit History");
    EXPECT_TRUE(sidebar.summarySubtitleLabel()->isHidden());
    EXPECT_EQ(sidebar.filterTextField()->placeholderText(), "Filter Commits");

    sidebar.showLoadingText(QString());
    EXPECT_TRUE(sidebar.isShowingInfoText());
    EXPECT_EQ(sidebar.infoLabel()->text(), "Loading commits\u2026");
    EXPECT_EQ(sidebar.summaryTitleLabel()->text(), "Commit History") << "no count is known while loading";
    // Unlike the loading text, this message means that the count is known, so the title changes to
    // zero commits. There are still no dates, and the subtitle stays hidden.
    sidebar.showInfoText(TSLChangesetCommitHistoryLoader::NoCommitsBetweenSidesMessage);
    EXPECT_EQ(sidebar.summaryTitleLabel()->text(), "0 Commits");
    EXPECT_TRUE(sidebar.summarySubtitleLabel()->isHidden());
    EXPECT_TRUE(sidebar.commitListViewController()->view()->isHidden());

    // Eleven commits two days apart reach from March 9 back to February 18. The twelfth is the
    // only one whose hash contains an f, which is what the filter below types. Together they are
    // also tall enough to scroll in a view of 300 pixels.
    QList<CommitPointer> commits = commitsOnDays(commitHistoryTestDate(2024, 3, 9), 11, 2);
    commits.append(commitOn(QString(40, QLatin1Char('f')), commitHistoryTestDate(2024, 1, 1)));
    // Only the first commit gets a side here; the map need not cover the whole list.
    sidebar.showCommitList(commits, {TSLChangesetCommitHistoryLoader::stagedContextItem()},
                           {{commits.first()->commitHash(), 1}}, {"main", "feature"});
    EXPECT_FALSE(sidebar.isShowingInfoText());
    EXPECT_FALSE(sidebar.commitListViewController()->view()->isHidden());
    EXPECT_EQ(sidebar.summaryTitleLabel()->text(), "12 Commits");
    EXPECT_FALSE(sidebar.summarySubtitleLabel()->isHidden());
    EXPECT_EQ(sidebar.commitListViewController()->comparisonRefNames(), QStringList({"main", "feature"}));
    EXPECT_EQ(sidebar.commitListViewController()->contextItems().size(), 1);

    // The filter field's text narrows the list and marks the field as searching.
    QTest::keyClicks(sidebar.filterTextField(), "ffff");
    // Read right after typing, so the text must reach the list without a delay.
    EXPECT_EQ(sidebar.commitListViewController()->filterString(), "ffff");
    EXPECT_TRUE(sidebar.filterTextField()->isSearching());
    sidebar.filterTextField()->clear();
    EXPECT_EQ(sidebar.commitListViewController()->filterString(), "");
    EXPECT_FALSE(sidebar.filterTextField()->isSearching());

    // The separator under the summary shows after more than 2 points of scrolling.
    QScrollBar *scroll = sidebar.commitListViewController()->tableView()->verticalScrollBar();
    // The range is known only after layout. Until then setValue() would be cut down to the
    // maximum, and the steps to 2 and 3 might not happen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->maximum() > 10; }, 2000));
    // 2 is the last position without the separator and 3 the first with it.
    scroll->setValue(2);
    EXPECT_FALSE(sidebar.isTopSeparatorShown());
    scroll->setValue(3);
    EXPECT_TRUE(sidebar.isTopSeparatorShown());
    scroll->setValue(0);
    EXPECT_FALSE(sidebar.isTopSeparatorShown());

    sidebar.commitListViewController()->setSelectedCommitHash(commits.at(3)->commitHash());
    EXPECT_EQ(sidebar.selectedCommitHash(), commits.at(3)->commitHash());
    EXPECT_FALSE(sidebar.anchorRectForCommitHash(commits.at(3)->commitHash()).isEmpty());
    sidebar.clearSelection();
    EXPECT_EQ(sidebar.selectedCommitHash(), "");
    // Keyboard focus is meant to start in the table and not in the filter field.
    EXPECT_EQ(sidebar.initialFirstResponder(), sidebar.commitListViewController()->tableView());
}

// A long history fills the list as it streams in: each longer list keeps the chosen commit and
// where the user scrolled to, and the count shows once the list is whole; another history is
// no continuation.
TEST(ChangesetCommitHistorySidebar, AHistoryStreamingInKeepsSelectionAndScroll)
{
    HistoryTestWithoutAvatars noAvatars;
    Sidebar sidebar;
    sidebar.view()->resize(280, 300);
    sidebar.view()->show();
    const QList<CommitPointer> commits = commitsOnDays(commitHistoryTestDate(2024, 3, 9), 90, 1);
    sidebar.showLoadingText(QString());
    // The last argument says whether the list is complete. While it is false the title gives no
    // count, since the number would change with every batch.
    sidebar.showCommitList(commits.mid(0, 30), {}, {}, {}, false);
    EXPECT_EQ(sidebar.summaryTitleLabel()->text(), "Commit History") << "no count while the history streams in";
    QScrollBar *scroll = sidebar.commitListViewController()->tableView()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->maximum() > 200; }, 2000));
    // Lets the layout settle, so that the scroll range does not move between setting the position
    // and comparing it.
    QTest::qWait(50);
    sidebar.commitListViewController()->setSelectedCommitHash(commits.at(1)->commitHash());
    // Ten short of the end tells the wrong outcomes apart: a jump to the top gives 0 and sticking
    // to the end gives the maximum. The chosen commit is the second row, far above, so keeping it
    // selected must not scroll to it either.
    scroll->setValue(scroll->maximum() - 10);
    const int scrolled = scroll->value();
    ASSERT_GT(scrolled, 200);

    // A batch that continues the shown list adds its rows at once.
    const TSLGitCommitListViewController &list = *sidebar.commitListViewController();
    sidebar.showCommitList(commits.mid(0, 45), {}, {}, {}, false);
    EXPECT_EQ(list.commits().size(), 45);
    EXPECT_EQ(sidebar.selectedCommitHash(), commits.at(1)->commitHash());
    EXPECT_EQ(scroll->value(), scrolled);

    // A filtered list takes its batches in together, a while later: every batch would filter
    // the whole list again. The complete list shows at once.
    sidebar.filterTextField()->setText(QStringLiteral("summary"));
    // Filtering brings the chosen commit into view; the user scrolls away again.
    scroll->setValue(scroll->maximum() - 10);
    // The filter word is in the summary of each commit, so filtering is on while all rows remain
    // and the list is still long enough to scroll.
    const int scrolledFiltered = scroll->value();
    ASSERT_GT(scrolledFiltered, 200);
    const int rebuilds = list.rebuildCount();
    sidebar.showCommitList(commits.mid(0, 50), {}, {}, {}, false);
    sidebar.showCommitList(commits.mid(0, 60), {}, {}, {}, false);
    // The list still has the 45 commits from before the filter and was not rebuilt. The batch of
    // 60 has taken the place of the held 50, so a single rebuild later goes straight from 45 to
    // 60.
    EXPECT_EQ(list.commits().size(), 45);
    EXPECT_EQ(list.rebuildCount(), rebuilds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.commits().size() == 60; }, 5000));
    EXPECT_EQ(list.rebuildCount(), rebuilds + 1) << "the latest batch only";
    EXPECT_EQ(sidebar.selectedCommitHash(), commits.at(1)->commitHash());
    EXPECT_EQ(scroll->value(), scrolledFiltered);

    // These 75 are held back like the batches before them. The complete list of 90 follows before
    // the delay is over, and it has to discard them.
    sidebar.showCommitList(commits.mid(0, 75), {}, {}, {}, false);
    sidebar.showCommitList(commits, {}, {}, {}, true);
    EXPECT_EQ(list.commits().size(), 90);
    // Waits beyond the refresh delay, so that a batch still held would have had time to bring the
    // list down from 90 to 75.
    QTest::qWait(Sidebar::StreamingRefreshMilliseconds + 100);
    EXPECT_EQ(list.commits().size(), 90) << "a batch held before the complete list never replaces it";
    EXPECT_EQ(sidebar.selectedCommitHash(), commits.at(1)->commitHash());
    EXPECT_EQ(scroll->value(), scrolledFiltered);
    EXPECT_EQ(sidebar.summaryTitleLabel()->text(), "90 Commits");

    // Filled with e instead of a, so no hash is shared with the history on show.
    QList<CommitPointer> other;
    for (int index = 0; index < 60; ++index)
        other.append(commitOn(QStringLiteral("%1").arg(index + 1, 40, 16, QLatin1Char('e')),
                              commitHistoryTestDate(2023, 5, 1).addDays(-index)));
    // A continuation must begin with the commits already shown, in their order. Sharing commits is
    // not enough, as the list without its first commit shows. The same 90 commits again do count,
    // so a continuation need not add anything.
    EXPECT_FALSE(sidebar.commitListViewController()->isContinuedBy(other));
    EXPECT_FALSE(sidebar.commitListViewController()->isContinuedBy(commits.mid(1))) << "a list that starts elsewhere";
    EXPECT_TRUE(sidebar.commitListViewController()->isContinuedBy(commits));
}
