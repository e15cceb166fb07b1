/*
 * Walks the welcome window's repository pages from the recent list to the detail page and back, by
 * key press, button click and direct call. The grid shows what the shared recents manager holds,
 * followed by an add tile; opening a tile pushes a detail page and stores that repository's Git
 * folder in the user defaults, and a new navigation controller restores the page from that key
 * when its view is made. The recents list and the defaults are process-wide, so the fixture clears
 * both around each test. Some tests write the key first to start straight on the detail page.
 */
#include "PLUserDefaults.h"
#include "RepositoryBrowserTestSupport.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLPopover.h"
#include "TSLRecentGitRepositoryManager.h"
#include "TSLToolbar.h"
#include "TSLWelcomeRepositoriesNavigationController.h"
#include "TSLWelcomeRepositoriesViewController.h"
#include "TSLWelcomeRepositoryDetailViewController.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Navigation = TSLWelcomeRepositoriesNavigationController;
using Grid = TSLWelcomeRepositoriesViewController;

// Stands in for the desktop's file manager on the test's private session bus.
class TSLRepositoriesRecordingFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shownItems;

public slots:
    // The bus finds this slot by its name and argument types, a string list and a string, so both
    // arguments must stay in the signature though the second is unused.
    void ShowItems(const QStringList &uris, const QString &) { shownItems = uris; }
};

class TSLWelcomeRepositoriesNavigationTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        repositories = new RepositoryBrowserRepositories;
        for (const char *name : {"nav1", "nav2", "nav3"})
            repositories->makeRepository(name);
    }

    void SetUp() override
    {
        // Cleared at both ends: here for what an earlier run may have left in the defaults, in
        // TearDown for the tests that follow.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(Navigation::RestorableStateKey);
        TSLRecentGitRepositoryManager::sharedManager().clearRecentRepositories();
    }

    void TearDown() override
    {
        TSLRecentGitRepositoryManager::sharedManager().clearRecentRepositories();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(Navigation::RestorableStateKey);
    }

    static std::shared_ptr<TSLGitRepository> repository(const QString &name)
    {
        return TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(repositories->path(name)),
                                                                     false, false);
    }

    static QStringList tileTitles(const Grid &grid)
    {
        QStringList titles;
        for (TSLWelcomeRepositoryCollectionViewItem *item : grid.items())
            titles.append(item->titleField()->text());
        return titles;
    }

    static inline RepositoryBrowserRepositories *repositories = nullptr;
};

TEST_F(TSLWelcomeRepositoriesNavigationTest, TilesAreTwoARowWithTheirSpacing)
{
    struct Case
    {
        double grid, page, inset, width;
    };
    for (const Case &c :
         {Case{700, 700, 0, 335}, Case{700, 700, 20, 325}, Case{960, 960, 0, 465}, Case{600, 900, 20, 285}}) {
        // The expected widths are half of what is left after 30 of spacing: (700 - 30) / 2 = 335,
        // and with an inset of 20, (700 - 20 - 30) / 2 = 325. In the last row the inset costs
        // nothing, (600 - 30) / 2 = 285; there the grid is narrower than the page less its inset.
        const QSizeF size = Grid::tileSizeForGridWidth(c.grid, c.page, c.inset);
        EXPECT_DOUBLE_EQ(size.width(), c.width) << c.grid << " in " << c.page;
        EXPECT_DOUBLE_EQ(size.height(), 80);
    }
}

