// The welcome window as the application opens it on a real X server, with a
// configuration folder of the test's own: empty recents at the first start,
// the comparison just made on top after a restart, reopened by a double
// click, the closing rule with the setting and Alt, the saved frame, and the
// New command; a repository's page with its status, its latest commits and
// the search in both modes. Each state is saved as a picture.
#include "TSRunningApplicationTestSupport.h"

#include "PLUserDefaults.h"
#include "RepositoryBrowserTestSupport.h"
#include "TSAvatarTestServer.h"
#include "TSChangesetDocument.h"
#include "TSComparisonDocument.h"
#include "TSDominantColour.h"
#include "TSLFavoriteDocumentsManager.h"
#include "TSLGitCommitHistory.h"
#include "TSLGitReference.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLGravatarService.h"
#include "TSLMainBundle.h"
#include "TSLPopUpButton.h"
#include "TSLPopover.h"
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "TSLRecentDocument.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLRecentGitRepositoryManager.h"
#include "TSLSoftwareUpdateManager.h"
#include "TSLToolbar.h"
#include "TSLVimKeyTableView.h"
#include "TSLWebContentView.h"
#include "TSLWebLinks.h"
#include "TSLWelcomeCommitCellView.h"
#include "TSLWelcomeFavoritesViewController.h"
#include "TSLWelcomeIdentifiers.h"
#include "TSLWelcomeMainTabViewController.h"
#include "TSLWelcomeRecentsCellView.h"
#include "TSLWelcomeRecentsViewController.h"
#include "TSLWelcomeRepositoriesNavigationController.h"
#include "TSLWelcomeRepositoriesViewController.h"
#include "TSLWelcomeRepositoryDetailCells.h"
#include "TSLWelcomeRepositoryDetailDataSource.h"
#include "TSLWelcomeRepositoryDetailViewController.h"
#include "TSLWelcomeRepositoryPickRefsController.h"
#include "TSLWelcomeSidebarSymbolEffect.h"
#include "TSLWelcomeSidebarViewController.h"
#include "TSLWelcomeSoftwareUpdateViewController.h"
#include "TSLWelcomeSplitViewController.h"
#include "TSLWelcomeWebPages.h"
#include "TSLWelcomeWindowContext.h"
#include "TSLWelcomeWindowController.h"
#include "TSLWelcomeWindowDragOverlayViewController.h"
#include "TSLoopbackWebServer.h"
#include "TSMainMenu.h"
#include "TSMainWindowController.h"
#include "TSOpenedLinkRecorder.h"
#include "TSRecordedAnalytics.h"
#include "TSShownContrast.h"
#include "TSXInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QNetworkProxy>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The blog's test pages come from a loopback server over https with a
// certificate of its own: the web engine, which reads its switches once when
// it starts, is told to accept it.
[[maybe_unused]] const bool webEngineAcceptsTestCertificates
    = qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-certificate-errors");

