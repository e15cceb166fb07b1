// The working copy row of a repository's page, as the application shows it
// on a real X server: its menu's "All Current Changes" and "Current Unstaged
// Changes" run git difftool with the built tool beside this program, and
// the changes are listed.
#include "TSRunningApplicationTestSupport.h"

#include "PLUserDefaults.h"
#include "TGCCommandLine.h"
#include "TGIGitFixture.h"
#include "TSChangesetDocument.h"
#include "TSChangesetModel.h"
#include "TSLGitRepositoryCache.h"
#include "TSLRecentGitRepositoryManager.h"
#include "TSLVimKeyTableView.h"
#include "TSLWelcomeIdentifiers.h"
#include "TSLWelcomeMainTabViewController.h"
#include "TSLWelcomeRepositoriesNavigationController.h"
#include "TSLWelcomeRepositoriesViewController.h"
#include "TSLWelcomeRepositoryDetailCells.h"
#include "TSLWelcomeRepositoryDetailDataSource.h"
#include "TSLWelcomeRepositoryDetailViewController.h"
#include "TSLWelcomeWindowController.h"
#include "TSMainWindowController.h"
#include "TSTestNotificationServer.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A real pointer click through the X server at a point of a widget.
void clickThroughServer(QWidget *widget, const QPoint &point, int button)
{
    // xdotool places the pointer in the X server's root coordinates, so the widget's point is
    // mapped first. The click goes to whichever window is on top there, so the target has to be
    // visible and uncovered.
    const QPoint global = widget->mapToGlobal(point);
    // Blocks until xdotool exits; a tool that cannot be started gives a negative code and fails
    // here too. Button 3 is the right button and 1 the left. A failed assertion returns from this
    // helper alone, so the caller goes on to its next wait.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                                 QStringLiteral("click"), QString::number(button)}),
              0);
}

// A null document or one without a model gives an empty list, so this can be polled while a
// changeset is still loading. The paths are sorted, which means expected lists must be written in
// sorted order as well.
QStringList listedPaths(const TSChangesetDocument *document)
{
    QStringList paths;
    const auto model = document ? document->changesetModel() : nullptr;
    for (const TSChangesetItem::Pointer &item : model ? model->changesetItems() : QList<TSChangesetItem::Pointer>())
        paths.append(item->relativeFilePathToWorkingCopyRoot());
    paths.sort();
    return paths;
}

// Hidden alerts are passed over, so one that was already dismissed does not count.
QMessageBox *shownAlertStartingWith(const QString &text)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *alert = qobject_cast<QMessageBox *>(widget);
        if (alert && alert->isVisible() && alert->text().startsWith(text))
            return alert;
    }
    return nullptr;
}

class TSWelcomeWorkingCopyScreenTest : public TSRunningApplicationTest
{
protected:
    void SetUp() override
    {
        // Before the application asks the bus for a notification service.
        ASSERT_TRUE(notifications.start());
        // A fatal failure in the base's SetUp returns only from there, but gtest then skips the
        // test body and still runs TearDown.
        TSRunningApplicationTest::SetUp();
    }
    void TearDown() override
    {
        // The lookup finds visible windows only, so a test that never opened the welcome window,
        // or already closed it, has nothing to close here.
        if (TSLWelcomeWindowController *controller = shownWelcomeWindowController())
            controller->window()->close();
        TSRunningApplicationTest::TearDown();
        // Deferred deletions normally wait for control to return to an event loop. Sending them
        // here destroys the closed windows before the fixture's own members go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The repository's page in the shown welcome window, reached from its tile as a user does.
    TSLWelcomeRepositoryDetailViewController *openRepositoryPage()
    {
        // Every wait that times out returns nullptr, which the caller asserts on; assertions that
        // return cannot be used in a function with a result.
        delegate.showRepositoriesWindow(nullptr);
        TSLWelcomeWindowController *controller = nullptr;
        if (!spinUntil([&] { return (controller = shownWelcomeWindowController()) != nullptr; }, 10000))
            return nullptr;
        auto *navigation = qobject_cast<TSLWelcomeRepositoriesNavigationController *>(
            controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::Repositories));
        if (!navigation)
            return nullptr;
        // On later passes the welcome window may still be on the repository's page, and the keys
        // for the grid would then have no purpose.
        if (!navigation->currentDetailViewController()) {
            TSLWelcomeRepositoriesViewController *grid = navigation->repositoriesViewController();
            // The test records one recent repository, yet the grid is complete at two items. Keys
            // sent before that would reach an unfinished grid.
            if (!spinUntil([&] { return grid->items().size() == 2; }, 10000))
                return nullptr;
            grid->collectionView()->setFocus();
            QTest::keyClick(grid->collectionView(), Qt::Key_Down);
            QTest::keyClick(grid->collectionView(), Qt::Key_Return);
        }
        // Later clicks are real pointer clicks, so the window must be in front and active before
        // any position in it is used.
        controller->window()->raise();
        controller->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(controller->window()))
            return nullptr;
        return navigation->currentDetailViewController();
    }

    // The message may come as an alert in this process or as a desktop notification caught by the
    // test's server, so both are searched. Matching the start alone leaves the rest of the wording
    // free.
    bool reportedNoChanges() const
    {
        return shownAlertStartingWith(QStringLiteral("No Changes Found"))
            || std::ranges::any_of(notifications.notifications,
                                   [](const TSTestNotificationServer::Notification &shown) {
                                       return shown.summary.startsWith(QStringLiteral("No Changes Found"));
                                   });
    }

    TSTestNotificationServer notifications;
};

} // namespace

