// The welcome window as the application opens it on a real X server, with a
// configuration folder of the test's own: empty recents at the first start,
// the comparison just made on top after a restart, reopened by a double
// click, the closing rule with the setting and Alt, the saved frame, and the
// New command; a repository's page with its status, its latest commits and
// the search in both modes. Each state is saved as a picture.
#include "TSRunningApplicationTestSupport.h"

#include "TSFolderOutsideTemporaryLocations.h"
#include "TSLPreferenceKeys.h"
#include "RepositoryBrowserTestSupport.h"
#include "TSAvatarTestServer.h"
#include "TSLGravatarService.h"
#include "TSLPreferences.h"
#include "TSLWelcomeCommitCellView.h"
#include "TSLGitCommitHistory.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLRecentGitRepositoryManager.h"
#include "TSLWelcomeRepositoriesBrowserPage.h"
#include "TSLWelcomeRepositoryDetailCells.h"
#include "TSLWelcomeRepositoryDetailDataSource.h"
#include "TSLWelcomeRepositoryDetailViewController.h"
#include "TSLVimKeyTableView.h"
#include "TSLWelcomeIdentifiers.h"
#include "TSLWelcomeMainTabViewController.h"
#include "TSLWelcomeRecentsCellView.h"
#include "TSLWelcomeRecentsViewController.h"
#include "TSLWelcomeWindowContext.h"
#include "TSLWelcomeWindowController.h"
#include "TSMainMenu.h"
#include "TSMainWindowController.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TSWelcomeWindowScreenTest : public TSRunningApplicationTest
{
protected:
    void SetUp() override
    {
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        for (const QString &key : {TSLRecentDocumentsManager::RecentDocumentsKey, KeepWelcomeWindowOpenKey,
                                   TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey})
            defaults.removeObjectForKey(key);
        TSLRecentDocumentsManager::sharedManager().loadRecentDocuments();
        TSLWelcomeWindowContext::setModifierQuery([this] { return altHeld ? Qt::AltModifier : Qt::NoModifier; });
        TSRunningApplicationTest::SetUp();
        ASSERT_TRUE(fixtures.isValid());
        for (const char *name : {"left.txt", "right.txt"})
            writeFile(QDir(fixtures.path()).filePath(QLatin1String(name)), name == std::string("left.txt") ? "one\ntwo\n" : "one\n2\n");
    }
    void TearDown() override
    {
        if (TSLWelcomeWindowController *controller = shownWelcomeWindowController())
            controller->window()->close();
        TSRunningApplicationTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static TSLWelcomeRecentsViewController *recentsPage(TSLWelcomeWindowController *controller)
    {
        return qobject_cast<TSLWelcomeRecentsViewController *>(controller->tabViewController()->pageWithIdentifier(
            TSLWelcomeIdentifiers::Recents));
    }
    QList<QUrl> pair() const
    {
        return {QUrl::fromLocalFile(QDir(fixtures.path()).filePath(QStringLiteral("left.txt"))),
                QUrl::fromLocalFile(QDir(fixtures.path()).filePath(QStringLiteral("right.txt")))};
    }
    TSDocument *shownComparison()
    {
        TSDocument *shown = nullptr;
        spinUntil(
            [&] {
                for (TSDocument *document : documents().documents()) {
                    TSMainWindowController *controller = document->mainWindowController();
                    if (!document->isEmptyDocument() && controller && controller->isWindowLoaded()
                        && controller->window()->window()->isVisible())
                        shown = document;
                }
                return shown != nullptr;
            },
            20000);
        return shown;
    }
    // The run ends with the comparison closed; the next run reads the recents from the settings file.
    void compareThePairAndRestart()
    {
        delegate.processOpenFileURLs(pair(), false);
        TSDocument *comparison = shownComparison();
        ASSERT_TRUE(comparison);
        EXPECT_FALSE(shownWelcomeWindowController()) << "a document opened from the recents page closes the window";
        closeAllDocuments();
        TSLRecentDocumentsManager::sharedManager().loadRecentDocuments();
        ASSERT_TRUE(delegate.openWindowIfNeeded());
    }
    void doubleClickFirstRow(TSLWelcomeRecentsViewController *page)
    {
        TSLVimKeyTableView *table = page->tableView();
        const QPoint center = table->visualRect(table->model()->index(0, 0)).center();
        // As the X server sends a double click: a click, then the second press as a double click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, center);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    }

    const QString fixtureBase = TSFolderOutsideTemporaryLocations(QCoreApplication::applicationDirPath());
    QTemporaryDir fixtures {(fixtureBase.isEmpty() ? QDir::tempPath() : fixtureBase) + QStringLiteral("/welcome-screen-XXXXXX")};
    bool altHeld = false;
};

} // namespace

TEST_F(TSWelcomeWindowScreenTest, StartsOnEmptyRecentsThenListsTheComparisonAndReopensIt)
{
    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller) << "the program starts on the welcome window";
    EXPECT_EQ(controller->tabViewController()->currentIdentifier(), TSLWelcomeIdentifiers::Recents);
    TSLWelcomeRecentsViewController *page = recentsPage(controller);
    ASSERT_TRUE(page);
    spinFor(400);
    EXPECT_TRUE(page->bottomContainerView()->isVisible());
    EXPECT_FALSE(page->tableView()->isVisible());
    EXPECT_EQ(page->topContainerView()->height(), TSLWelcomeRecentsViewController::TopContainerHeightEmpty);
    saveScreenshot(controller->window(), QStringLiteral("welcome-empty-recents.png"));

    compareThePairAndRestart();
    controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    page = recentsPage(controller);
    spinUntil([&] { return page->tableView()->isVisible(); });
    spinFor(400);
    ASSERT_EQ(page->recentDocuments().size(), 1);
    EXPECT_EQ(page->topContainerView()->height(), TSLWelcomeRecentsViewController::TopContainerHeightWithEntries);
    TSLWelcomeRecentsCellView *cell = page->cellViewAtRow(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->dateField()->text(), QStringLiteral("Just now"));
    EXPECT_EQ(cell->textField()->text(), QStringLiteral("left.txt | right.txt"));
    EXPECT_EQ(page->recentDocuments().first()->documentType, quint64(TSDocument::TextType));
    saveScreenshot(controller->window(), QStringLiteral("welcome-recent-comparison.png"));

    doubleClickFirstRow(page);
    TSDocument *reopened = shownComparison();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(resourceNames(reopened), QStringList({QStringLiteral("left.txt"), QStringLiteral("right.txt")}));
    spinUntil([] { return !shownWelcomeWindowController(); });
    EXPECT_FALSE(shownWelcomeWindowController()) << "reopening a recent closes the welcome window";
}