// Each test runs on this fixture: SetUp puts the settings into a known state and starts the
// program, the helpers wait on or drive its windows, and TearDown closes what is left. Two pieces
// of state belong to it, the folder with the two texts and the flag that stands in for the Alt
// key. Most waits end in a null or false value on timeout, so a test has to assert on what it gets
// back.
class TSWelcomeWindowScreenTest : public TSRunningApplicationTest
{
protected:
    // The stored keys and the recents list are reset before the base class runs its own SetUp,
    // because the tests find the welcome window already on show once SetUp returns. Cleared
    // afterwards, that window could already have been built from the entries of an earlier test.
    void SetUp() override
    {
        // The three keys are the ones that decide what the window shows first and whether it
        // closes: the recent entries, the keep-open setting and the page selected last. Without
        // the last removal a test could start on the page where the previous one ended instead of
        // on Recents.
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        for (const QString &key : {TSLRecentDocumentsManager::RecentDocumentsKey, KeepWelcomeWindowOpenKey,
                                   TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey})
            defaults.removeObjectForKey(key);
        // The recents manager is shared by the whole process, so removing its key leaves the
        // entries it holds in memory. Loading again makes it take over the now empty setting.
        TSLRecentDocumentsManager::sharedManager().loadRecentDocuments();
        // The query reads altHeld at the moment it is asked, so a test presses or releases Alt by
        // changing the flag and needs no real key event. The flag has to be set before the action
        // that asks for it and reset before the next one.
        TSLWelcomeWindowContext::setModifierQuery([this] { return altHeld ? Qt::AltModifier : Qt::NoModifier; });
        TSRunningApplicationTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test's body, so no test runs
        // without its folder. TearDown is still called in that case.
        ASSERT_TRUE(fixtures.isValid());
        // The two texts share their first line and differ in the second, "two" against "2", so the
        // comparison has a real difference to show. The name is compared as a std::string because
        // comparing two char pointers would compare addresses.
        for (const char *name : {"left.txt", "right.txt"})
            writeFile(QDir(fixtures.path()).filePath(QLatin1String(name)),
                      name == std::string("left.txt") ? "one\ntwo\n" : "one\n2\n");
    }
    // The welcome window is closed before the base class takes the program down. Deferred
    // deletions are flushed last, so that they cover the objects released by both steps.
    void TearDown() override
    {
        // Several tests end with the window still open and others have closed it, so a missing
        // controller is an ordinary case here.
        if (TSLWelcomeWindowController *controller = shownWelcomeWindowController())
            controller->window()->close();
        TSRunningApplicationTest::TearDown();
        // Objects handed to deleteLater wait for an event loop to return to them, which does not
        // happen between two tests. Sending the DeferredDelete events by hand, to every receiver,
        // destroys them now rather than during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The page belongs to the given controller. After the window has been closed and opened again,
    // the page has to be fetched anew from the new controller. The cast gives null if the page
    // under that identifier is of another type.
    static TSLWelcomeRecentsViewController *recentsPage(TSLWelcomeWindowController *controller)
    {
        return qobject_cast<TSLWelcomeRecentsViewController *>(
            controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::Recents));
    }
    // The order matters: left.txt comes first and becomes the first side of the comparison. Tests
    // rely on it when they expect the title "left.txt | right.txt" and the resource names in that
    // order.
    QList<QUrl> pair() const
    {
        return {QUrl::fromLocalFile(QDir(fixtures.path()).filePath(QStringLiteral("left.txt"))),
                QUrl::fromLocalFile(QDir(fixtures.path()).filePath(QStringLiteral("right.txt")))};
    }
    // Waits up to 20 seconds for a document that is not empty and has its main window on the
    // screen, and gives null when none appears. Use it where a document is expected: to check that
    // nothing opened it would spend the full wait, which is why shownDocumentIsOpen exists.
    TSDocument *shownComparison()
    {
        TSDocument *shown = nullptr;
        spinUntil(
            [&] {
                // The conditions build on one another: the controller may be null, and its window
                // is asked for once it is known to be loaded. The loop runs to the end, so with
                // several matching documents the last in the list is returned. Tests therefore
                // close the earlier documents first.
                for (TSDocument *document : documents().documents()) {
                    TSMainWindowController *controller = document->windows().mainWindowController();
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
        // The pair is opened through the delegate's entry for file URLs, not by building a
        // document directly, so the comparison enters the recents and closes the welcome window
        // the way an opened file does.
        delegate.processOpenFileURLs(pair(), false);
        TSDocument *comparison = shownComparison();
        // A fatal assertion leaves just this helper, and the calling test goes on. That is why the
        // callers assert again on the welcome window they need.
        ASSERT_TRUE(comparison);
        // No wait is needed here: by the time the comparison's window is visible, the welcome
        // window must already be gone.
        EXPECT_FALSE(shownWelcomeWindowController()) << "a document opened from the recents page closes the window";
        // The documents are closed before the list is loaded again, so that what a comparison
        // stores on closing is part of what the simulated next run reads. The process itself keeps
        // running: the restart consists of the reload and the request for a window.
        closeAllDocuments();
        TSLRecentDocumentsManager::sharedManager().loadRecentDocuments();
        ASSERT_TRUE(delegate.openWindowIfNeeded());
    }
    // Answers at once from the list of open documents, without waiting and without asking whether
    // a window is visible. An empty document does not count.
    bool shownDocumentIsOpen()
    {
        return std::any_of(documents().documents().cbegin(), documents().documents().cend(),
                           [](TSDocument *document) { return !document->isEmptyDocument(); });
    }
    void doubleClickFirstRow(TSLWelcomeRecentsViewController *page)
    {
        // The rectangle of a row is given in the coordinates of the table's viewport, so the
        // events must go to the viewport and not to the table. The first row has to exist and be
        // laid out, which is why tests wait for the table to become visible first.
        TSLVimKeyTableView *table = page->tableView();
        const QPoint center = table->visualRect(table->model()->index(0, 0)).center();
        // As the X server sends a double click: a click, then the second press as a double click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, center);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    }

    // The sidebar's row of that title clicked with the X server's pointer.
    static bool clickSidebarRow(TSLWelcomeWindowController *controller, const QString &title)
    {
        // Gives false if the sidebar does not become visible, if no row has exactly this title, or
        // if the click itself fails. Callers wrap it in an assertion because the later waits would
        // otherwise time out with a less useful message.
        TSLVimKeyTableView *sidebar = controller->sidebarViewController()->sidebarEntryTableView();
        if (!spinUntil([sidebar] { return sidebar->isVisible(); }))
            return false;
        // The search starts at row 0, so it covers the whole list, and stops at the first hit.
        // With no hit the result list is empty and value(0) yields an invalid index, which the
        // next check turns into false.
        const QModelIndex row = sidebar->model()
                                    ->match(sidebar->model()->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchExactly)
                                    .value(0);
        return row.isValid() && clickAt(sidebar->viewport(), sidebar->visualRect(row).center());
    }
    // The appearance the settings choose, as the settings window sets it.
    void switchAppearance(AppearanceOverride appearance)
    {
        // Storing the setting and applying it are two steps. The delegate call makes the running
        // windows take up the new value.
        TSLPreferences::AppearanceOverride().setValue(appearance);
        delegate.updateAppAppearance();
    }

    // The X's are replaced by a unique ending, so parallel runs do not share a folder. The folder
    // and its texts are removed along with the fixture, after TearDown has closed the documents
    // that use them.
    QTemporaryDir fixtures{QStringLiteral("/tmp/welcome-screen-XXXXXX")};
    // Read by the modifier query installed in SetUp. Each test gets a new fixture object and so
    // starts with Alt released.
    bool altHeld = false;
};

} // namespace

// The test passes through two windows: the one from the start and the one after the simulated
// restart. The controller and page pointers are fetched again in between, since the first window
// is closed when the comparison opens.
TEST_F(TSWelcomeWindowScreenTest, StartsOnEmptyRecentsThenListsTheComparisonAndReopensIt)
{
    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller) << "the program starts on the welcome window";
    EXPECT_EQ(controller->tabViewController()->currentIdentifier(), TSLWelcomeIdentifiers::Recents);
    TSLWelcomeRecentsViewController *page = recentsPage(controller);
    ASSERT_TRUE(page);
    // The visibility and height checks below read the layout directly, so the window gets a moment
    // to settle first. The picture taken afterwards needs the same.
    spinFor(400);
    // With no entries the page swaps its parts: the container at the bottom is visible, the table
    // is hidden and the top part has its own height. The second half of the test checks the
    // opposite state.
    EXPECT_TRUE(page->bottomContainerView()->isVisible());
    EXPECT_FALSE(page->tableView()->isVisible());
    EXPECT_EQ(page->topContainerView()->height(), TSLWelcomeRecentsViewController::TopContainerHeightEmpty);
    saveScreenshot(controller->window(), QStringLiteral("welcome-empty-recents.png"));

    compareThePairAndRestart();
    controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    page = recentsPage(controller);
    // The result of this wait is not checked. If the table stays hidden, the assertions that
    // follow decide the outcome.
    spinUntil([&] { return page->tableView()->isVisible(); });
    spinFor(400);
    ASSERT_EQ(page->recentDocuments().size(), 1);
    EXPECT_EQ(page->topContainerView()->height(), TSLWelcomeRecentsViewController::TopContainerHeightWithEntries);
    TSLWelcomeRecentsCellView *cell = page->cellViewAtRow(0);
    ASSERT_TRUE(cell);
    // The relative date is expected to read "Just now" because the comparison was made seconds ago
    // in this same test.
    EXPECT_EQ(cell->dateField()->text(), QStringLiteral("Just now"));
    EXPECT_EQ(cell->textField()->text(), QStringLiteral("left.txt | right.txt"));
    // The entry stores its type as an unsigned 64-bit number, so the enumerator is converted
    // before the two are compared.
    EXPECT_EQ(page->recentDocuments().first()->documentType, quint64(TSDocument::TextType));
    saveScreenshot(controller->window(), QStringLiteral("welcome-recent-comparison.png"));

    doubleClickFirstRow(page);
    TSDocument *reopened = shownComparison();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(resourceNames(reopened), QStringList({QStringLiteral("left.txt"), QStringLiteral("right.txt")}));
    // The window may close slightly after the comparison has appeared. The wait allows for that,
    // and the check after it reports a window that stays.
    spinUntil([] { return !shownWelcomeWindowController(); });
    EXPECT_FALSE(shownWelcomeWindowController()) << "reopening a recent closes the welcome window";
}

// Alt reverses the setting, so the window stays exactly when keepOpen and alt differ: true and
// false stays, true and true closes, false and true stays. The fourth case, neither of them, is
// the closing that compareThePairAndRestart checks on its way.
TEST_F(TSWelcomeWindowScreenTest, TheSettingAndAltDecideWhetherTheWindowStays)
{
    // Leaves one entry in the recents, which every row of the table below reopens with a double
    // click.
    compareThePairAndRestart();
    const struct
    {
        const char *name;
        bool keepOpen;
        bool alt;
        bool stays;
    } rows[] = {
        {"keep open", true, false, true}, {"keep open, Alt", true, true, false}, {"default, Alt", false, true, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The setting is written before the window is opened, so that both the window and the
        // decision to close it see the row's value.
        PLUserDefaults::standardUserDefaults().setObject(row.keepOpen, KeepWelcomeWindowOpenKey);
        ASSERT_TRUE(delegate.openWindowIfNeeded());
        TSLWelcomeWindowController *controller = shownWelcomeWindowController();
        ASSERT_TRUE(controller);
        TSLWelcomeRecentsViewController *page = recentsPage(controller);
        spinUntil([&] { return page->tableView()->isVisible(); });
        // Alt counts as held from just before the double click until the comparison is on the
        // screen, so it covers the moment when the opening document decides about the window. It
        // is released before anything else can ask for the modifiers.
        altHeld = row.alt;
        doubleClickFirstRow(page);
        ASSERT_TRUE(shownComparison());
        altHeld = false;
        // A fixed wait is used because two of the three rows expect nothing to happen, and that
        // cannot be waited for with a condition. The time gives a wrong closing the chance to
        // show.
        spinFor(200);
        EXPECT_EQ(shownWelcomeWindowController() != nullptr, row.stays);
        // The next row must begin without a window and without an open document. A leftover window
        // would already be there when the row asks for one, and a leftover comparison would
        // satisfy shownComparison before the double click had any effect.
        if (TSLWelcomeWindowController *open = shownWelcomeWindowController())
            open->window()->close();
        closeAllDocuments();
    }
}

// The window is moved, closed and brought back by the menu command, and its place is compared with
// the one it had when closed. The controller must be a new one for this to prove that the frame
// was saved.
TEST_F(TSWelcomeWindowScreenTest, FrameComesBackAndTheNewCommandShowsTheWindow)
{
    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    // The window manager adds its frame a while after the window is shown and may shift the window
    // by doing so. Setting the geometry earlier could let that shift spoil the position.
    ASSERT_TRUE(waitForWindowDecorations(controller->window()));
    controller->window()->setGeometry(200, 150, 880, 660);
    spinFor(300);
    // The geometry is read back instead of taken from the numbers above, because the window
    // manager has the last word on where the window ends up.
    const QRect frame = controller->window()->geometry();
    controller->window()->close();
    // Destroys the closed window now, so that the command below has to build another one and take
    // its frame from the stored value.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(shownWelcomeWindowController());

    QAction *newComparison = nullptr;
    // The menu item is found by its visible text. The ampersand that marks the shortcut letter is
    // removed first, so the search works wherever that letter is in the title.
    for (QAction *item : delegate.mainMenu()->fileMenu()->actions()) {
        if (item->text().remove(QLatin1Char('&')) == QStringLiteral("New Comparison"))
            newComparison = item;
    }
    ASSERT_TRUE(newComparison);
    newComparison->trigger();
    // Triggering an action runs its handler directly, so the window must be there as soon as
    // trigger returns.
    controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller) << "the New command shows the window";
    spinFor(300);
    // The size must match exactly, while the position may be off by two pixels in total across
    // both directions. A window at 201, 151 instead of 200, 150 has a distance of 2 and passes;
    // one at 202, 151 has 3 and fails.
    EXPECT_EQ(controller->window()->geometry().size(), frame.size());
    EXPECT_LE((controller->window()->geometry().topLeft() - frame.topLeft()).manhattanLength(), 2);
    saveScreenshot(controller->window(), QStringLiteral("welcome-new-command.png"));
}

// Follows one entry through its life: made by a comparison, read back from the settings, opened
// from the menu with its identity and frame, and finally cleared. The menu is shown for real each
// time, so the items are checked in the state in which a user would see them.
TEST_F(TSWelcomeWindowScreenTest, OpenRecentListsTheComparisonAfterARestartAndReopensItInItsFrame)
{
    delegate.processOpenFileURLs(pair(), false);
    TSDocument *comparison = shownComparison();
    ASSERT_TRUE(comparison);
    // The identifier is kept so that the reopened document can be recognised as the same
    // comparison and not as a new one of the same two files.
    const QString guid = comparison->guid();
    QWidget *window = comparison->windows().mainWindowController()->window();
    ASSERT_TRUE(waitForWindowDecorations(window));
    window->setGeometry(140, 110, 880, 600);
    // The resize is carried out by the window manager, so the test waits until the window reports
    // the requested geometry. Closing before that could save the old frame.
    ASSERT_TRUE(spinUntil([&] { return window->geometry() == QRect(140, 110, 880, 600); }));
    spinFor(100);
    // setGeometry places the area inside the decorations, while frameGeometry includes them. The
    // comparison at the end uses the outer frame, so a reopening that mixed up the two would be
    // off by the width of the title bar or border.
    const QRect moved = window->frameGeometry();
    closeAllDocuments();
    // Another window's frame was saved since: the entry's own brings the window back.
    PLUserDefaults::standardUserDefaults().setObject(QStringLiteral("300 200 700 500 0 0 1600 1000 "),
                                                     TSMainWindowController::TSMainWindowFrameKey);
    // Drops the list in memory for the stored one, so the menu entry and its frame come from the
    // settings as after a new start.
    TSLRecentDocumentsManager::sharedManager().loadRecentDocuments();

    QMenu *recent = documents().recentDocumentsMenu();
    ASSERT_TRUE(recent);
    EXPECT_TRUE(delegate.mainMenu()->fileMenu()->actions().contains(recent->menuAction()));
    // popup returns at once, where exec would block until the menu is closed and leave the test no
    // chance to look at it.
    recent->popup(QPoint(40, 40));
    ASSERT_TRUE(spinUntil([&] { return recent->isVisible(); }));
    spinFor(200);
    saveScreenshot(recent, QStringLiteral("open-recent-menu.png"));
    // The actions are taken after the menu is on the screen, so the list is the one the menu
    // shows. With one recent comparison it holds the entry, a separator and the Clear Menu item.
    QList<QAction *> items = recent->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("left.txt | right.txt"));
    EXPECT_FALSE(items.at(0)->icon().isNull());
    EXPECT_TRUE(items.at(1)->isSeparator());
    EXPECT_EQ(items.at(2)->text(), QStringLiteral("Clear Menu"));
    EXPECT_TRUE(items.at(2)->isEnabled());
    recent->hide();

    // The action is triggered after the menu has been hidden, so the opening of the document does
    // not depend on a popup that holds the mouse and keyboard.
    items.at(0)->trigger();
    TSDocument *reopened = shownComparison();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(resourceNames(reopened), QStringList({QStringLiteral("left.txt"), QStringLiteral("right.txt")}));
    EXPECT_EQ(reopened->guid(), guid);
    QWidget *reopenedWindow = reopened->windows().mainWindowController()->window();
    // The window first appears and is then placed, so the frame is waited for. The following check
    // compares again to print both rectangles when they differ.
    EXPECT_TRUE(spinUntil([&] { return reopenedWindow->frameGeometry() == moved; }));
    EXPECT_EQ(reopenedWindow->frameGeometry(), moved);
    saveScreenshot(reopenedWindow, QStringLiteral("open-recent-reopened.png"));

    recent->popup(QPoint(40, 40));
    ASSERT_TRUE(spinUntil([&] { return recent->isVisible(); }));
    // Clear Menu is the last item, whatever number of entries comes before it.
    recent->actions().last()->trigger();
    recent->hide();
    // The menu is hidden and shown again before it is examined, so its items are those of a fresh
    // opening and not the ones left from before the clearing.
    recent->popup(QPoint(40, 40));
    ASSERT_TRUE(spinUntil([&] { return recent->isVisible(); }));
    spinFor(200);
    saveScreenshot(recent, QStringLiteral("open-recent-cleared.png"));
    // The earlier list still holds the old items, so it is read again. With nothing to clear, the
    // separator is gone as well and the one remaining item is disabled.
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
    // The repository has 130 commits, more than the 100 the page shows, so the title "Latest 100
    // Commits" and the row count prove that the history is cut off.
    repositories.makeRepositoryWithCommits(QStringLiteral("demo"), 130);
    // Three kinds of change are prepared: an edited file, a staged one and an untracked one.
    // Together they make the "3 changes" that the working copy row must report.
    repositories.write("demo/file1.txt", "edited\n");
    repositories.write("demo/file2.txt", "staged\n");
    repositories.git("demo", {"add", "file2.txt"});
    repositories.write("demo/untracked.txt", "new\n");
    const auto repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(
        QUrl::fromLocalFile(repositories.path("demo")), false, false);
    ASSERT_TRUE(repository);
    // The list of repositories is shared by the whole process. Clearing it first makes the number
    // of tiles depend on this test alone.
    TSLRecentGitRepositoryManager::sharedManager().clearRecentRepositories();
    TSLRecentGitRepositoryManager::sharedManager().addToRecents(repository);
    // The author's avatar, served on the loopback.
    AvatarTestServer avatars;
    avatars.answers.insert(avatarPath(QStringLiteral("writer@example.org")), {200, pngAvatar()});
    TSLPreferences::TSAvatarBaseURL().setValue(avatars.baseURL().toString());
    TSLPreferences::UseGravatar().setValue(true);

    delegate.showRepositoriesWindow(nullptr);
    TSLWelcomeWindowController *controller = nullptr;
    // The condition assigns the controller and tests it in one step, so the pointer is ready for
    // use once the wait succeeds.
    ASSERT_TRUE(spinUntil([&] { return (controller = shownWelcomeWindowController()) != nullptr; }, 10000));
    auto *page = qobject_cast<TSLWelcomeRepositoriesNavigationController *>(
        controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::Repositories));
    ASSERT_NE(page, nullptr);
    TSLWelcomeRepositoriesViewController *grid = page->repositoriesViewController();
    // One repository tile and the add tile.
    ASSERT_TRUE(spinUntil([&] { return grid->items().size() == 2; }, 10000));
    saveScreenshot(controller->window(), QStringLiteral("repositories-list.png"));