// The working copy row's menu runs git difftool over the working copy; git's
// calls of the tool are answered by the live changeset, which lists the
// changes, and the run is not reported as having found none.
TEST_F(TSWelcomeWorkingCopyScreenTest, TheWorkingCopyRowsMenuOpensTheCurrentChanges)
{
    // Declared before the fixture built on its path, so it is destroyed after it and the files
    // outlive their user.
    QTemporaryDir outside{QStringLiteral("/tmp/working-copy-screen-XXXXXX")};
    TGIGitFixture repositories(outside.path());
    repositories.initialise(QStringLiteral("gamma"));
    repositories.write("gamma/f.txt", "one\n");
    repositories.write("gamma/g.txt", "two\n");
    repositories.commitAll(QStringLiteral("gamma"), QStringLiteral("Start"));
    // Both edits follow the commit and only g.txt is staged. So a diff against HEAD has both
    // files, the unstaged diff only f.txt and the staged diff only g.txt, which gives each menu
    // item a different answer.
    repositories.write("gamma/f.txt", "one edited\n");
    repositories.write("gamma/g.txt", "two staged\n");
    repositories.git(QStringLiteral("gamma"), {"add", "g.txt"});
    const auto repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(
        QUrl::fromLocalFile(repositories.path("gamma")), false, false);
    ASSERT_TRUE(repository);
    TSLRecentGitRepositoryManager &recents = TSLRecentGitRepositoryManager::sharedManager();
    // The manager is shared by the whole process, so entries left by other tests are dropped
    // before this repository is added.
    recents.clearRecentRepositories();
    recents.addToRecents(repository);
    // Cleared before the welcome window is opened, so no stored navigation state decides which
    // page it starts on.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSLWelcomeRepositoriesNavigationController::RestorableStateKey);
    TSChangesetDocument::registerDocumentClass();

    // Each list is what git itself lists: `git diff HEAD`, `git diff` and `git diff --cached`.
    const std::pair<QString, QStringList> runs[] = {
        {QStringLiteral("All Current Changes"), {QStringLiteral("f.txt"), QStringLiteral("g.txt")}},
        {QStringLiteral("Current Unstaged Changes"), {QStringLiteral("f.txt")}},
        {QStringLiteral("Current Staged Changes"), {QStringLiteral("g.txt")}},
    };
    for (const auto &[title, expected] : runs) {
        SCOPED_TRACE(title.toStdString());
        // The search below takes any changeset listing the first expected path. The first pass
        // leaves one with f.txt, which the second pass also looks for, so an old document would be
        // mistaken for the new one.
        closeAllDocuments();
        // Otherwise a message from an earlier pass would count against this one.
        notifications.notifications.clear();
        TSLWelcomeRepositoryDetailViewController *detail = openRepositoryPage();
        ASSERT_NE(detail, nullptr);
        // The count of two is one unstaged and one staged file, so the text shows that the
        // repository's state has been read. The cell is fetched again on each poll because it may
        // be missing or replaced until then.
        ASSERT_TRUE(spinUntil(
            [&] {
                auto *workingCopy = qobject_cast<TSLWelcomeWorkingCopyCellView *>(detail->cellViewAtRow(1));
                return workingCopy && workingCopy->subtitleField()->text() == QStringLiteral("2 changes");
            },
            30000));
        spinFor(300);
        // visualRect answers in the viewport's coordinates, not the table's, so the viewport is
        // the widget to click in.
        const QRect row = detail->tableView()->visualRect(detail->dataSource()->index(1, 0));
        clickThroughServer(detail->tableView()->viewport(), row.center(), 3);
        QMenu *menu = nullptr;
        // The click is delivered only once this process handles its events, so the menu is polled
        // for, not expected at once.
        ASSERT_TRUE(spinUntil(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }, 10000));
        // Stays null when no entry has exactly this title, and the assertion below then stops the
        // test.
        QAction *chosen = nullptr;
        for (QAction *item : menu->actions()) {
            if (item->text() == title)
                chosen = item;
        }
        ASSERT_TRUE(chosen);
        ASSERT_TRUE(chosen->isEnabled());
        spinFor(200);
        clickThroughServer(menu, menu->actionGeometry(chosen).center(), 1);

        TSChangesetDocument *changeset = nullptr;
        // One matching path is enough to pick the document, as its list may still be growing; the
        // whole list is compared after the run has ended.
        ASSERT_TRUE(spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    if (auto *found = qobject_cast<TSChangesetDocument *>(document);
                        found && listedPaths(found).contains(expected.first()))
                        changeset = found;
                }
                return changeset != nullptr;
            },
            60000))
            << "no changeset lists the changed file";
        // git difftool starts the tool file by file, so the list can be complete only when the run
        // is over.
        ASSERT_TRUE(spinUntil([] { return !TGCCommandLine::standardGitCLI().isRunningDifftool(); }, 60000));
        // A report of no changes could follow the end of the run, and checking for its absence at
        // once would prove little.
        spinFor(1000);
        EXPECT_FALSE(reportedNoChanges()) << "the run was reported as finding nothing";
        // Equality also catches surplus files: the staged pass must not list f.txt, although it is
        // changed too.
        EXPECT_EQ(listedPaths(changeset), expected);
        // The title's second word names the picture: "All Current Changes" gives
        // working-copy-current.png and "Current Unstaged Changes" gives working-copy-unstaged.png.
        saveScreenshot(changeset->windows().mainWindowController()->window(),
                       QStringLiteral("working-copy-%1.png").arg(title.section(u' ', 1, 1).toLower()));
    }
    // The document controller is shared and outlives this test, so the changeset type is given an
    // empty registration again.
    documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType, {});
    recents.clearRecentRepositories();
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSLWelcomeRepositoriesNavigationController::RestorableStateKey);
}