TEST_F(TSLWelcomeRepositoriesNavigationTest, TheGridShowsTheRecentRepositoriesThenTheAddTileAndDropsVanishedOnes)
{
    TSLRecentGitRepositoryManager &recents = TSLRecentGitRepositoryManager::sharedManager();
    for (const char *name : {"nav1", "nav2"})
        recents.addToRecents(repository(name));
    // Added last, so it is expected first; it is made for this test alone because its folder gets
    // deleted below.
    repositories->makeRepository("vanishing");
    recents.addToRecents(repository("vanishing"));
    // nav2 has a logo at the top of its working copy.
    QImage logo(8, 8, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(repositories->path("nav2/logo.png")));
    Grid grid;
    grid.view()->resize(700, 600);
    grid.view()->show();
    EXPECT_EQ(tileTitles(grid), (QStringList{"vanishing", "nav2", "nav1", "Add Repository…"}));
    EXPECT_TRUE(grid.placeholderView()->isHidden());
    // The logo may arrive after the tile is shown, so it is waited for. Asking for visibility
    // relative to the tile leaves out whether the window itself is on screen.
    EXPECT_TRUE(waitUntil([&] { return grid.items().at(1)->logoImageView()->isVisibleTo(grid.items().at(1)); }));
    EXPECT_FALSE(grid.items().at(2)->logoImageView()->isVisibleTo(grid.items().at(2)));
    // Measured on the viewport, not the 700 given to the view, since a frame or scroll bar can
    // take some of it; the fraction is cut to whole pixels.
    EXPECT_EQ(grid.items().at(1)->width(),
              int(Grid::tileSizeForGridWidth(grid.collectionView()->viewport()->width(), 700, 0).width()));
    EXPECT_EQ(grid.items().at(1)->geometry().top(), 10);
    // Third tile, so second row: 10 above, 80 of tile and 10 between make 100.
    EXPECT_EQ(grid.items().at(2)->geometry().top(), 100);

    QDir(repositories->path("vanishing")).removeRecursively();
    // Deleting the folder does not go through the recents manager, so the grid is told by hand; it
    // then leaves out the entry whose folder is gone.
    grid.recentRepositoriesDidChange();
    EXPECT_EQ(tileTitles(grid), (QStringList{"nav2", "nav1", "Add Repository…"}));

    // A selected tile stays selected when another repository joins.
    grid.selectIndex(1);
    recents.addToRecents(repository("nav3"));
    EXPECT_EQ(tileTitles(grid), (QStringList{"nav3", "nav2", "nav1", "Add Repository…"}));
    // nav1 was at index 1 and moves to 2 when nav3 enters at the front; the selection follows the
    // repository, not the position. The grid was not told by hand this time.
    EXPECT_EQ(grid.selectedIndex(), 2);

    // Delete removes the selected repository at once, without asking.
    grid.collectionView()->setFocus();
    QTest::keyClick(grid.collectionView(), Qt::Key_Delete);
    EXPECT_EQ(tileTitles(grid), (QStringList{"nav3", "nav2", "Add Repository…"}));
}

TEST_F(TSLWelcomeRepositoriesNavigationTest, ClearingAsksFirstAndThePlaceholderTakesTheGridsPlace)
{
    TSLRecentGitRepositoryManager::sharedManager().addToRecents(repository("nav1"));
    Grid grid;
    grid.view()->show();
    ASSERT_EQ(grid.items().size(), 2);
    EXPECT_EQ(grid.topContainerView()->height(), Grid::HeaderHeightWithoutRecentDocuments);
    // Returns with the alert still open, so the test can find it among the top-level widgets,
    // check that the list is untouched, and only then click.
    grid.clearRecentRepositories();
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "TSLClearRecentRepositoriesAlert" && widget->isVisible())
                alert = qobject_cast<QMessageBox *>(widget);
        }
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->text(), "Clear all Recent Repositories?");
    EXPECT_EQ(TSLRecentGitRepositoryManager::sharedManager().recentRepositoryURLs().size(), 1)
        << "nothing cleared before the answer";
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == "Clear")
            button->click();
    }
    // The list is empty as soon as the click returns; hiding the grid takes longer and has to be
    // waited for.
    EXPECT_TRUE(TSLRecentGitRepositoryManager::sharedManager().recentRepositoryURLs().isEmpty());
    EXPECT_FALSE(grid.placeholderView()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return grid.collectionView()->isHidden(); }, 5000)) << "the grid fades out";
}