    // The tiles are worked with the keyboard: the first Down selects the tile at index 0 when
    // nothing is selected, and Return opens the selected one. The grid needs the focus for its key
    // handling to be in the ordinary state.
    grid->collectionView()->setFocus();
    QTest::keyClick(grid->collectionView(), Qt::Key_Down);
    ASSERT_EQ(grid->selectedIndex(), 0);
    QTest::keyClick(grid->collectionView(), Qt::Key_Return);
    TSLWelcomeRepositoryDetailViewController *detail = page->currentDetailViewController();
    ASSERT_NE(detail, nullptr);
    // The commits are loaded in the background. The history object itself may not exist yet, so it
    // is tested before its size is asked for.
    ASSERT_TRUE(spinUntil(
        [&] { return detail->commitHistory() && detail->commitHistory()->commitHistory().size() == 100; }, 30000));
    // The status is worked out separately from the commits and may arrive later. Until then row 1
    // may have no cell of this type, in which case the cast gives null and the wait goes on.
    ASSERT_TRUE(spinUntil(
        [&] {
            auto *workingCopy = qobject_cast<TSLWelcomeWorkingCopyCellView *>(detail->cellViewAtRow(1));
            return workingCopy && workingCopy->subtitleField()->text() == QStringLiteral("3 changes");
        },
        30000));
    auto *commits = detail->headerViewForSection(TSLWelcomeRepositoryDetailViewController::CommitsSection);
    ASSERT_NE(commits, nullptr);
    EXPECT_EQ(commits->primaryTitleField()->text(), QStringLiteral("Latest 100 Commits"));
    // Three rows stand before the commits, with the working copy at row 1, and the first commit is
    // at row 3. That makes 103 rows, the number against which both search modes are measured
    // below.
    const int allRows = detail->dataSource()->rowCount();
    EXPECT_EQ(allRows, 1 + 1 + 1 + 100);
    EXPECT_TRUE(spinUntil(
        [&] {
            auto *commit = qobject_cast<TSLWelcomeCommitCellView *>(detail->cellViewAtRow(3));
            // While the row or its picture is missing, an empty image makes the condition false.
            // The served picture is red at its centre, which tells it apart from the initials that
            // are shown without one.
            const QImage avatar = commit ? commit->authorImageView()->pixmap().toImage() : QImage();
            return !avatar.isNull() && avatar.pixelColor(avatar.width() / 2, avatar.height() / 2) == QColor(Qt::red);
        },
        10000))
        << "the first commit's row shows no served avatar";
    saveScreenshot(controller->window(), QStringLiteral("repository-detail.png"));

    // Filter mode keeps the matching commits only.
    QTest::keyClicks(page->toolbarSearchField(), QStringLiteral("crash"));
    // Filtering must lower the count below 103, and it must stay above 3, since the three rows
    // before the commits remain. A filter that removed every commit would pass the first check and
    // fail the second.
    ASSERT_TRUE(spinUntil([&] { return detail->dataSource()->rowCount() < allRows; }, 10000));
    EXPECT_GT(detail->dataSource()->rowCount(), 3);
    saveScreenshot(controller->window(), QStringLiteral("repository-detail-filtered.png"));

    // Select mode keeps every commit and selects the matches.
    page->searchMenuSetType(1);
    EXPECT_EQ(page->toolbarSearchField()->placeholderText(), QStringLiteral("Select Commits in List"));
    // The field still holds the word from the filter mode. Emptying it and typing again makes the
    // select mode carry out a search of its own from the full list.
    page->toolbarSearchField()->clear();
    QTest::keyClicks(page->toolbarSearchField(), QStringLiteral("crash"));
    // Both conditions have to hold at the same moment: the list is back at 103 rows and more than
    // one row is selected. The count alone would already be met by the emptied field.
    ASSERT_TRUE(spinUntil(
        [&] {
            return detail->dataSource()->rowCount() == allRows
                && detail->tableView()->selectionModel()->selectedRows().size() > 1;
        },
        10000));
    saveScreenshot(controller->window(), QStringLiteral("repository-detail-selected.png"));
    // The recents, the saved page and the avatar settings outlive the test. A saved page that is
    // left behind would make a later opening of the Repositories page start on this repository
    // instead of on the grid.
    TSLRecentGitRepositoryManager::sharedManager().clearRecentRepositories();
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSLWelcomeRepositoriesNavigationController::RestorableStateKey);
    TSLPreferences::UseGravatar().setValue(false);
    TSLPreferences::TSAvatarBaseURL().setValue(QString());
}

// With the settings as they ship, a repository's page, its commit history
// and a commit's details make no connection: every request of the program
// would pass the loopback proxy installed here, which counts them (and does
// see the avatar request once an address is configured). Authors are shown
// by their initials.
TEST_F(TSWelcomeWindowScreenTest, ARepositorysPageHistoryAndCommitDetailsMakeNoConnectionByDefault)
{
    // Its one commit's author has no picture cached by an earlier test.
    RepositoryBrowserRepositories repositories;
    // One commit is enough here: what matters is its author's picture and the details opened from
    // its row.
    repositories.makeRepository(QStringLiteral("quiet"));
    const auto repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(
        QUrl::fromLocalFile(repositories.path("quiet")), false, false);
    ASSERT_TRUE(repository);
    TSLRecentGitRepositoryManager::sharedManager().clearRecentRepositories();
    TSLRecentGitRepositoryManager::sharedManager().addToRecents(repository);
    // The keys are removed rather than set to off, so the program runs on its built-in defaults,
    // which are the subject of this test.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    for (const QString &key : {UseGravatarKey, TSAvatarBaseURLKey})
        defaults.removeObjectForKey(key);
    // The same small server that served pictures in the previous test acts as the proxy here,
    // since it records each request it receives. An empty record then means that nothing was sent
    // through it.
    AvatarTestServer proxy;
    // The proxy applies to the whole application, so the former one is kept and put back at the
    // end. Later tests would otherwise send their requests to a server that no longer exists.
    const QNetworkProxy formerProxy = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));

    delegate.showRepositoriesWindow(nullptr);
    TSLWelcomeWindowController *controller = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (controller = shownWelcomeWindowController()) != nullptr; }, 10000));
    auto *page = qobject_cast<TSLWelcomeRepositoriesNavigationController *>(
        controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::Repositories));
    ASSERT_NE(page, nullptr);
    TSLWelcomeRepositoriesViewController *grid = page->repositoriesViewController();
    ASSERT_TRUE(spinUntil([&] { return grid->items().size() == 2; }, 10000));
    // The same path by keyboard as a user's: select the first tile, then open it. Opening the page
    // starts the loading of its commits.
    grid->collectionView()->setFocus();
    QTest::keyClick(grid->collectionView(), Qt::Key_Down);
    QTest::keyClick(grid->collectionView(), Qt::Key_Return);
    TSLWelcomeRepositoryDetailViewController *detail = page->currentDetailViewController();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(spinUntil(
        [&] { return detail->commitHistory() && detail->commitHistory()->commitHistory().size() == 1; }, 30000));
    // The cell is kept in a variable because the rest of the test clicks its button and reads its
    // picture. With a single commit, row 3 is the one commit row.
    TSLWelcomeCommitCellView *commit = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (commit = qobject_cast<TSLWelcomeCommitCellView *>(detail->cellViewAtRow(3))); },
                          10000));

    // The details are opened before the record is examined, because they show the author too and
    // so are another place from which a picture could be requested.
    QTest::mouseClick(commit->detailButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return commit->detailsPopover() && commit->detailsPopover()->isVisible(); }, 10000));
    // That no request is made cannot be waited for, so the program gets a full second in which an
    // unwanted one could arrive.
    spinFor(1000);
    saveScreenshot(controller->window(), QStringLiteral("repository-detail-no-avatar-service.png"));
    // On failure the recorded requests are printed, which shows at once what the program tried to
    // load.
    EXPECT_TRUE(proxy.requests.isEmpty()) << qPrintable(proxy.requests.join(u' '));
    // The picture must exist and must not be red at its centre. The first check rules out an empty
    // image, for which the colour check would mean nothing.
    const QImage avatar = commit->authorImageView()->pixmap().toImage();
    ASSERT_FALSE(avatar.isNull());
    EXPECT_NE(avatar.pixelColor(avatar.width() / 2, avatar.height() / 2), QColor(Qt::red)) << "initials, not a picture";

    // The proxy does see what would leave: the same details with an address.
    TSLPreferences::TSAvatarBaseURL().setValue(QStringLiteral("http://avatars.invalid/avatar/"));
    // This click closes the details opened earlier, and the next one opens them again, so that
    // they are built with the address now set. The popover may be deleted or just hidden on
    // closing, and both count as closed.
    QTest::mouseClick(commit->detailButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !commit->detailsPopover() || !commit->detailsPopover()->isVisible(); }, 10000));
    QTest::mouseClick(commit->detailButton(), Qt::LeftButton);
    // This half proves that the empty record above means something: with an address set, the same
    // action must reach the proxy. The host ends in .invalid, which is reserved and does not
    // resolve, but a request through an HTTP proxy names the host to the proxy and needs no lookup
    // here.
    EXPECT_TRUE(spinUntil([&] { return !proxy.requests.isEmpty(); }, 10000));
    EXPECT_TRUE(proxy.requests.join(u' ').contains(QStringLiteral("avatars.invalid")))
        << qPrintable(proxy.requests.join(u' '));

    QNetworkProxy::setApplicationProxy(formerProxy);
    defaults.removeObjectForKey(TSAvatarBaseURLKey);
    TSLRecentGitRepositoryManager::sharedManager().clearRecentRepositories();
    defaults.removeObjectForKey(TSLWelcomeRepositoriesNavigationController::RestorableStateKey);
}

namespace {

// A drag over the welcome window's content, as the X server's drag delivers it.
bool dragOverWelcomeContent(QWidget *content, const QList<QUrl> &urls, QEvent::Type type)
{
    // The event holds just a pointer to the data. The data may live on the stack because sendEvent
    // delivers the event before it returns.
    QMimeData data;
    data.setUrls(urls);
    const QPoint middle = content->rect().center();
    // A drop and an entering drag need events of different classes. Any type other than Drop is
    // sent as an entering drag, so leaving is not covered and is sent by the test itself.
    if (type == QEvent::Drop) {
        QDropEvent drop(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(content, &drop);
        // Whether the event was accepted is the window's answer: for an entering drag it means a
        // drop would be taken, for a drop that it was.
        return drop.isAccepted();
    }
    QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &enter);
    return enter.isAccepted();
}

} // namespace