TEST_F(TSWelcomeWindowScreenTest, TheSettingAndAltDecideWhetherTheWindowStays)
{
    compareThePairAndRestart();
    const struct
    {
        const char *name;
        bool keepOpen;
        bool alt;
        bool stays;
    } rows[] = {{"keep open", true, false, true}, {"keep open, Alt", true, true, false}, {"default, Alt", false, true, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PLUserDefaults::standardUserDefaults().setObject(row.keepOpen, KeepWelcomeWindowOpenKey);
        ASSERT_TRUE(delegate.openWindowIfNeeded());
        TSLWelcomeWindowController *controller = shownWelcomeWindowController();
        ASSERT_TRUE(controller);
        TSLWelcomeRecentsViewController *page = recentsPage(controller);
        spinUntil([&] { return page->tableView()->isVisible(); });
        altHeld = row.alt;
        doubleClickFirstRow(page);
        ASSERT_TRUE(shownComparison());
        altHeld = false;
        spinFor(200);
        EXPECT_EQ(shownWelcomeWindowController() != nullptr, row.stays);
        if (TSLWelcomeWindowController *open = shownWelcomeWindowController())
            open->window()->close();
        closeAllDocuments();
    }
}

TEST_F(TSWelcomeWindowScreenTest, FrameComesBackAndTheNewCommandShowsTheWindow)
{
    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    controller->window()->setGeometry(200, 150, 880, 660);
    spinFor(300);
    const QRect frame = controller->window()->geometry();
    controller->window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(shownWelcomeWindowController());

    QAction *newComparison = nullptr;
    for (QAction *item : delegate.mainMenu()->fileMenu()->actions()) {
        if (item->text().remove(QLatin1Char('&')) == QStringLiteral("New Comparison"))
            newComparison = item;
    }
    ASSERT_TRUE(newComparison);
    newComparison->trigger();
    controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller) << "the New command shows the window";
    spinFor(300);
    EXPECT_EQ(controller->window()->geometry().size(), frame.size());
    EXPECT_LE((controller->window()->geometry().topLeft() - frame.topLeft()).manhattanLength(), 2);
    saveScreenshot(controller->window(), QStringLiteral("welcome-new-command.png"));
}

