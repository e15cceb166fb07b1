/*
 * Shows the commit history popover and sidebar in real windows, filled with commits loaded from a
 * real repository, and saves pictures of the screen along the way. The repository is built on
 * first use and shared by the tests; each test loads both sides from it and hands the result to a
 * controller. The checks cover what a picture cannot prove, such as the current page, kept heights
 * and row counts. Loading, window exposure and transitions need the event loop, so the tests wait
 * for each before going on.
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
#include "TSScreenshotPath.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Loader = TSLChangesetCommitHistoryLoader;
using Popover = TSLChangesetCommitHistoryPopoverViewController;

// main and feature, each with commits of its own since they parted.
struct CommitHistoryScreenRepository
{
    CommitHistoryScreenRepository()
        : folder(QStringLiteral("screens"))
    {
        folder.write("notes.txt", "start\n");
        folder.commitAll("Start the notes");
        // feature leaves main after the first commit, so the sides end up with 9 and 3 commits of
        // their own. A load of both sides therefore gives 12; the shared first commit is not among
        // them.
        folder.git({"checkout", "-q", "-b", "feature"});
        for (int step = 1; step <= 9; ++step) {
            // Each step writes different bytes, since git has nothing to commit when the content
            // is unchanged.
            folder.write("notes.txt", QByteArray("feature ") + QByteArray::number(step) + "\n");
            folder.commitAll(QStringLiteral("Feature step %1: reword the notes").arg(step));
        }
        folder.git({"checkout", "-q", "main"});
        for (int step = 1; step <= 3; ++step) {
            folder.write("main.txt", QByteArray::number(step));
            folder.commitAll(QStringLiteral("Main fix %1").arg(step));
        }
    }
    HistoryTestGitFolder folder;
};

// Made once for every case and kept to the program's end: a repository let
// go after the application object would wait for a service connection that
// is gone. Only its folder goes at the end.
CommitHistoryScreenRepository &commitHistoryScreenRepository()
{
    static auto *repository = [] {
        auto *made = new CommitHistoryScreenRepository;
        // atexit takes a plain function, so the lambda captures nothing and asks the accessor for
        // the repository, whose static is set long before the program ends. It removes the parent
        // of the repository's folder with everything in it.
        std::atexit([] { QDir(QFileInfo(commitHistoryScreenRepository().folder.path()).path()).removeRecursively(); });
        return made;
    }();
    return *repository;
}

// Turns the asynchronous load into a return value by running the event loop until the handler has
// stored a result, for at most 20 seconds. After a timeout the check fails and null comes back, so
// callers must assert the pointer before using it.
Loader::ResultPointer loadBothSides()
{
    const auto configuration = TGCDifftoolConfiguration::makeWithURL(
        QUrl::fromLocalFile(commitHistoryScreenRepository().folder.path()), {"main", "feature"});
    Loader::ResultPointer result;
    Loader::loadHistoryForConfiguration(configuration, TSLChangesetCommitHistoryComparisonMode::BothSides,
                                        [&](const Loader::ResultPointer &loaded) { result = loaded; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(result); }, 20000));
    return result;
}

void saveCommitHistoryScreen(const QString &name)
{
    // The pause lets layout and painting catch up before the picture. Window 0 means the whole
    // screen, so the popover and the window it belongs to are both in it.
    QTest::qWait(150);
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(name));
}

} // namespace

// The popover from a window's button: the list of both sides, a commit's details sliding in,
// and the way back over the list's picture; the details, shorter than the list, keep its height.
TEST(ChangesetCommitHistoryScreens, PopoverMovesFromTheListToDetailsAndBack)
{
    // Made before the controllers and so destroyed after them.
    HistoryTestWithoutAvatars noAvatars;
    const Loader::ResultPointer result = loadBothSides();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->commits.size(), 12);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Changeset"));
    auto *layout = new QHBoxLayout(&window);
    auto *historyButton = new QPushButton(QStringLiteral("Commit History"));
    layout->addWidget(historyButton, 0, Qt::AlignLeft | Qt::AlignTop);
    window.resize(900, 800);
    window.move(20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    Popover controller;
    controller.setDetailViewControllerProvider(
        [](const Loader::CommitPointer &) -> QKViewController * { return new TSLGitCommitDetailViewController; });
    auto *popover = new TSLPopover(controller.view(), historyButton, TSLPopover::SemiTransient);
    // The test deletes the popover itself at the end, so closing it must not do that already.
    popover->setDeletesWhenClosed(false);
    controller.attachToPopover(popover);
    controller.showLoadingText(QString());
    popover->showRelativeToRect(historyButton->rect(), historyButton, TSLPopover::MaxYEdge);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    controller.setContextItems(result->contextItems);
    controller.showCommitList(result->commits);
    saveCommitHistoryScreen(QStringLiteral("commit-history-popover-list.png"));
    // The lower bound for the popover's height once the details are shown.
    const int listHeight = popover->height();

    controller.listViewController()->setSelectedCommitHash(result->commits.at(1)->commitHash());
    controller.showCommitDetailsForCommit(result->commits.at(1));
    // The call only starts the slide, so the running state can be read right after it; the picture
    // has to wait for the end.
    EXPECT_TRUE(controller.isTransitionRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isTransitionRunning(); }, 3000));
    QTest::qWait(50);
    saveCommitHistoryScreen(QStringLiteral("commit-history-popover-details.png"));
    EXPECT_EQ(controller.currentPage(), Popover::Page::Details);
    EXPECT_FALSE(controller.backButton()->isHidden());
    // The details are shorter than the tallest page so far: the spacer pads them, the popover keeps its height.
    EXPECT_GE(popover->height(), listHeight);
    EXPECT_LT(controller.currentMeasuredContentHeight(), controller.retainedContentHeight());
    EXPECT_FALSE(controller.contentBottomSpacerView()->isHidden());
    // Read anew, because the details may have made the popover taller than listHeight. The way
    // back must keep this height, not the earlier one.
    const int detailsHeight = popover->height();

    QTest::mouseClick(controller.backButton(), Qt::LeftButton);
    EXPECT_TRUE(controller.isPerformingSnapshotBackTransition());
    // Aims at the middle of the way back. The saving helper is not used here, since its own 150 ms
    // would come on top and make the wait 320 ms.
    QTest::qWait(170);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        screenshotPath(QStringLiteral("commit-history-popover-returning.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isPerformingSnapshotBackTransition(); }, 3000));
    saveCommitHistoryScreen(QStringLiteral("commit-history-popover-back.png"));
    EXPECT_EQ(controller.currentPage(), Popover::Page::List);
    EXPECT_TRUE(controller.contentBottomSpacerView()->isHidden());
    EXPECT_EQ(popover->height(), detailsHeight);
    // With the spacer hidden the list fills the whole container, so no blank strip is left below
    // it in the height that was kept.
    EXPECT_EQ(controller.listViewController()->view()->height(), controller.contentContainerView()->height());
    popover->close();
    delete popover;
}

// The sidebar beside a changeset: typing narrows the list; scrolling shows the separator.
TEST(ChangesetCommitHistoryScreens, SidebarFiltersAndShowsItsSeparatorAfterScrolling)
{
    HistoryTestWithoutAvatars noAvatars;
    const Loader::ResultPointer result = loadBothSides();
    ASSERT_TRUE(result);

    TSLChangesetSidebarCommitHistoryViewController sidebar;
    QWidget *view = sidebar.view();
    view->setWindowTitle(QStringLiteral("Commit History"));
    view->resize(300, 620);
    view->move(40, 40);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    sidebar.showLoadingText(QString());
    saveCommitHistoryScreen(QStringLiteral("commit-history-sidebar-loading.png"));
    sidebar.showCommitList(result->commits, result->contextItems, result->commitSideByHash, result->comparisonRefNames);
    sidebar.prepareForDisplay();
    saveCommitHistoryScreen(QStringLiteral("commit-history-sidebar-list.png"));
    TSLGitHistoryTableView *table = sidebar.commitListViewController()->tableView();
    const int allRows = table->model()->rowCount();

    sidebar.filterTextField()->setFocus();
    // The text is in the summaries of main's three commits and in none of feature's nine, so fewer
    // rows must remain.
    QTest::keyClicks(sidebar.filterTextField(), "Main fix");
    EXPECT_TRUE(sidebar.filterTextField()->isSearching());
    EXPECT_LT(table->model()->rowCount(), allRows);
    saveCommitHistoryScreen(QStringLiteral("commit-history-sidebar-filtered.png"));
    sidebar.filterTextField()->clear();
    // Checked without waiting: clearing the field has to bring the rows back at once.
    EXPECT_EQ(table->model()->rowCount(), allRows);

    EXPECT_FALSE(sidebar.isTopSeparatorShown());
    // The key moves to the last row, and setting the scroll bar as well makes sure that the list
    // stands at its very end.
    QTest::keyClick(table, Qt::Key_End);
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar.isTopSeparatorShown(); }, 2000));
    saveCommitHistoryScreen(QStringLiteral("commit-history-sidebar-scrolled.png"));
    table->verticalScrollBar()->setValue(0);
    // Showing the separator may take a moment and is waited for above, while hiding it must have
    // happened by the time setValue() returns.
    EXPECT_FALSE(sidebar.isTopSeparatorShown());
}