// Three events are sent in the order a real drag produces them: enter, leave, and then enter with
// a drop. The overlay is checked while the drag is inside, since the drop closes the window it
// belongs to.
TEST_F(TSWelcomeWindowScreenTest, TwoTextsDroppedOnTheWindowOpenAComparisonAndCloseIt)
{
    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    TSLWelcomeWindowDragOverlayViewController *overlay = controller->dragOverlayViewController();
    // The events go to the view of the split controller, which fills the window and takes the
    // drags for all of its parts.
    QWidget *content = controller->splitViewController()->view();
    spinFor(300);

    // One folder first, then leaving.
    EXPECT_TRUE(dragOverWelcomeContent(content, {QUrl::fromLocalFile(fixtures.path())}, QEvent::DragEnter));
    // The text is filled in after the event has been handled, so the test waits for it to appear.
    // It depends on the number and kind of the dragged items: one folder here, two texts below.
    spinUntil([&] { return !overlay->dragInfoLabelText().isEmpty(); });
    EXPECT_EQ(overlay->dragInfoLabelText(), "Open folder in new comparison");
    // The leave has to come before the next drag enters. It also shows that the overlay gives up
    // its inside state at once, without a wait.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(content, &leave);
    EXPECT_FALSE(overlay->isDragInside());

    EXPECT_TRUE(dragOverWelcomeContent(content, pair(), QEvent::DragEnter));
    // The wait asks for the exact text, because the label could still hold the one about the
    // folder.
    spinUntil([&] { return overlay->dragInfoLabelText() == "Drop to compare 2 texts"; });
    EXPECT_EQ(overlay->dragInfoLabelText(), "Drop to compare 2 texts");
    // The size is compared in logical pixels, so the check holds on a screen with a higher scale,
    // where the picture itself has more pixels.
    EXPECT_EQ(overlay->dragInfoIcon().deviceIndependentSize().toSize(), QSize(66, 66));
    EXPECT_TRUE(overlay->isDragInside());
    spinFor(200);
    saveScreenshot(controller->window(), QStringLiteral("welcome-drop-two-texts.png"));

    // The drop sends the same two files as the drag that entered. It must be accepted and lead to
    // a comparison with left.txt on the first side, and then to the closing of the window.
    EXPECT_TRUE(dragOverWelcomeContent(content, pair(), QEvent::Drop));
    TSDocument *comparison = shownComparison();
    ASSERT_TRUE(comparison);
    EXPECT_EQ(resourceNames(comparison), QStringList({QStringLiteral("left.txt"), QStringLiteral("right.txt")}));
    spinUntil([] { return !shownWelcomeWindowController(); });
    EXPECT_FALSE(shownWelcomeWindowController()) << "a drop closes the welcome window";
}

// The favourites are built by hand so that the page has three different tiles without three
// comparisons having to be made. They are complete entries with a stored state, in the form in
// which a comparison would leave them.
TEST_F(TSWelcomeWindowScreenTest, TheFavoritesPageShowsItsGrid)
{
    TSLRecentDocument::List favorites;
    for (const char *name : {"Release notes", "Logo drafts", "Site folders"}) {
        auto entry = std::make_shared<TSLRecentDocument>();
        entry->guid = QString::fromLatin1(name);
        entry->displayName = QString::fromLatin1(name);
        // The size is read before the entry is added, so the three entries get the types 1, 2 and
        // 3. The dates use the same count: now, one hour ago and two hours ago.
        entry->documentType = favorites.size() + 1;
        entry->date = QDateTime::currentDateTime().addSecs(-3600 * favorites.size());
        QVariantList resources;
        for (const QUrl &url : pair())
            resources.append(QVariantMap({{TSComparisonDocument::ResourceURLStateKey, url.toString()}}));
        // The state names both files and says which of them are compared: index 0, left.txt, on
        // side A and index 1, right.txt, on side B. The indexes refer to the order in which the
        // resources were added.
        entry->restorableState
            = TSLRecentDocument::archiveRestorableState({{TSComparisonDocument::ResourcesStateKey, resources},
                                                         {TSComparisonDocument::SelectionAIndexStateKey, qint64(0)},
                                                         {TSComparisonDocument::SelectionBIndexStateKey, qint64(1)}});
        favorites.append(entry);
    }
    // One tile has a second line and the other two have none, so the picture shows both layouts
    // side by side.
    favorites[1]->subtitle = QStringLiteral("second round");
    TSLFavoriteDocumentsManager::sharedManager().setFavoriteDocuments(favorites);
    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    controller->selectItemWithIdentifier(TSLWelcomeIdentifiers::Favorites, true);
    auto *page = qobject_cast<TSLWelcomeFavoritesViewController *>(
        controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::Favorites));
    ASSERT_TRUE(page);
    TSLVimKeyCollectionView *grid = page->collectionView();
    spinUntil([&] { return grid->isVisible() && grid->model()->rowCount() == 3; });
    ASSERT_EQ(grid->model()->rowCount(), 3);
    grid->setFocus();
    // The two presses have to end on the second tile, row 1: the first selects a tile, the second
    // moves on to the next. If nothing were selected, value(0) would give an invalid index with
    // row -1 and the check would fail.
    QTest::keyClick(grid, Qt::Key_L, Qt::MetaModifier);
    QTest::keyClick(grid, Qt::Key_L, Qt::MetaModifier);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().value(0).row(), 1);
    spinFor(400);
    saveScreenshot(controller->window(), QStringLiteral("welcome-favorites.png"));
    // The manager is shared by the process, so its list is emptied for the tests that follow.
    TSLFavoriteDocumentsManager::sharedManager().setFavoriteDocuments({});
}