TEST_F(TSWelcomeWindowScreenTest, OpenRecentListsTheComparisonAfterARestartAndReopensItInItsFrame)
{
    delegate.processOpenFileURLs(pair(), false);
    TSDocument *comparison = shownComparison();
    ASSERT_TRUE(comparison);
    const QString guid = comparison->guid();
    QWidget *window = comparison->mainWindowController()->window();
    const QRect moved(140, 110, 880, 600);
    window->setGeometry(moved);
    ASSERT_TRUE(spinUntil([&] { return window->frameGeometry() == moved; }));
    spinFor(100);
    closeAllDocuments();
    // Another window's frame was saved since: the entry's own brings the window back.
    PLUserDefaults::standardUserDefaults().setObject(QStringLiteral("300 200 700 500 0 0 1600 1000 "),
                                                     TSMainWindowController::TSMainWindowFrameKey);
    TSLRecentDocumentsManager::sharedManager().loadRecentDocuments();

    QMenu *recent = documents().recentDocumentsMenu();
    ASSERT_TRUE(recent);
    EXPECT_TRUE(delegate.mainMenu()->fileMenu()->actions().contains(recent->menuAction()));
    recent->popup(QPoint(40, 40));
    ASSERT_TRUE(spinUntil([&] { return recent->isVisible(); }));
    spinFor(200);
    saveScreenshot(recent, QStringLiteral("open-recent-menu.png"));
    QList<QAction *> items = recent->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("left.txt | right.txt"));
    EXPECT_FALSE(items.at(0)->icon().isNull());
    EXPECT_TRUE(items.at(1)->isSeparator());
    EXPECT_EQ(items.at(2)->text(), QStringLiteral("Clear Menu"));
    EXPECT_TRUE(items.at(2)->isEnabled());
    recent->hide();

    items.at(0)->trigger();
    TSDocument *reopened = shownComparison();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(resourceNames(reopened), QStringList({QStringLiteral("left.txt"), QStringLiteral("right.txt")}));
    EXPECT_EQ(reopened->guid(), guid);
    QWidget *reopenedWindow = reopened->mainWindowController()->window();
    EXPECT_TRUE(spinUntil([&] { return reopenedWindow->frameGeometry() == moved; }));
    EXPECT_EQ(reopenedWindow->frameGeometry(), moved);
    saveScreenshot(reopenedWindow, QStringLiteral("open-recent-reopened.png"));

    recent->popup(QPoint(40, 40));
    ASSERT_TRUE(spinUntil([&] { return recent->isVisible(); }));
    recent->actions().last()->trigger();
    recent->hide();
    recent->popup(QPoint(40, 40));
    ASSERT_TRUE(spinUntil([&] { return recent->isVisible(); }));
    spinFor(200);
    saveScreenshot(recent, QStringLiteral("open-recent-cleared.png"));
    items = recent->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->text(), QStringLiteral("Clear Menu"));
    EXPECT_FALSE(items.first()->isEnabled());
    recent->hide();
}