TEST_F(TSLWelcomeRepositoriesNavigationTest, ReturnOpensTheDetailPageAndTheNextStartShowsItAgainAtOnce)
{
    TSLRecentGitRepositoryManager::sharedManager().addToRecents(repository("nav2"));
    {
        // The inner scope ends the controller's life, standing for a quit; what the next one
        // restores comes from the defaults.
        Navigation navigation;
        navigation.view()->resize(800, 600);
        navigation.view()->show();
        EXPECT_EQ(navigation.selectedTabViewItemIndex(), 0);
        EXPECT_EQ(navigation.toolbarIdentifier(), "Repositories");
        EXPECT_EQ(navigation.titlebarAppearsTransparent(), true);
        EXPECT_EQ(navigation.subtitle(), QString());
        QScrollArea *gridView = navigation.repositoriesViewController()->collectionView();
        gridView->setFocus();
        QTest::keyClick(gridView, Qt::Key_Down);
        QTest::keyClick(gridView, Qt::Key_Return);
        ASSERT_TRUE(navigation.currentDetailViewController());
        EXPECT_EQ(navigation.selectedTabViewItemIndex(), 1);
        EXPECT_EQ(navigation.transitionOptions(), Navigation::TransitionSlideForward);
        EXPECT_EQ(navigation.windowTitle(), "Repositories");
        EXPECT_EQ(navigation.subtitle(), "nav2");
        EXPECT_EQ(navigation.titlebarAppearsTransparent(), false);
        EXPECT_EQ(navigation.toolbarIdentifier(), "RepositoryDetail");
        EXPECT_EQ(
            navigation.itemIdentifiersForToolbarWithIdentifier("RepositoryDetail"),
            (QStringList{TSLToolbar::TSToolbarBackItemIdentifier, Navigation::FlexibleSpaceItemIdentifier,
                         TSLToolbar::TSToolbarRevealInFinderIdentifier, TSLToolbar::TSToolbarOpenInTerminalIdentifier,
                         "TSToolbarRepositoryCompareItemIdentifier", "TSToolbarRepositorySearchItemIdentifier"}));
    }
    // The stored state is the repository's Git folder.
    EXPECT_EQ(PLUserDefaults::standardUserDefaults().stringForKey(Navigation::RestorableStateKey).toStdString(),
              QFileInfo(repositories->path("nav2") + "/.git").canonicalFilePath().toStdString());
    {
        Navigation restored;
        restored.view();
        ASSERT_TRUE(restored.currentDetailViewController());
        EXPECT_EQ(restored.selectedTabViewItemIndex(), 1);
        EXPECT_EQ(restored.transitionOptions(), Navigation::TransitionNone) << "restored without the slide";
        EXPECT_EQ(restored.subtitle(), "nav2");
        // Going back before quitting makes the next start show the grid.
        restored.backButtonAction();
        EXPECT_EQ(restored.selectedTabViewItemIndex(), 0);
        EXPECT_EQ(restored.transitionOptions(), Navigation::TransitionSlideBackward);
    }
    Navigation again;
    again.view();
    EXPECT_EQ(again.selectedTabViewItemIndex(), 0);
    EXPECT_FALSE(again.currentDetailViewController());
}

TEST_F(TSLWelcomeRepositoriesNavigationTest, StoredStateThatNamesNoRepositoryLeavesTheGrid)
{
    const QString plain = repositories->path("plain-folder");
    QDir().mkpath(plain);
    // An existing folder without Git data, a Git folder that does not exist and text that is no
    // path; each has to fall back to the grid instead of an empty detail page.
    for (const QString &stored : {plain, repositories->path("gone/.git"), QStringLiteral("\x01 not a path")}) {
        PLUserDefaults::standardUserDefaults().setObject(stored, Navigation::RestorableStateKey);
        Navigation navigation;
        navigation.view();
        EXPECT_EQ(navigation.selectedTabViewItemIndex(), 0) << stored.toStdString();
        EXPECT_FALSE(navigation.selectedRepository());
    }
}