// A recent comparison's star makes it a favourite; the favourite is stored,
// so that after a restart the sidebar's Favorites row shows its tile, and
// Ctrl+Backspace on the tile takes it out again, hollowing the star.
TEST_F(TSWelcomeWindowScreenTest, ARecentsStarMakesAFavoriteThatARestartShowsAndCtrlBackspaceRemoves)
{
    TSLFavoriteDocumentsManager &favorites = TSLFavoriteDocumentsManager::sharedManager();
    // Other tests may have left favourites behind. With the list empty, one click on the star must
    // bring the count to exactly one.
    favorites.setFavoriteDocuments({});
    compareThePairAndRestart();
    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    TSLWelcomeRecentsViewController *recents = recentsPage(controller);
    ASSERT_TRUE(spinUntil([&] { return recents->tableView()->isVisible() && recents->cellViewAtRow(0); }));
    // The page fills its rows again as it shows: the row's final cell comes after that.
    spinFor(400);
    // The button belongs to the row's cell, so it is fetched after the wait, when the cells are no
    // longer being replaced. Fetched earlier, the pointer could refer to a deleted cell.
    QToolButton *star = recents->cellViewAtRow(0)->favoriteButton();
    ASSERT_TRUE(star->isVisible()) << "a recent comparison shows no star";
    EXPECT_EQ(star->toolTip(), TSLWelcomeRecentsCellView::AddToFavoritesToolTip);
    QWidget *viewport = recents->tableView()->viewport();
    // The click is sent to the table's viewport at the place where the star is, not to the button
    // directly. It thereby passes through the list's own mouse handling, which has to tell a click
    // on the star from one on the row. mapTo needs the viewport to be an ancestor of the star.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, star->mapTo(viewport, star->rect().center()));
    ASSERT_EQ(favorites.favoriteDocuments().size(), 1) << "the star made no favourite";
    // The favourite carries the identifier of the recent entry. This is the link by which the row
    // knows that its comparison is a favourite.
    EXPECT_EQ(favorites.favoriteDocuments().first()->guid, recents->recentDocuments().first()->guid);
    EXPECT_EQ(star->toolTip(), TSLWelcomeRecentsCellView::RemoveFromFavoritesToolTip);
    // Asked without waiting, since the click has been handled by the time mouseClick returns.
    EXPECT_FALSE(shownDocumentIsOpen()) << "a click on the star opens nothing";
    saveScreenshot(controller->window(), QStringLiteral("welcome-recent-favorite.png"));

    // The restart: the window closes, the settings reach their file, and the list is read from it again.
    controller->window()->close();
    ASSERT_TRUE(spinUntil([] { return !shownWelcomeWindowController(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Settings may still be held in memory. They have to reach the file before it can be read from
    // a second object.
    PLUserDefaults::standardUserDefaults().synchronize();
    // A separate object on the same file sees what is really stored, whereas the shared one would
    // answer from its own memory.
    const PLUserDefaults stored(PLUserDefaults::standardUserDefaults().filePath());
    const QVariant storedFavorites = stored.objectForKey(TSLFavoriteDocumentsManager::FavoriteDocumentsKey);
    const TSLRecentDocument::List storedEntries = TSLRecentDocument::entriesFromStoredValue(storedFavorites);
    ASSERT_EQ(storedEntries.size(), 1) << "the favourite did not reach the settings file";
    EXPECT_EQ(storedEntries.first()->guid, recents->recentDocuments().first()->guid);
    // The list is emptied first, so that the entry which appears after loading can come from
    // nowhere but the stored value. That value, read from the file above, is then put back under
    // its key for the manager to load.
    favorites.setFavoriteDocuments({});
    PLUserDefaults::standardUserDefaults().setObject(storedFavorites,
                                                     TSLFavoriteDocumentsManager::FavoriteDocumentsKey);
    favorites.loadFavoriteDocuments();
    ASSERT_TRUE(delegate.openWindowIfNeeded());
    ASSERT_TRUE(spinUntil([] { return shownWelcomeWindowController() != nullptr; }));
    controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    // The favourites page has no row of its own in the sidebar; the window
    // still shows it when it is asked for.
    TSLVimKeyTableView *sidebar = controller->sidebarViewController()->sidebarEntryTableView();
    // The sidebar is waited for before its rows are searched, since a list that is not filled yet
    // would also hold no Favorites row and the check would pass without meaning.
    ASSERT_TRUE(spinUntil([&] { return sidebar->isVisible(); }));
    EXPECT_TRUE(sidebar->model()
                    ->match(sidebar->model()->index(0, 0), Qt::DisplayRole,
                            TSLWelcomeFavoritesViewController::WindowTitle, 1, Qt::MatchExactly)
                    .isEmpty())
        << "the sidebar has a Favorites row";
    controller->selectItemWithIdentifier(TSLWelcomeIdentifiers::Favorites, true);
    auto *page = qobject_cast<TSLWelcomeFavoritesViewController *>(
        controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::Favorites));
    ASSERT_TRUE(page);
    TSLVimKeyCollectionView *grid = page->collectionView();
    // The grid must be visible and hold exactly one tile, the favourite that was loaded again.
    ASSERT_TRUE(spinUntil([&] { return grid->isVisible() && grid->model()->rowCount() == 1; }))
        << "the favourites page shows no tile";
    spinFor(400);
    // Confirms that the window is still the same one, so that the page and grid pointers taken
    // before the pause can be used further.
    ASSERT_EQ(shownWelcomeWindowController(), controller);
    saveScreenshot(controller->window(), QStringLiteral("welcome-favorite-after-restart.png"));

    grid->setFocus();
    // The click selects the tile, and the key then acts on the selection. Without it
    // Ctrl+Backspace would have nothing to remove.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(0, 0)).center());
    QTest::keyClick(grid, Qt::Key_Backspace, Qt::ControlModifier);
    // Three places have to agree after the removal: the manager's list at once, the grid after a
    // short wait, and the stored value, so that the favourite does not return at the next start.
    EXPECT_TRUE(favorites.favoriteDocuments().isEmpty()) << "Ctrl+Backspace left the favourite";
    EXPECT_TRUE(spinUntil([&] { return grid->model()->rowCount() == 0; }));
    EXPECT_TRUE(TSLRecentDocument::entriesFromStoredValue(PLUserDefaults::standardUserDefaults().objectForKey(
                                                              TSLFavoriteDocumentsManager::FavoriteDocumentsKey))
                    .isEmpty());
    controller->selectItemWithIdentifier(TSLWelcomeIdentifiers::Recents, true);
    // The page from before belonged to the window that was closed, so it is fetched again from the
    // present controller.
    recents = recentsPage(controller);
    ASSERT_TRUE(spinUntil([&] { return recents->cellViewAtRow(0) && recents->cellViewAtRow(0)->isVisible(); }));
    EXPECT_EQ(recents->cellViewAtRow(0)->favoriteButton()->toolTip(), TSLWelcomeRecentsCellView::AddToFavoritesToolTip);
}

// The Repositories page with two repositories: tiles two a row, Return opens
// the selected one's page, a new start shows that page again at once, the
// custom-comparison button opens and closes the picker, and "Edit and Open…"
// on a recent comparison fills both of the picker's sides.
TEST_F(TSWelcomeWindowScreenTest, TheRepositoriesGridOpensAPageThatANewStartShowsAgainAndPicksComparisons)
{
    // Folders under /tmp are the user's own: the recents keep their comparisons.
    QTemporaryDir outside{QStringLiteral("/tmp/repositories-screen-XXXXXX")};
    // The repositories get a folder of their own, apart from the fixture's texts. They have to
    // outlive the windows that show them, and the folder is removed when the test ends.
    TGIGitFixture repositories(outside.path());
    // Both repositories start with a single commit on their first branch. Beta then gets a second
    // branch with one more commit, which gives the comparison picker two different references.
    for (const QString &name : {QStringLiteral("alpha"), QStringLiteral("beta")}) {
        repositories.initialise(name);
        repositories.write(name + "/README", name.toUtf8() + "\n");
        repositories.commitAll(name, "Start " + name);
    }
    repositories.git(QStringLiteral("beta"), {"checkout", "-q", "-b", "feature"});
    repositories.write("beta/feature.txt", "feature\n");
    repositories.commitAll(QStringLiteral("beta"), QStringLiteral("Feature work"));
    // Going back to main leaves the feature branch as the other side for the picker. The edit that
    // follows is the one change in beta's working copy, and its tile must show it as "1".
    repositories.git(QStringLiteral("beta"), {"checkout", "-q", "main"});
    repositories.write("beta/README", "edited\n");
    TSLGitRepositoryCache &cache = TSLGitRepositoryCache::sharedCache();
    const auto alpha
        = cache.repositoryForURL(QUrl::fromLocalFile(repositories.path(QStringLiteral("alpha"))), false, false);
    const auto beta
        = cache.repositoryForURL(QUrl::fromLocalFile(repositories.path(QStringLiteral("beta"))), false, false);
    ASSERT_TRUE(alpha && beta);
    TSLRecentGitRepositoryManager &recents = TSLRecentGitRepositoryManager::sharedManager();
    // Alpha is added first and beta second. The grid shows the one added last in front, which the
    // test relies on when it opens the first tile and expects beta.
    recents.clearRecentRepositories();
    recents.addToRecents(alpha);
    recents.addToRecents(beta);
    // A page saved by an earlier test would be shown instead of the grid.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSLWelcomeRepositoriesNavigationController::RestorableStateKey);

    delegate.showRepositoriesWindow(nullptr);
    TSLWelcomeWindowController *controller = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (controller = shownWelcomeWindowController()) != nullptr; }, 10000));
    auto *navigation = qobject_cast<TSLWelcomeRepositoriesNavigationController *>(
        controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::Repositories));
    ASSERT_NE(navigation, nullptr);
    TSLWelcomeRepositoriesViewController *grid = navigation->repositoriesViewController();
    ASSERT_TRUE(spinUntil([&] { return grid->items().size() == 3; }, 10000));
    // Two tiles a row: beta and alpha side by side, the add tile below.
    const QRect first = grid->items().at(0)->geometry();
    // Three rectangles describe the layout: two tiles with the same top edge, and the add tile
    // below them. The tiles are measured after the grid holds its three items.
    const QRect second = grid->items().at(1)->geometry();
    EXPECT_EQ(first.top(), second.top());
    // QRect::right gives the last column inside the rectangle, so one is added to reach the first
    // column outside it, and then the gap of 10. A tile that starts at 0 and is 200 wide has right
    // 199, and the next one must start at 210.
    EXPECT_EQ(second.left(), first.right() + 1 + 10);
    EXPECT_GT(grid->items().at(2)->geometry().top(), first.bottom());
    // The expected width comes from the page's own calculation, which works with fractions. It is
    // cut to whole pixels as the tile's rectangle is.
    EXPECT_EQ(first.width(),
              int(TSLWelcomeRepositoriesViewController::tileSizeForGridWidth(
                      grid->collectionView()->viewport()->width(), grid->view()->width(), 0)
                      .width()));
    ASSERT_TRUE(
        spinUntil([&] { return grid->items().at(0)->workingCopyButton()->text() == QStringLiteral("1"); }, 10000));
    spinFor(300);
    saveScreenshot(controller->window(), QStringLiteral("repositories-grid.png"));
    // A toolbar that has been replaced may still exist for a while, hidden, until it is deleted.
    // For that reason the visible ones are counted and not all that are found.
    const QList<QToolBar *> toolbars = controller->window()->findChildren<QToolBar *>();
    EXPECT_EQ(std::count_if(toolbars.begin(), toolbars.end(), [](const QToolBar *bar) { return bar->isVisible(); }), 1)
        << "the page's toolbar replaces the window's";

    grid->collectionView()->setFocus();
    // The first arrow key selects the first tile, which is beta, and Return opens it. The page
    // exists as soon as the key has been handled, while its sliding in takes longer.
    QTest::keyClick(grid->collectionView(), Qt::Key_Right);
    QTest::keyClick(grid->collectionView(), Qt::Key_Return);
    ASSERT_TRUE(navigation->currentDetailViewController());
    // The kind of transition is checked because it is the difference between the two ways to this
    // page: sliding in when a tile is opened, and none when the page is restored.
    EXPECT_EQ(navigation->transitionOptions(), TSLWelcomeRepositoriesNavigationController::TransitionSlideForward);
    EXPECT_EQ(navigation->subtitle(), QStringLiteral("beta"));
    spinFor(600);
    saveScreenshot(controller->window(), QStringLiteral("repository-detail-pushed.png"));

    // Quitting and starting again: the usual opening comes back to the repository's page at once.
    controller->window()->close();
    // The closed window is waited for and then destroyed, so that the next call has to build a new
    // window from the saved state and cannot show the old one again.
    ASSERT_TRUE(spinUntil([&] { return shownWelcomeWindowController() == nullptr; }, 10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    ASSERT_TRUE(controller);
    // The earlier navigation pointer belonged to the destroyed window, so it is replaced before it
    // is used again.
    navigation = qobject_cast<TSLWelcomeRepositoriesNavigationController *>(
        controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::Repositories));
    ASSERT_EQ(controller->tabViewController()->currentIdentifier(), TSLWelcomeIdentifiers::Repositories);
    ASSERT_TRUE(navigation->currentDetailViewController());
    // The page with the repository must be in place without a wait: index 1 instead of the list,
    // no transition, and beta as its repository. A page that first showed the grid and then moved
    // on would fail here.
    EXPECT_EQ(navigation->selectedTabViewItemIndex(), 1);
    EXPECT_EQ(navigation->transitionOptions(), TSLWelcomeRepositoriesNavigationController::TransitionNone);
    EXPECT_EQ(navigation->currentDetailViewController()->repository()->displayName(), QStringLiteral("beta"));
    spinFor(400);
    saveScreenshot(controller->window(), QStringLiteral("repository-detail-restored.png"));

    // The custom-comparison button opens the picker and closes it again.
    auto *compare = controller->window()->findChild<QToolButton *>(
        TSLWelcomeRepositoriesNavigationController::CompareItemIdentifier);
    // The button is found by its object name, which is the identifier of the toolbar item.
    ASSERT_TRUE(compare);
    QTest::mouseClick(compare, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return navigation->refsPickPopover() && navigation->refsPickPopover()->isVisible(); }));
    // The picker belongs to the popover, so it is fetched after the popover is open, and it must
    // not be used once the second click has closed it.
    TSLWelcomeRepositoryPickRefsController *picker = navigation->refsPickController();
    // The first side is filled in after the popover is shown. Asking for the comparison before
    // that would give one with a side missing.
    ASSERT_TRUE(spinUntil([&] { return picker->refPickA() == TSLWelcomeRepositoryPickRefsController::ReferencePick; }));
    EXPECT_TRUE(compare->isChecked());
    // The second side is switched to a reference before one is chosen. Sides are numbered from 1,
    // so 2 means side B and 1 means side A.
    picker->setRefPickB(TSLWelcomeRepositoryPickRefsController::ReferencePick);
    picker->refPopUpButtonControllerForSide(2)->setSelectedReference(
        TSLGitReference(beta, QStringLiteral("refs/heads/feature")));
    spinFor(300);
    saveScreenshot(navigation->refsPickPopover(), QStringLiteral("custom-comparison-picker.png"));
    // Side A was left as the picker filled it in, with the branch that is checked out, main. The
    // result therefore names main first and feature second.
    const auto picked = picker->comparison();
    ASSERT_TRUE(picked.configuration);
    EXPECT_EQ(picked.configuration->revisions(),
              (QStringList{QStringLiteral("refs/heads/main"), QStringLiteral("refs/heads/feature")}));
    // A second click on the same button closes the popover. The button's checked state has to
    // follow, since it shows whether the picker is open.
    QTest::mouseClick(compare, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !navigation->refsPickPopover(); }));
    EXPECT_FALSE(compare->isChecked());

    // A recent comparison of beta's two branches, edited: both sides come back in the picker.
    const TSLGitRevisionToken a{TSLGitRevisionToken::Reference, QStringLiteral("refs/heads/main")};
    const TSLGitRevisionToken range{TSLGitRevisionToken::RevisionSequenceOperator, QStringLiteral("..")};
    const TSLGitRevisionToken b{TSLGitRevisionToken::Reference, QStringLiteral("refs/heads/feature")};
    const auto configuration = TGCDifftoolConfiguration::difftoolConfigurationWithURL(
        QUrl::fromLocalFile(repositories.path(QStringLiteral("beta"))),
        {QStringLiteral("refs/heads/main"), QStringLiteral("refs/heads/feature")}, {a, range, b});
    // The changeset class reads the stored comparison back.
    TSChangesetDocument::registerDocumentClass();
    auto recent = std::make_shared<TSLRecentDocument>();
    recent->documentType = TSDocument::ChangesetType;
    recent->guid = QStringLiteral("picker-screen");
    recent->displayName = QStringLiteral("main .. feature");
    recent->resourcePathsHash = 77;
    // The configuration is encoded to CBOR bytes and stored beside the mark that says the entry is
    // a changeset. Without the mark and the class registered above, the entry could not be read
    // back as a comparison of two branches.
    recent->restorableState = TSLRecentDocument::archiveRestorableState(
        {{TSChangesetDocument::IsChangesetDocumentKey, true},
         {TSChangesetDocument::DifftoolConfigurationKey, QCborValue(configuration->encode()).toCbor()}});
    TSLRecentDocumentsManager::sharedManager().setRecentDocuments({recent});
    TSLWelcomeRepositoryDetailViewController *detail = navigation->currentDetailViewController();
    // Stays at -1 until a row with a recent comparison is found, and the page needs a while to add
    // that row after the list has changed. Rows without an entry are passed over by the first half
    // of the condition.
    int recentRow = -1;
    ASSERT_TRUE(spinUntil(
        [&] {
            for (int row = 0; row < detail->dataSource()->rowCount(); ++row) {
                if (const auto entry = detail->entryForRow(row); entry && entry->recentDocument())
                    recentRow = row;
            }
            return recentRow >= 0;
        },
        10000));
    QMenu menu;
    // The menu is filled for the given row but not shown. Its action is triggered directly, which
    // runs the same handler as a choice in the open menu.
    detail->menuNeedsUpdate(&menu, recentRow);
    QAction *edit = nullptr;
    for (QAction *item : menu.actions()) {
        if (item->text() == QStringLiteral("Edit and Open…"))
            edit = item;
    }
    ASSERT_TRUE(edit);
    edit->trigger();
    TSLPopover *editing = nullptr;
    // The picker opened from the menu is a window of its own, so it is looked for among the
    // top-level widgets. Visibility is tested as well, since the popover closed earlier may have
    // the same name and not be deleted yet.
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("TSLWelcomeRepositoryPickRefsPopover") && widget->isVisible())
                editing = qobject_cast<TSLPopover *>(widget);
        }
        return editing != nullptr;
    }));
    auto *edited = editing->findChild<TSLWelcomeRepositoryPickRefsController *>();
    ASSERT_TRUE(edited);
    // Side B is waited for, because the references are filled in after the popover has opened.
    // Once it is set, both sides must name the branches stored in the entry, with main on side 1
    // and feature on side 2.
    ASSERT_TRUE(spinUntil([&] { return edited->refPickB() == TSLWelcomeRepositoryPickRefsController::ReferencePick; }));
    EXPECT_EQ(edited->refPickA(), TSLWelcomeRepositoryPickRefsController::ReferencePick);
    EXPECT_EQ(edited->refPopUpButtonControllerForSide(1)->selectedReference()->name(),
              QStringLiteral("refs/heads/main"));
    EXPECT_EQ(edited->refPopUpButtonControllerForSide(2)->selectedReference()->name(),
              QStringLiteral("refs/heads/feature"));
    spinFor(300);
    saveScreenshot(editing, QStringLiteral("edit-and-open-picker.png"));
    editing->close();

    // Undoes what outlives the test: the recent entries, the changeset class registered above, the
    // repositories and the saved page.
    TSLRecentDocumentsManager::sharedManager().clearRecentDocuments();
    documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType, {});
    recents.clearRecentRepositories();
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSLWelcomeRepositoriesNavigationController::RestorableStateKey);
}