// A repository's page as a user reaches it: Window ▸ Repositories, the
// repository in the list, its status, its latest 100 commits, then "crash"
// in the search field, filtering and then selecting.
TEST_F(TSWelcomeWindowScreenTest, ARepositorysPageShowsItsStatusAndCommitsAndSearchesThem)
{
    RepositoryBrowserRepositories repositories;
    repositories.makeRepositoryWithCommits(QStringLiteral("demo"), 130);
    repositories.write("demo/file1.txt", "edited\n");
    repositories.write("demo/file2.txt", "staged\n");
    repositories.git("demo", {"add", "file2.txt"});
    repositories.write("demo/untracked.txt", "new\n");
    const auto repository =
        TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(repositories.path("demo")), false, false);
    ASSERT_TRUE(repository);
    TSLRecentGitRepositoryManager::sharedManager().clearRecentRepositories();
    TSLRecentGitRepositoryManager::sharedManager().addToRecents(repository);
    // The author's avatar, served on the loopback.
    AvatarTestServer avatars;
    avatars.answers.insert(avatarPath(QStringLiteral("writer@example.org")), {200, pngAvatar()});
    const QUrl formerAvatarBase = TSLGravatarService::shared().baseURL();
    TSLGravatarService::shared().setBaseURL(avatars.baseURL());
    TSLPreferences::UseGravatar().setValue(true);

    delegate.showRepositoriesWindow(nullptr);
    TSLWelcomeWindowController *controller = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (controller = shownWelcomeWindowController()) != nullptr; }, 10000));
    auto *page = qobject_cast<TSLWelcomeRepositoriesBrowserPage *>(
        controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::Repositories));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(spinUntil([&] { return page->repositoryList()->count() == 1; }, 10000));
    saveScreenshot(controller->window(), QStringLiteral("repositories-list.png"));

    page->repositoryList()->setCurrentRow(0);
    emit page->repositoryList()->itemActivated(page->repositoryList()->item(0));
    TSLWelcomeRepositoryDetailViewController *detail = page->detailViewController();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(spinUntil([&] { return detail->commitHistory() && detail->commitHistory()->commitHistory().size() == 100; }, 30000));
    ASSERT_TRUE(spinUntil([&] {
        auto *workingCopy = qobject_cast<TSLWelcomeWorkingCopyCellView *>(detail->cellViewAtRow(1));
        return workingCopy && workingCopy->subtitleField()->text() == QStringLiteral("3 changes");
    }, 30000));
    auto *commits = detail->headerViewForSection(TSLWelcomeRepositoryDetailViewController::CommitsSection);
    ASSERT_NE(commits, nullptr);
    EXPECT_EQ(commits->primaryTitleField()->text(), QStringLiteral("Latest 100 Commits"));
    const int allRows = detail->dataSource()->rowCount();
    EXPECT_EQ(allRows, 1 + 1 + 1 + 100);
    EXPECT_TRUE(spinUntil([&] {
        auto *commit = qobject_cast<TSLWelcomeCommitCellView *>(detail->cellViewAtRow(3));
        const QImage avatar = commit ? commit->authorImageView()->pixmap().toImage() : QImage();
        return !avatar.isNull() && avatar.pixelColor(avatar.width() / 2, avatar.height() / 2) == QColor(Qt::red);
    }, 10000)) << "the first commit's row shows no served avatar";
    saveScreenshot(controller->window(), QStringLiteral("repository-detail.png"));

    // Filter mode keeps the matching commits only.
    QTest::keyClicks(page->searchField(), QStringLiteral("crash"));
    ASSERT_TRUE(spinUntil([&] { return detail->dataSource()->rowCount() < allRows; }, 10000));
    EXPECT_GT(detail->dataSource()->rowCount(), 3);
    saveScreenshot(controller->window(), QStringLiteral("repository-detail-filtered.png"));

    // Select mode keeps every commit and selects the matches.
    page->searchModePopUp()->setCurrentIndex(1);
    emit page->searchModePopUp()->activated(1);
    QTest::keyClicks(page->searchField(), QStringLiteral("crash"));
    ASSERT_TRUE(spinUntil([&] {
        return detail->dataSource()->rowCount() == allRows && detail->tableView()->selectionModel()->selectedRows().size() > 1;
    }, 10000));
    saveScreenshot(controller->window(), QStringLiteral("repository-detail-selected.png"));
    TSLRecentGitRepositoryManager::sharedManager().clearRecentRepositories();
    TSLPreferences::UseGravatar().setValue(false);
    TSLGravatarService::shared().setBaseURL(formerAvatarBase);
}