TEST_F(TSLWelcomeRepositoriesNavigationTest, TheSearchMenuSwitchesPlaceholderAndTypeAndTheCompareButtonTogglesThePicker)
{
    // Written before the controller exists, because the stored state is read when the view is
    // made; this gives the toolbar items a detail page to act on.
    PLUserDefaults::standardUserDefaults().setObject(QDir::cleanPath(repositories->path("nav1") + "/.git"),
                                                     Navigation::RestorableStateKey);
    Navigation navigation;
    navigation.view()->show();
    TSLToolbar toolbar("RepositoryDetail");
    QAction *search = navigation.toolbarItemForChildItemIdentifier(toolbar, Navigation::SearchItemIdentifier, true);
    QAction *compare = navigation.toolbarItemForChildItemIdentifier(toolbar, Navigation::CompareItemIdentifier, true);
    toolbar.addAction(search);
    toolbar.addAction(compare);
    toolbar.show();
    ASSERT_TRUE(navigation.toolbarSearchField());
    navigation.searchMenuSetType(1);
    EXPECT_EQ(navigation.toolbarSearchField()->placeholderText(), "Select Commits in List");
    EXPECT_EQ(navigation.currentDetailViewController()->searchType(), 1u);
    navigation.searchMenuSetType(0);
    EXPECT_EQ(navigation.toolbarSearchField()->placeholderText(), "Filter Commits");

    // The item's button may hang under the controller or under the toolbar, so both are searched
    // by object name.
    auto *button = navigation.findChild<QAbstractButton *>(Navigation::CompareItemIdentifier);
    if (!button)
        button = toolbar.findChild<QAbstractButton *>(Navigation::CompareItemIdentifier);
    ASSERT_TRUE(button);
    button->click();
    ASSERT_TRUE(navigation.refsPickPopover());
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(navigation.refsPickController()->detachButton()->isVisibleTo(navigation.refsPickController()->view()));
    // The second click closes the popover and unchecks the button, so the checked state mirrors
    // whether the picker is open.
    button->click();
    EXPECT_FALSE(navigation.refsPickPopover());
    EXPECT_FALSE(button->isChecked());

    // A detached picker outlives the way back to the grid.
    button->click();
    // A QPointer turns null if the popover is destroyed, so the later checks would fail instead of
    // reading a dead object.
    QPointer<TSLPopover> popover = navigation.refsPickPopover();
    navigation.refsPickController()->detachAction();
    ASSERT_TRUE(popover && popover->isDetached());
    EXPECT_TRUE(navigation.refsPickController()->compareButton()->shortcut().isEmpty());
    navigation.popDetailViewController();
    QApplication::processEvents();
    EXPECT_TRUE(popover && popover->isVisible());
    popover->close();
}

TEST_F(TSLWelcomeRepositoriesNavigationTest, RevealSelectsTheWorkingCopyInTheFileManager)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus: run under dbus-run-session";
    TSLRepositoriesRecordingFileManager manager;
    // The object goes up before the service name, so whoever sees the name can already reach it.
    // Taking the name fails if another process on the bus owns it, as on a live desktop.
    ASSERT_TRUE(
        bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    PLUserDefaults::standardUserDefaults().setObject(QDir::cleanPath(repositories->path("nav3") + "/.git"),
                                                     Navigation::RestorableStateKey);
    Navigation navigation;
    navigation.view();
    ASSERT_TRUE(navigation.selectedRepository());
    navigation.revealInFinder(nullptr);
    // The recorder lives in this thread, so the call reaches it only while events are processed
    // here; five seconds bound the wait.
    QDeadlineTimer deadline(5000);
    while (manager.shownItems.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Given back before the assertions, which may leave the test early.
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    ASSERT_EQ(manager.shownItems.size(), 1);
    // Canonical paths on both sides even out trailing slashes and links; the item shown is the
    // working copy, not the Git folder that was stored.
    EXPECT_EQ(QDir(QUrl(manager.shownItems.first()).toLocalFile()).canonicalPath(),
              QDir(repositories->path("nav3")).canonicalPath());
}

} // namespace

#include "TSLWelcomeRepositoriesNavigationTest.moc"