// The lines of text the screen shows in a part of a widget: runs of pixel
// rows holding a pixel that stands out clearly from the part's background.
static int shownTextLines(QWidget *widget, const QRect &part)
{
    // The pixels are taken from the screen and not painted by the widget, so text counts when it
    // has really been shown. An empty picture gives 0 lines, which lets a caller keep waiting.
    const QImage shown = shownPixels(widget, part);
    if (shown.isNull())
        return 0;
    // The bottom right corner stands for the background, so the part passed in must be free of
    // text there.
    const QRgb background = shown.pixel(shown.width() - 1, shown.height() - 1);
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < shown.height(); ++y) {
        // A row counts as inked as soon as one pixel has a contrast above 3 to the background, and
        // the search in that row ends there. Weaker shades, such as faint borders, are passed
        // over.
        bool ink = false;
        for (int x = 0; x < shown.width() && !ink; ++x)
            ink = contrastRatio(shown.pixel(x, y), background) > 3;
        // A line is counted where an inked row follows one without ink. Rows with the pattern no,
        // yes, yes, no, yes give two lines, however tall each of them is.
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

// The sidebar's What's New row, clicked with the X server's pointer while the
// updater has nothing to show: the What's New page in place of an empty
// browser, its web view showing the release notes that ship with the program
// (the build names no web service), their text on the screen; shown again
// with a web service named, it loads the service's page of the running
// build's notes with the app's tracking; hidden, it holds no web view.
TEST_F(TSWelcomeWindowScreenTest, TheWhatsNewRowShowsTheReleaseNotesInAWebView)
{
    // The address is kept and put back by the guard, which also runs when an assertion ends the
    // test early. Writing it back needs the form "service=" plus the address, or an empty text if
    // there was none.
    const QUrl service = TSLWebLinks::baseAddress(TSLWebLinks::WebService);
    TSLWebLinks::setBaseAddresses(QString());
    const auto restore = qScopeGuard([service] {
        TSLWebLinks::setBaseAddresses(service.isEmpty() ? QString() : QStringLiteral("service=") + service.toString());
    });

    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    // The recorder starts after the window has opened. The single "Welcome Shown" expected later
    // is then the one caused by the click.
    TSRecordedAnalytics analytics;
    TSLVimKeyTableView *sidebar = controller->sidebarViewController()->sidebarEntryTableView();
    // The row is searched for at each use, because a model index is not meant to be kept while the
    // model may change.
    const auto whatsNewRow = [sidebar] {
        return sidebar->model()
            ->match(sidebar->model()->index(0, 0), Qt::DisplayRole, TSLWelcomeSidebarViewController::WhatsNewTitle, 1,
                    Qt::MatchExactly)
            .value(0);
    };
    ASSERT_TRUE(spinUntil([&] { return whatsNewRow().isValid() && sidebar->isVisible(); }))
        << "the sidebar has no What's New row";
    EXPECT_EQ(whatsNewRow().data(TSLWelcomeSidebarViewController::SymbolRole).toString(), QStringLiteral("sparkles"));
    EXPECT_FALSE(whatsNewRow().data(Qt::DecorationRole).value<QIcon>().isNull());
    ASSERT_TRUE(clickAt(sidebar->viewport(), sidebar->visualRect(whatsNewRow()).center()));
    auto *page = qobject_cast<TSLWelcomeSoftwareUpdateViewController *>(
        controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::SoftwareUpdate));
    ASSERT_TRUE(page);
    TSLWelcomeWhatsNewViewController *whatsNew = page->whatsNewPage();
    // The web view is created when the page is shown, so both conditions are needed before it can
    // be used. The wait is long because the web engine may have to start first.
    ASSERT_TRUE(spinUntil([&] { return whatsNew->view()->isVisible() && whatsNew->webView(); }, 20000))
        << "the What's New page shows no web view";
    EXPECT_FALSE(page->webView() && page->webView()->isVisible()) << "an empty browser beside it";
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("What's New"));
    EXPECT_EQ(whatsNew->releaseNotesURL(), TSLWelcomeWhatsNewViewController::BundledReleaseNotesURL);
    // The page the user chose is recorded.
    const QList<QVariantMap> shown = analytics.propertiesOf(QStringLiteral("Welcome Shown"));
    // Exactly one event must be there. Two would mean that choosing the page once is counted
    // twice.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().value(QStringLiteral("Welcome View")).toString(), TSLWelcomeIdentifiers::SoftwareUpdate);

    // The engine read the page (its title) and the screen shows its lines:
    // the heading, the lead, three section headings and their items.
    TSLWebContentView *web = whatsNew->webView();
    // The title comes from the page itself, so it shows that the engine has read the file. The
    // long limit allows for the first start of the engine.
    ASSERT_TRUE(spinUntil([&] { return web->title() == QStringLiteral("What's New in Tessellarium 4"); }, 60000))
        << "the release notes did not load: the page's title is " << web->title().toStdString();
    // The number is kept outside the condition, so that the message can say how many lines were on
    // the screen when the wait ran out.
    int lines = 0;
    EXPECT_TRUE(spinUntil([&] { return (lines = shownTextLines(web, web->rect())) >= 10; }, 30000))
        << "the screen shows " << lines << " lines of the release notes";
    saveScreenshot(controller->window(), QStringLiteral("welcome-whats-new.png"));

    // Another page hides it and drops its web view; with a web service named,
    // showing it again loads the service's notes of this build.
    TSLWebLinks::setBaseAddresses(QStringLiteral("service=https://service.example"));
    const QModelIndex recents
        = sidebar->model()
              ->match(sidebar->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Recents"), 1, Qt::MatchExactly)
              .value(0);
    ASSERT_TRUE(recents.isValid());
    ASSERT_TRUE(clickAt(sidebar->viewport(), sidebar->visualRect(recents).center()));
    ASSERT_TRUE(spinUntil([&] { return !whatsNew->view()->isVisible(); })) << "the What's New page stays";
    // The web view must be gone as soon as the page is hidden. This is also what makes the next
    // showing choose its address anew.
    EXPECT_EQ(whatsNew->webView(), nullptr) << "a hidden page holds its web view";
    ASSERT_TRUE(clickAt(sidebar->viewport(), sidebar->visualRect(whatsNewRow()).center()));
    ASSERT_TRUE(spinUntil([&] { return whatsNew->view()->isVisible() && whatsNew->webView(); }, 20000));
    // The address is checked part by part, so that a failure names the part that differs. The
    // query must carry the number of the running build and the two tracking values, in this order.
    const QUrl notes = whatsNew->releaseNotesURL();
    EXPECT_EQ(notes.scheme(), QStringLiteral("https"));
    EXPECT_EQ(notes.host(), QStringLiteral("service.example"));
    EXPECT_EQ(notes.path(), QStringLiteral("/in-app/release-notes"));
    EXPECT_EQ(notes.query(),
              QStringLiteral("v=%1&utm_source=app&utm_medium=app").arg(TSLMainBundle::current().buildNumber));
    // This compares the address given to the web view and does not need the page to load.
    EXPECT_EQ(whatsNew->webView()->url(), notes);
}

// The release notes that ship with the program, opened in the dark
// appearance and switched to the light one while shown: on the screen the
// page's ground is the appearance's, and its words stand out from it.
TEST_F(TSWelcomeWindowScreenTest, TheShippedReleaseNotesFollowTheAppearance)
{
    const QUrl service = TSLWebLinks::baseAddress(TSLWebLinks::WebService);
    TSLWebLinks::setBaseAddresses(QString());
    // The appearance applies to the whole program and is stored in the settings, so the former
    // value is kept and restored together with the web address.
    const AppearanceOverride formerAppearance = TSLPreferences::AppearanceOverride().value();
    const auto restore = qScopeGuard([this, service, formerAppearance] {
        TSLWebLinks::setBaseAddresses(service.isEmpty() ? QString() : QStringLiteral("service=") + service.toString());
        switchAppearance(formerAppearance);
    });
    // The dark appearance is set before the page is opened, so that the first loading happens in
    // it. The first pass of the loop checks that state, and the second switches while the page is
    // shown.
    switchAppearance(AppearanceOverride::dark);
    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(clickSidebarRow(controller, TSLWelcomeSidebarViewController::WhatsNewTitle));
    auto *page = qobject_cast<TSLWelcomeSoftwareUpdateViewController *>(
        controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::SoftwareUpdate));
    ASSERT_TRUE(page);
    TSLWelcomeWhatsNewViewController *whatsNew = page->whatsNewPage();
    ASSERT_TRUE(spinUntil([&] { return whatsNew->view()->isVisible() && whatsNew->webView(); }, 20000));
    TSLWebContentView *web = whatsNew->webView();
    ASSERT_TRUE(spinUntil([&] { return web->title() == QStringLiteral("What's New in Tessellarium 4"); }, 60000));

    const struct
    {
        AppearanceOverride appearance;
        const char *name;
        bool dark;
    } appearances[] = {{AppearanceOverride::dark, "dark", true}, {AppearanceOverride::light, "light", false}};
    for (const auto &row : appearances) {
        SCOPED_TRACE(row.name);
        switchAppearance(row.appearance);
        // The three measurements are declared outside the condition, because the message below
        // reports the last values seen.
        QRgb ground = 0;
        double contrast = 0;
        int lines = 0;
        // The page repaints a while after the switch: wait for the whole of it.
        const bool shown = spinUntil(
            [&] {
                // The conditions are tested together on every try, since the ground, the words and
                // the lines may change one after another during the repaint.
                const QImage pixels = shownPixels(web, web->rect());
                ground = dominantColour(pixels, 0, pixels.height());
                contrast = shownContrast(web, web->rect());
                lines = shownTextLines(web, web->rect());
                // Two limits keep a half-changed page from passing. A ground of grey 40 is right
                // for dark, 200 is right for light, and 120 fits neither: it is not below 80, as
                // dark demands, and not above 170, as light demands.
                return (qGray(ground) < 80) == row.dark && (qGray(ground) > 170) == !row.dark && contrast >= 4.5
                    && lines >= 10;
            },
            20000);
        EXPECT_TRUE(shown) << "the page's ground is grey " << qGray(ground) << ", its words stand out " << contrast
                           << ":1 on " << lines << " lines";
        saveScreenshot(controller->window(), QStringLiteral("welcome-whats-new-%1.png").arg(QLatin1String(row.name)));
    }
}

// The blog of a build that names its https address, served from a loopback
// server and driven with the X server's pointer: without an address the
// page offers nothing to open; with one it shows the blog's home page with
// our stylesheet (the site's own header left out); a link to another page
// of the blog stays in the page and brings Back and Home into the toolbar,
// which go back a page and home again; the home page reached by a link
// counts as home only with the tracking query; "Open in Browser" opens the
// page shown; a link to another host opens in the browser and the page
// stays; another page drops the web view.
TEST_F(TSWelcomeWindowScreenTest, TheBlogShowsItsPagesInTheWindowAndOtherSitesInTheBrowser)
{
    // The blog's pages are served over https with a certificate of the server's own. The switch
    // set at the top of the file makes the web engine accept it.
    LoopbackWebServer server(LoopbackWebServer::Https);
    ASSERT_TRUE(server.isListening());
    // Each link a block of its own at a fixed place, to be clicked there.
    const auto page = [](const char *title, const QString &links) {
        // Both values are filled in by one call of arg, so a percent sign inside the links is not
        // taken for a place to fill. The header is a large red block at a fixed position, which
        // makes its absence easy to measure on the screen.
        return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title><style>"
                              "a { position: fixed; left: 10px; width: 240px; height: 60px; display: block;"
                              " background: #2050c0; color: #fff; }"
                              "body > header { position: fixed; left: 300px; top: 40px; width: 200px; height: 100px;"
                              " background: #ff0000; }"
                              "</style></head><body><header>The site's header</header>%2</body></html>")
            .arg(QLatin1String(title), links)
            .toUtf8();
    };
    // The same server is reached here under the name localhost instead of its usual host. To the
    // page this is another site, though a request for it would still arrive in this server's
    // record.
    const QString elsewhere = server.urlForPath(QStringLiteral("/elsewhere"), QStringLiteral("localhost")).toString();
    server.answers[QStringLiteral("/")] = {200,
                                           page("Blog Home",
                                                QStringLiteral("<a style=\"top: 40px\" href=\"/2026/12/a-post/\">"
                                                               "Read the post</a><a style=\"top: 120px\" "
                                                               "href=\"%1\">Elsewhere</a>")
                                                    .arg(elsewhere)),
                                           "text/html; charset=utf-8"};
    // This page links to the home page twice, without and with the tracking query. The ampersand
    // is written as an entity because the link stands in an HTML attribute.
    server.answers[QStringLiteral("/2026/12/a-post/")]
        = {200,
           page("A Post",
                QStringLiteral("<a style=\"top: 40px\" href=\"/\">Home without tracking</a>"
                               "<a style=\"top: 120px\" href=\"/?utm_source=app&amp;utm_medium=app\">Home</a>")),
           "text/html; charset=utf-8"};
    // The points are the middles of the two links: each is 240 by 60 and starts at 10 from the
    // left, so the middle is at 130, and the tops at 40 and 120 give 70 and 150. Both pages use
    // the same places, so what a click does depends on the page shown.
    const QPoint firstLink(130, 70), secondLink(130, 150);

    // The blog's address is kept for the guard below and then emptied, since the first part of the
    // test needs a program without one.
    const QUrl formerBlog = TSLWebLinks::baseAddress(TSLWebLinks::Blog);
    TSLWebLinks::setBaseAddresses(QString());
    const auto restore = qScopeGuard([formerBlog] {
        TSLWebLinks::setBaseAddresses(formerBlog.isEmpty() ? QString()
                                                           : QStringLiteral("blog=") + formerBlog.toString());
    });
    // Takes the links that would otherwise open in the desktop's browser and keeps them in order.
    // The test counts on that order: the post first, the other site second.
    OpenedLinkRecorder browser;
    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    auto *blog = qobject_cast<TSLWelcomeBlogViewController *>(
        controller->tabViewController()->pageWithIdentifier(TSLWelcomeIdentifiers::Blog));
    ASSERT_TRUE(blog);
    // The toolbar on show: one replaced lingers, hidden, until the event loop deletes it.
    const auto shownToolbar = [controller]() -> TSLToolbar * {
        for (TSLToolbar *toolbar : controller->window()->findChildren<TSLToolbar *>()) {
            if (toolbar->isVisible())
                return toolbar;
        }
        return nullptr;
    };
    // The names are read from the toolbar on show at the moment of the call. After a change of
    // page the result may still be the old one, so callers wait for the item they expect.
    const auto toolbarItems = [shownToolbar] {
        QStringList items;
        if (TSLToolbar *toolbar = shownToolbar()) {
            for (QAction *action : toolbar->actions())
                items.append(action->objectName());
        }
        return items;
    };
    const auto clickToolbarItem = [shownToolbar](const QString &identifier) {
        TSLToolbar *toolbar = shownToolbar();
        if (!toolbar)
            return false;
        for (QAction *action : toolbar->actions()) {
            // An action may have no widget, or one that is hidden when the toolbar is too narrow.
            // In both cases the item cannot be clicked and the function goes on to give false.
            QWidget *button = toolbar->widgetForAction(action);
            if (action->objectName() == identifier && button && button->isVisible())
                return clickAt(button, button->rect().center());
        }
        return false;
    };
    // The web view is tested each time because it is missing while the page is hidden or has no
    // address. The wait is long enough for the engine's first start.
    const auto showsTitle = [blog](const char *title) {
        return spinUntil([blog, title] { return blog->webView() && blog->webView()->title() == QLatin1String(title); },
                         60000);
    };

    // No address: a line about the blog and nothing to open.
    ASSERT_TRUE(clickSidebarRow(controller, QStringLiteral("Blog")));
    ASSERT_TRUE(spinUntil([&] { return blog->view()->isVisible(); }));
    // The button belongs to the page's own view and not to the web view, so the pointer stays in
    // use later, when the button must have disappeared.
    auto *open = blog->view()->findChild<QPushButton *>(QStringLiteral("TSLWelcomeOpenInBrowserButton"));
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isVisible());
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(blog->webView(), nullptr);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Blog"));
    const auto openInBrowserItem = [shownToolbar]() -> QAction * {
        TSLToolbar *toolbar = shownToolbar();
        return toolbar ? toolbar->findChild<QAction *>(TSLWelcomeBlogViewController::OpenInBrowserItemIdentifier)
                       : nullptr;
    };
    // The toolbar is replaced after the page has been chosen, so its item is waited for before its
    // state is checked.
    ASSERT_TRUE(spinUntil([&] { return openInBrowserItem() != nullptr; }));
    EXPECT_FALSE(openInBrowserItem()->isEnabled()) << "Open in Browser without an address";

    // With the blog's address, choosing the page again shows its home page
    // (a second click, not the second half of a double click).
    TSLWebLinks::setBaseAddresses(QStringLiteral("blog=") + server.urlForPath(QString()).toString());
    // Two clicks on the same row within the double-click time would be joined into a double click.
    // The extra 100 ms keep the second click clearly apart.
    spinFor(QApplication::doubleClickInterval() + 100);
    ASSERT_TRUE(clickSidebarRow(controller, QStringLiteral("Blog")));
    ASSERT_TRUE(showsTitle("Blog Home")) << "the blog's home page did not show: the page shows "
                                         << (blog->webView() ? blog->webView()->url().toString().toStdString()
                                                             : "no web view")
                                         << "; home is " << blog->homeURL().toString().toStdString()
                                         << "; the server was asked " << server.requests.join(u' ').toStdString();
    // Home is the blog's root with the tracking query. This exact address is what later decides
    // whether the toolbar shows Back and Home.
    const QUrl home = server.urlForPath(QStringLiteral("/?utm_source=app&utm_medium=app"));
    EXPECT_EQ(blog->webView()->url(), home);
    EXPECT_FALSE(open->isVisible());
    // Two conditions are needed: the header's area must not be red, and the first link must have
    // its blue. A page that is not painted yet would meet the first one alone, without the
    // stylesheet having done anything.
    EXPECT_TRUE(spinUntil([&] {
        const QImage header = shownPixels(blog->webView(), QRect(300, 40, 200, 100));
        const QImage link = shownPixels(blog->webView(), QRect(firstLink, QSize(1, 1)));
        return dominantColour(header, 0, header.height()) != qRgb(255, 0, 0)
            && contrastRatio(link.pixel(0, 0), qRgb(0x20, 0x50, 0xc0)) < 1.2;
    })) << "the site's header shows: the stylesheet was not added";
    EXPECT_EQ(shownToolbar()->identifier(), TSLWelcomeIdentifiers::Blog);
    EXPECT_FALSE(toolbarItems().contains(TSLToolbar::TSToolbarBackItemIdentifier));
    ASSERT_TRUE(openInBrowserItem());
    EXPECT_TRUE(openInBrowserItem()->isEnabled()) << "Open in Browser once the blog has an address";
    saveScreenshot(controller->window(), QStringLiteral("welcome-blog-home.png"));

    // A page of the blog stays in the window; the toolbar offers Back and Home.
    ASSERT_TRUE(clickAt(blog->webView(), firstLink));
    ASSERT_TRUE(showsTitle("A Post"));
    // The toolbar changes after the page has loaded, so it is waited for even though the title is
    // already right.
    ASSERT_TRUE(spinUntil([&] { return toolbarItems().contains(TSLToolbar::TSToolbarBackItemIdentifier); }));
    EXPECT_EQ(shownToolbar()->identifier(), TSLWelcomeIdentifiers::BlogArticleToolbar);
    // Just the first three items are compared, so what follows them in the toolbar does not matter
    // here.
    EXPECT_EQ(toolbarItems().mid(0, 3),
              QStringList({TSLToolbar::TSToolbarBackItemIdentifier, TSLToolbar::TSToolbarHomeItemIdentifier,
                           TSLWelcomeBlogViewController::OpenInBrowserItemIdentifier}));
    EXPECT_TRUE(browser.opened.isEmpty());
    saveScreenshot(controller->window(), QStringLiteral("welcome-blog-article.png"));
    ASSERT_TRUE(clickToolbarItem(TSLWelcomeBlogViewController::OpenInBrowserItemIdentifier));
    ASSERT_TRUE(spinUntil([&] { return !browser.opened.isEmpty(); }));
    // The address opened must be that of the post on show and not the blog's home. The list holds
    // exactly this one link, so the click inside the page has opened nothing.
    EXPECT_EQ(browser.opened, QList<QUrl>({server.urlForPath(QStringLiteral("/2026/12/a-post/"))}));

    // The home page reached by a link with the tracking query is home, though the page could go back.
    ASSERT_TRUE(clickAt(blog->webView(), secondLink));
    ASSERT_TRUE(showsTitle("Blog Home"));
    ASSERT_TRUE(spinUntil([&] { return !toolbarItems().contains(TSLToolbar::TSToolbarBackItemIdentifier); }));
    // The web view still has pages to go back to, which shows that the toolbar goes by the address
    // and not by the history.
    EXPECT_TRUE(blog->webView()->canGoBack());
    // Without it, it is not: Back and Home stay.
    ASSERT_TRUE(clickAt(blog->webView(), firstLink));
    ASSERT_TRUE(showsTitle("A Post"));
    ASSERT_TRUE(clickAt(blog->webView(), firstLink));
    // The two home pages have the same title, so the address has to be compared to know which one
    // was reached.
    ASSERT_TRUE(spinUntil([&] { return blog->webView()->url() == server.urlForPath(QStringLiteral("/")); }, 60000));
    ASSERT_TRUE(showsTitle("Blog Home"));
    // Back was there before the click and must remain, so there is no change to wait for. The
    // pause gives a wrong removal time to happen.
    spinFor(300);
    EXPECT_TRUE(toolbarItems().contains(TSLToolbar::TSToolbarBackItemIdentifier));

    // Back goes back one page, Home goes home.
    ASSERT_TRUE(clickToolbarItem(TSLToolbar::TSToolbarBackItemIdentifier));
    ASSERT_TRUE(showsTitle("A Post"));
    ASSERT_TRUE(spinUntil([&] { return toolbarItems().contains(TSLToolbar::TSToolbarHomeItemIdentifier); }));
    ASSERT_TRUE(clickToolbarItem(TSLToolbar::TSToolbarHomeItemIdentifier));
    ASSERT_TRUE(showsTitle("Blog Home"));
    // The Home item must load the address with the query, unlike the link used a moment ago. With
    // it the toolbar returns to its form without Back.
    ASSERT_TRUE(spinUntil([&] { return blog->webView()->url() == home; }));
    ASSERT_TRUE(spinUntil([&] { return !toolbarItems().contains(TSLToolbar::TSToolbarBackItemIdentifier); }));

    // Another host, even on the same machine, is the browser's.
    ASSERT_TRUE(clickAt(blog->webView(), secondLink));
    // The first entry is the post opened with the toolbar item, so the link to the other site must
    // be the second.
    ASSERT_TRUE(spinUntil([&] { return browser.opened.size() == 2; }));
    EXPECT_EQ(browser.opened.last(), QUrl(elsewhere));
    spinFor(500);
    EXPECT_EQ(blog->webView()->title(), QStringLiteral("Blog Home"));
    // The server would have received this request under either name. Its absence from the record
    // shows that the page itself never started to load it.
    EXPECT_FALSE(server.requests.contains(QStringLiteral("/elsewhere")));

    // Another page drops the web view; back on the blog, it starts at home.
    ASSERT_TRUE(clickSidebarRow(controller, QStringLiteral("Recents")));
    ASSERT_TRUE(spinUntil([&] { return !blog->view()->isVisible(); }));
    EXPECT_EQ(blog->webView(), nullptr);
    // The number is taken before the blog is shown again, and exactly one more request is
    // expected. This shows that the home page is loaded anew, once, and not kept from before.
    const qsizetype asked = server.requests.count(QStringLiteral("/?utm_source=app&utm_medium=app"));
    ASSERT_TRUE(clickSidebarRow(controller, QStringLiteral("Blog")));
    ASSERT_TRUE(showsTitle("Blog Home"));
    EXPECT_EQ(server.requests.count(QStringLiteral("/?utm_source=app&utm_medium=app")), asked + 1);
}

// How much the update row's symbol stands out from the row's background: the
// sum of every pixel's distance from the corner's colour.
static qint64 updateSymbolInk(TSLVimKeyTableView *sidebar, const QModelIndex &row)
{
    // The picture covers the left end of the row, as high as the row and 12 pixels wider than
    // that, which is where the symbol is. The text further right is mostly left out, so that the
    // symbol dominates the sum.
    const QRect rect = sidebar->visualRect(row);
    const QImage frame
        = sidebar->viewport()->grab(QRect(rect.topLeft(), QSize(rect.height() + 12, rect.height()))).toImage();
    // The top left pixel is taken as the background, so the symbol must not reach into that corner
    // at any point of its movement.
    const QColor background = frame.pixelColor(0, 0);
    qint64 ink = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            // The differences of the three colour channels are added up. On a white ground a pixel
            // of 200, 0, 0 adds 55, 255 and 255, that is 565. Two equal pictures give the same
            // sum, which lets stillness be tested for equality; growing, shrinking or fading
            // changes it.
            ink += std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                + std::abs(c.blue() - background.blue());
        }
    }
    return ink;
}

// The update row's symbol bounces once an update is installed and breathes
// while one is available: each run moves the painted symbol, then it rests
// for 5 s; leaving the state leaves a still symbol.
TEST_F(TSWelcomeWindowScreenTest, TheUpdateRowsSymbolBouncesWhenInstalledAndBreathesWhenAvailable)
{
    // The states are set directly on the shared manager, so no update is needed. The guard puts
    // the idle state back even if an assertion ends the test early.
    TSLSoftwareUpdateManager &manager = TSLSoftwareUpdateManager::shared();
    const auto restore = qScopeGuard([&manager] { manager.setState(TSLSoftwareUpdateStateIdle); });
    // The updater starts a while after the launch and sets its own state then.
    spinFor(TSApplicationController::DeferredStartMilliseconds + 500);
    TSLWelcomeWindowController *controller = shownWelcomeWindowController();
    ASSERT_TRUE(controller);
    TSLVimKeyTableView *sidebar = controller->sidebarViewController()->sidebarEntryTableView();
    ASSERT_TRUE(spinUntil([&] { return sidebar->isVisible(); }));
    // The row's title changes with the state, so it is looked up by its new text after each change
    // and its index is not carried over.
    const auto rowWithText = [sidebar](const QString &text) {
        return sidebar->model()
            ->match(sidebar->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly)
            .value(0);
    };
    // The smallest and largest ink seen in frames grabbed over a while.
    const auto inkRange = [&](const QModelIndex &row, int milliseconds) {
        // The start values are the opposite extremes, so the first frame sets both of them.
        qint64 least = std::numeric_limits<qint64>::max(), most = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            const qint64 ink = updateSymbolInk(sidebar, row);
            least = std::min(least, ink);
            most = std::max(most, ink);
            // Lets the program run for 20 ms between two pictures. Without this no timer would
            // fire and the symbol would look still.
            spinFor(20);
        }
        return std::pair{least, most};
    };
    using Effect = TSLWelcomeSidebarSymbolEffect;

    manager.setState(TSLSoftwareUpdateStateIdle);
    QModelIndex row = rowWithText(TSLWelcomeSidebarViewController::WhatsNewTitle);
    ASSERT_TRUE(row.isValid());
    // The idle row is measured first as a check on the method: if a symbol at rest gave changing
    // sums, the later comparisons would mean nothing.
    const auto [idleLeast, idleMost] = inkRange(row, 400);
    EXPECT_EQ(idleLeast, idleMost) << "the What's New symbol moves";

    manager.setState(TSLSoftwareUpdateStateUpdateInstalled);
    row = rowWithText(QStringLiteral("Update Installed"));
    ASSERT_TRUE(row.isValid());
    // The measurement starts right after the state is set and lasts as long as one bounce, so it
    // sees the movement from its beginning.
    const auto [bounceLeast, bounceMost] = inkRange(row, int(Effect::BounceMilliseconds));
    // The smallest sum has to be below 90 percent of the largest. With a largest sum of 100000 it
    // must fall under 90000, so a small flicker is not taken for a bounce.
    EXPECT_LT(bounceLeast, bounceMost * 0.9) << "no bounce seen: " << bounceLeast << " to " << bounceMost;
    spinFor(200);
    saveScreenshot(controller->window(), QStringLiteral("welcome-update-installed.png"));
    // One second is watched within the 5 s of rest, beginning a short while after the bounce. The
    // sums have to be exactly equal.
    const auto [restLeast, restMost] = inkRange(row, 1000);
    EXPECT_EQ(restLeast, restMost) << "the symbol moves between two bounces";
    // Watching for the length of a full rest is enough to meet the next bounce, because more than
    // a second of this rest has already passed.
    const auto [againLeast, againMost] = inkRange(row, int(Effect::RestMilliseconds));
    EXPECT_LT(againLeast, againMost * 0.9) << "no second bounce after the rest";

    manager.setState(TSLSoftwareUpdateStateReadyToInstall);
    row = rowWithText(QStringLiteral("Update Available"));
    ASSERT_TRUE(row.isValid());
    // The symbol breathes in this state, with a length of its own, and is measured by the same
    // rule as the bounce.
    const auto [breathLeast, breathMost] = inkRange(row, int(Effect::BreatheMilliseconds));
    EXPECT_LT(breathLeast, breathMost * 0.9) << "no breath seen: " << breathLeast << " to " << breathMost;
    // Still through the rest: a white arrow on a red disc.
    QElapsedTimer resting;
    // The clock starts as the breath ends. The later wait subtracts the time already spent on the
    // pause and the picture, so that the state changes a quarter of the way into the next breath
    // and not at some later point.
    resting.start();
    spinFor(200);
    saveScreenshot(controller->window(), QStringLiteral("welcome-update-available.png"));

    // Mid-breath, the state changes: the symbol stops at once.
    spinFor(int(Effect::RestMilliseconds + Effect::BreatheMilliseconds / 4 - resting.elapsed()));
    // The change comes while the symbol is moving. An effect that just finished its present run
    // would still change the picture after this.
    manager.setState(TSLSoftwareUpdateStateUpToDate);
    row = rowWithText(QStringLiteral("Software Update"));
    ASSERT_TRUE(row.isValid());
    // Measured at once and without a pause, so a breath that went on for even part of these 600 ms
    // would give different sums.
    const auto [stillLeast, stillMost] = inkRange(row, 600);
    EXPECT_EQ(stillLeast, stillMost) << "the breath goes on after the update row left its state";
}
