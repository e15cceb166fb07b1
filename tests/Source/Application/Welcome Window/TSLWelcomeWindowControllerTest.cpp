/*
 * Checks how the welcome window picks its first page, when opening a document closes it, what its
 * sidebar and View menu list, and how the sidebar's update symbol looks and moves. Choices that
 * need no window are asked through static functions fed from tables; the rest open a real window
 * and compare its tab view, sidebar and context. The stored preferences and the static switches of
 * the context outlive a single test, so the fixture resets them before each of its tests. A closed
 * window's controller is deleted later through a posted event, which the tests deliver by hand
 * before they look at the result.
 */
#include "TSLWelcomeWindowController.h"

#include "PLUserDefaults.h"
#include "TSDocumentController.h"
#include "TSLPreferenceKeys.h"
#include "TSLSoftwareUpdateManager.h"
#include "TSLSymbolImage.h"
#include "TSLWelcomeIdentifiers.h"
#include "TSLWelcomeMainTabViewController.h"
#include "TSLWelcomeSidebarViewController.h"
#include "TSLWelcomeSplitViewController.h"
#include "TSLWelcomeWindowContext.h"
#include "TSMainMenuIdentifiers.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

#include <gtest/gtest.h>

namespace ids = TSLWelcomeIdentifiers;

// Shared ground for the tests that touch the window or its stored choices. A test puts the
// controller it opens into the member, and the tear-down then closes whatever is still there.
class TSLWelcomeWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The defaults belong to the process, so a value stored by one test would reach the next.
        // A leftover keep-open setting, for example, would make the closing tests fail depending
        // on their order.
        for (const QString &key :
             {TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey,
              TSLWelcomeWindowContext::WelcomeWindowLastSelectedFileCreationEntryKey, KeepWelcomeWindowOpenKey,
              DisableGitRepositoriesKey, TSLWelcomeWindowController::WelcomeWindowFrameKey})
            defaults().removeObjectForKey(key);
        // Static state of the context, not of one window: an inversion left over from an earlier
        // test would turn round the next closing decision.
        TSLWelcomeWindowContext::setInvertClosingBehavior(false);
        // Answers that no modifier key is held, so the result does not depend on the keyboard of
        // the person running the tests.
        TSLWelcomeWindowContext::setModifierQuery([] { return Qt::NoModifier; });
    }
    void TearDown() override
    {
        // The pointer is null if the test already let the window and its controller go, so this
        // runs only for a window that is left over.
        if (controller)
            controller->window()->close();
        // No event loop runs between tests, so deletions asked for with deleteLater would stay
        // pending. Delivering them here ends the old controller before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static PLUserDefaults &defaults() { return PLUserDefaults::standardUserDefaults(); }
    // Plays the moment just before a document opens, without a real document. The signal carries
    // null, and the tests look at the window right after the call returns.
    static void postDocumentWillOpen()
    {
        emit TSDocumentController::sharedDocumentController().documentWillOpen(nullptr);
    }

    // Turns null by itself when the controller is deleted. Tests rely on this to prove the
    // deletion, and the tear-down to avoid a dangling pointer.
    QPointer<TSLWelcomeWindowController> controller;
};

TEST_F(TSLWelcomeWindowControllerTest, TheOpeningChoice)
{
    // A null stored value means the key is absent. An installed update goes before everything;
    // otherwise New takes the stored creation page and a usual opening the stored selection, with
    // Recents when nothing is stored. With Integration and Repositories stored, the answers are
    // Repositories for New, Integration without it, and SoftwareUpdate once an update is
    // installed.
    const struct
    {
        const char *name;
        const char *storedSelection;
        const char *storedCreationPage;
        bool newDocument;
        bool updateInstalled;
        QString opening;
    } rows[] = {
        {"nothing stored", nullptr, nullptr, false, false, ids::Recents},
        {"nothing stored, New", nullptr, nullptr, true, false, ids::Recents},
        {"last selection", "Integration", "Repositories", false, false, ids::Integration},
        {"New takes the creation page", "Integration", "Repositories", true, false, ids::Repositories},
        {"an installed update wins", "Integration", "Repositories", false, true, ids::SoftwareUpdate},
        {"an installed update wins on New", nullptr, "Favorites", true, true, ids::SoftwareUpdate},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Both keys go first because a null row stores nothing. The last row has no selection of
        // its own and would otherwise still see Integration from the row before it.
        defaults().removeObjectForKey(TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey);
        defaults().removeObjectForKey(TSLWelcomeWindowContext::WelcomeWindowLastSelectedFileCreationEntryKey);
        if (row.storedSelection)
            defaults().setObject(QString::fromLatin1(row.storedSelection),
                                 TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey);
        if (row.storedCreationPage)
            defaults().setObject(QString::fromLatin1(row.storedCreationPage),
                                 TSLWelcomeWindowContext::WelcomeWindowLastSelectedFileCreationEntryKey);
        EXPECT_EQ(TSLWelcomeWindowController::openingIdentifier(row.newDocument, row.updateInstalled), row.opening);
    }
}

TEST_F(TSLWelcomeWindowControllerTest, CloseOnOpenPerPageAndForADrop)
{
    // Without a drop, only Recents and Favorites let the window close. A drop closes it on the
    // other pages listed with one too, such as Integration and Repositories. The keep-open setting
    // beats both: Integration with a drop closes, but the same drop with keep open does not.
    const struct
    {
        QString page;
        bool keepOpen;
        bool drop;
        bool closes;
    } rows[] = {
        {ids::Recents, false, false, true},         {ids::Favorites, false, false, true},
        {ids::Repositories, false, false, false},   {ids::GettingStarted, false, false, false},
        {ids::Integration, false, false, false},    {ids::Blog, false, false, false},
        {ids::SoftwareUpdate, false, false, false}, {ids::Recents, true, false, false},
        {ids::Integration, false, true, true},      {ids::Integration, true, true, false},
        {ids::Recents, false, true, true},          {ids::Repositories, false, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(qPrintable(row.page + (row.drop ? " drop" : "") + (row.keepOpen ? " keep open" : "")));
        defaults().setObject(row.keepOpen, KeepWelcomeWindowOpenKey);
        // A fresh context for each row, so no selection or other state of the page before it can
        // colour the answer.
        TSLWelcomeWindowContext context;
        context.setSelectedIdentifier(row.page);
        EXPECT_EQ(TSLWelcomeWindowController::shouldCloseForDocumentOpen(context, row.drop), row.closes);
    }
}

// The question is not a plain getter: asking it uses up a pending inversion, so the same call
// gives two different answers in a row.
TEST_F(TSLWelcomeWindowControllerTest, AnInvertedOpeningFromTheRecentsKeepsTheWindowOnce)
{
    TSLWelcomeWindowContext context;
    context.setSelectedIdentifier(ids::Recents);
    // Recents would normally close. The posted inversion turns the first answer to false, and the
    // second answer is the usual true again.
    TSLWelcomeWindowContext::postInvertClosingBehaviorNotification(true);
    EXPECT_FALSE(TSLWelcomeWindowController::shouldCloseForDocumentOpen(context, false));
    EXPECT_TRUE(TSLWelcomeWindowController::shouldCloseForDocumentOpen(context, false));
}

// Follows one window through its whole life: opened on Recents with tab view, sidebar and context
// agreeing, marked and hidden by a document, then deleted.
TEST_F(TSLWelcomeWindowControllerTest, AUsualOpeningShowsRecentsAndADocumentClosesIt)
{
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(controller->tabViewController()->currentIdentifier(), ids::Recents);
    EXPECT_EQ(controller->sidebarViewController()->selectedIdentifier(), ids::Recents);
    EXPECT_EQ(controller->welcomeContext()->selectedIdentifier(), ids::Recents);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Recent Comparisons"));
    postDocumentWillOpen();
    // The controller may still be asked here because its deletion is only posted, not yet carried
    // out. The window is already hidden at this point.
    EXPECT_TRUE(controller->markedToClose());
    EXPECT_FALSE(controller->window()->isVisible());
    // Carries out the posted deletion; without it the pointer below would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(controller) << "the controller goes with its window";
}

TEST_F(TSLWelcomeWindowControllerTest, KeepWelcomeWindowOpenKeepsIt)
{
    // Stored before the window opens. The document then neither hides the window nor marks it, so
    // a later showing is not blocked either.
    defaults().setObject(true, KeepWelcomeWindowOpenKey);
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    postDocumentWillOpen();
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(controller->markedToClose());
}

// The mark has to outlast the moment it is set: a window that was hidden when the document opened
// must stay hidden when something asks to show it afterwards.
TEST_F(TSLWelcomeWindowControllerTest, AWindowMarkedBeforeItShowsIsNeverShown)
{
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    // Hiding is not closing, so the controller lives on and can still be marked by the document
    // that opens next.
    controller->window()->hide();
    postDocumentWillOpen();
    controller->showWindow();
    EXPECT_FALSE(controller->window()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(controller);
}

TEST_F(TSLWelcomeWindowControllerTest, TheSidebarSnapshot)
{
    using Sidebar = TSLWelcomeSidebarViewController;
    // Groups and their rows in the order shown. Favorites is missing because nothing is marked as
    // a favorite in these tests, so hasFavorites() is expected to be false.
    const Sidebar::Snapshot withGit{{Sidebar::Group1, {ids::Recents, ids::Repositories}},
                                    {Sidebar::Group2, {ids::GettingStarted, ids::Integration, ids::Blog}},
                                    {Sidebar::Group3, {ids::SoftwareUpdate}}};
    EXPECT_EQ(Sidebar::sidebarSnapshot(Sidebar::hasFavorites(), false), withGit);
    Sidebar::Snapshot withoutGit = withGit;
    // Disabling Git takes away Repositories alone. The other two groups are compared as well, so a
    // change that reached them would show.
    withoutGit[0].second = {ids::Recents};
    EXPECT_EQ(Sidebar::sidebarSnapshot(Sidebar::hasFavorites(), true), withoutGit);
    // With favorites present, their row stands between Recents and Repositories, and not at the
    // end of the group.
    EXPECT_EQ(Sidebar::sidebarSnapshot(true, false)[0].second,
              QStringList({ids::Recents, ids::Favorites, ids::Repositories}));
}

// The update row takes the first look that holds: installed, checking or
// up to date, error, available, else What's New.
TEST(TSLWelcomeSidebarSoftwareUpdateRow, FollowsTheUpdatersState)
{
    using Sidebar = TSLWelcomeSidebarViewController;
    // One state of the updater with the look expected for it. The installed and available flags
    // come separately from the state, so a row can set several conditions at once and show which
    // one wins.
    struct Row
    {
        const char *name;
        qint64 state;
        bool installed;
        bool available;
        const char *text;
        const char *symbol;
        QFont::Weight weight;
        TSLWelcomeSidebarSymbolEffect::Kind effect;
    };
    using Effect = TSLWelcomeSidebarSymbolEffect;
    // The first rows set competing conditions on purpose. "installed wins" also has an error and
    // an available update, and "error" has an available update too, yet the look follows the
    // earlier condition. The last two show that idle and never started look the same.
    const Row rows[] = {
        {"installed wins", TSLSoftwareUpdateStateError, true, true, "Update Installed", "sparkles", QFont::Medium,
         Effect::Bounce},
        {"checking turns", TSLSoftwareUpdateStateChecking, false, true, "Software Update",
         "arrow.triangle.2.circlepath", QFont::Medium, Effect::Rotate},
        {"up to date", TSLSoftwareUpdateStateUpToDate, false, false, "Software Update", "arrow.triangle.2.circlepath",
         QFont::Medium, Effect::None},
        {"error", TSLSoftwareUpdateStateError, false, true, "Software Update",
         "exclamationmark.arrow.triangle.2.circlepath", QFont::Medium, Effect::None},
        {"available", TSLSoftwareUpdateStateUpdateFound, false, true, "Update Available", "arrowshape.up.circle.fill",
         QFont::Medium, Effect::Breathe},
        {"idle", TSLSoftwareUpdateStateIdle, false, false, "What's New", "sparkles", QFont::Normal, Effect::None},
        {"never started", TSLSoftwareUpdateStateNotStarted, false, false, "What's New", "sparkles", QFont::Normal,
         Effect::None},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Sidebar::SoftwareUpdateRow look = Sidebar::softwareUpdateRow(row.state, row.installed, row.available);
        EXPECT_EQ(look.text, QString::fromUtf8(row.text));
        EXPECT_EQ(look.symbol, QString::fromUtf8(row.symbol));
        EXPECT_EQ(look.weight, row.weight);
        EXPECT_EQ(look.effect, row.effect);
        EXPECT_TRUE(look.tint.isValid());
        // A symbol name without a picture would give a row with an empty place, so each expected
        // name must also yield an icon.
        EXPECT_FALSE(TSLSymbolImage::iconForSymbol(look.symbol).isNull()) << "no picture for " << row.symbol;
    }
    // An error has to stand out by colour as well as by symbol, so its tint may not be that of the
    // up-to-date row.
    EXPECT_NE(Sidebar::softwareUpdateRow(TSLSoftwareUpdateStateError, false, false).tint,
              Sidebar::softwareUpdateRow(TSLSoftwareUpdateStateUpToDate, false, false).tint);
}

// "Update Available" draws its symbol in two colours, a white arrow on a red
// disc, with the red of the appearance in force; the other rows draw theirs
// in one colour.
TEST(TSLWelcomeSidebarSoftwareUpdateRow, TheAvailableUpdatesSymbolIsAWhiteArrowOnRedInBothAppearances)
{
    using Sidebar = TSLWelcomeSidebarViewController;
    // This test has no fixture to reset the defaults, and a failed ASSERT leaves the function
    // early. The guard removes the forced appearance on every way out.
    const auto restore
        = qScopeGuard([] { PLUserDefaults::standardUserDefaults().removeObjectForKey(AppearanceOverrideKey); });
    // An empty palette means the symbol is drawn in the single tint. The error row stays so even
    // while an update is available.
    EXPECT_TRUE(Sidebar::softwareUpdateRow(TSLSoftwareUpdateStateIdle, false, false).paletteColors.isEmpty());
    EXPECT_TRUE(Sidebar::softwareUpdateRow(TSLSoftwareUpdateStateError, false, true).paletteColors.isEmpty());
    struct Appearance
    {
        const char *name;
        // The value stored to force an appearance: 1 for light and 2 for dark.
        int override;
        QRgb red;
    };
    for (const Appearance appearance : {Appearance{"light", 1, 0xff3b30}, Appearance{"dark", 2, 0xff453a}}) {
        SCOPED_TRACE(appearance.name);
        PLUserDefaults::standardUserDefaults().setObject(appearance.override, AppearanceOverrideKey);
        const Sidebar::SoftwareUpdateRow row
            = Sidebar::softwareUpdateRow(TSLSoftwareUpdateStateUpdateFound, false, true);
        // The order matters: the first colour goes to the arrow, the second to the disc. This has
        // to hold before the picture is drawn, since the drawing below uses the same list.
        ASSERT_EQ(row.paletteColors, QList<QColor>({Qt::white, QColor(appearance.red)}));
        const QImage symbol = TSLSymbolImage::palettePixmapForSymbol(row.symbol, 32, row.paletteColors).toImage();
        ASSERT_FALSE(symbol.isNull());
        // Takes positions on a grid of 16 by 16 and scales them to the picture's real size, so the
        // points hold at other pixel densities. In a picture 32 pixels wide, (8, 9) reads pixel
        // (16, 18).
        const auto at = [&symbol](double x, double y) {
            return symbol.pixelColor(int(x * symbol.width() / 16), int(y * symbol.height() / 16)).rgba();
        };
        EXPECT_EQ(at(8, 9), 0xffffffff) << "the arrow's stem is not white";
        EXPECT_EQ(at(8, 5), 0xffffffff) << "the arrow's head is not white";
        // The table's red has no alpha, while the pixel read back has one. Adding the full alpha
        // turns 0xff3b30 into 0xffff3b30, an opaque red.
        EXPECT_EQ(at(4, 11), appearance.red | 0xff000000) << "the disc beside the arrow is not red";
        EXPECT_EQ(at(8, 14), appearance.red | 0xff000000) << "the disc below the arrow is not red";
        EXPECT_EQ(qAlpha(at(0.5, 0.5)), 0) << "the corner outside the disc is painted";
    }
}

// Bounce and breath play 50 runs with 5 s of rest between them and then
// leave the plain symbol; the turn never rests.
TEST(TSLWelcomeSidebarSymbolEffect, RunsFiftyTimesWithFiveSecondsOfRest)
{
    using Effect = TSLWelcomeSidebarSymbolEffect;
    // The two effects that rest between runs, each with the length of a single run. The endless
    // turn and the missing effect are checked after the loop.
    struct Case
    {
        Effect::Kind kind;
        qint64 length;
    };
    for (const Case c :
         {Case{Effect::Bounce, Effect::BounceMilliseconds}, Case{Effect::Breathe, Effect::BreatheMilliseconds}}) {
        SCOPED_TRACE(int(c.kind));
        // A run and the rest after it make one period, so run number n, counted from 0, starts at
        // n times the period.
        const qint64 period = c.length + Effect::RestMilliseconds;
        // The middle of a run is probed, not its ends, where the symbol may already be back at its
        // plain size and opacity.
        const Effect::Pose firstRun = Effect::poseAt(c.kind, c.length / 2);
        EXPECT_FALSE(firstRun.resting);
        // Either change will do, because the effects need not move the same property.
        EXPECT_TRUE(firstRun.scale != 1 || firstRun.opacity != 1) << "nothing moves in a run";
        const Effect::Pose rest = Effect::poseAt(c.kind, c.length + Effect::RestMilliseconds / 2);
        EXPECT_TRUE(rest.resting);
        EXPECT_FALSE(rest.finished);
        EXPECT_FALSE(Effect::poseAt(c.kind, period + c.length / 2).resting) << "no second run after the rest";
        // Runs count from 0, so 49 periods in is the 50th run, and the same offset after 50
        // periods would be the 51st.
        EXPECT_FALSE(Effect::poseAt(c.kind, 49 * period + c.length / 2).resting) << "the 50th run is missing";
        const Effect::Pose after = Effect::poseAt(c.kind, 50 * period + c.length / 2);
        EXPECT_TRUE(after.resting && after.finished) << "a 51st run";
        // After the last run the symbol must be back to normal, not frozen in the middle of a
        // movement.
        EXPECT_EQ(after.scale, 1);
        EXPECT_EQ(after.opacity, 1);
    }
    EXPECT_LT(Effect::poseAt(Effect::Breathe, Effect::BreatheMilliseconds / 2).opacity, 0.6)
        << "a breath fades the symbol";
    // An hour in, 3,600,000 ms, the turn has neither rested nor finished.
    const Effect::Pose turning = Effect::poseAt(Effect::Rotate, 1000L * 3600);
    EXPECT_FALSE(turning.resting || turning.finished);
    EXPECT_NE(Effect::poseAt(Effect::Rotate, 100).angle, Effect::poseAt(Effect::Rotate, 200).angle);
    // No effect counts as finished from the very first moment, so there is nothing to wait for.
    EXPECT_TRUE(Effect::poseAt(Effect::None, 0).finished);
}

TEST_F(TSLWelcomeWindowControllerTest, AnIdentifierWithoutARowMarksRecentsAndStillShowsItsPage)
{
    // The sidebar and the page may differ. Favorites has no row while there are no favorites, and
    // Repositories has none when Git is disabled; both then mark Recents but show the page asked
    // for. Pages with a row mark that row.
    const struct
    {
        QString identifier;
        bool gitDisabled;
        QString sidebarRow;
    } rows[] = {{ids::Favorites, false, ids::Recents},
                {ids::Repositories, true, ids::Recents},
                {ids::Repositories, false, ids::Repositories},
                {ids::Blog, false, ids::Blog}};
    for (const auto &row : rows) {
        SCOPED_TRACE(qPrintable(row.identifier + (row.gitDisabled ? " without Git" : "")));
        // Stored before the window is opened, so that the sidebar is built with the row's setting.
        defaults().setObject(row.gitDisabled, DisableGitRepositoriesKey);
        controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
        controller->selectItemWithIdentifier(row.identifier, false);
        EXPECT_EQ(controller->sidebarViewController()->selectedIdentifier(), row.sidebarRow);
        EXPECT_EQ(controller->tabViewController()->currentIdentifier(), row.identifier);
        // Each row opens a window of its own. The old one is closed and deleted first, so nothing
        // of its sidebar or selection is carried into the next row.
        controller->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TSLWelcomeWindowControllerTest, TheViewMenuListsEveryPageAndMarksTheShownOne)
{
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    controller->selectItemWithIdentifier(ids::Integration, false);
    // The caller owns the returned actions and deletes them below. Each carries its page's
    // identifier as the object name, which is how the test tells them apart.
    const QList<QAction *> items = controller->itemsForMenuWithIdentifier(TSMainMenuViewMenuIdentifier);
    QStringList pages;
    QStringList checked;
    for (QAction *item : items) {
        pages.append(item->objectName());
        if (item->isChecked())
            checked.append(item->objectName());
        EXPECT_TRUE(item->isEnabled());
    }
    // The menu is not the sidebar: it lists Favorites even though the sidebar has no row for it,
    // so a page without a row can still be reached.
    EXPECT_EQ(pages,
              QStringList({ids::Recents, ids::Favorites, ids::Repositories, ids::GettingStarted, ids::Integration,
                           ids::Blog, ids::SoftwareUpdate}));
    EXPECT_EQ(checked, QStringList({ids::Integration}));
    qDeleteAll(items);
    // A menu that the welcome window does not fill gets an empty list.
    EXPECT_TRUE(controller->itemsForMenuWithIdentifier(QStringLiteral("TSMainMenuMergeMenuIdentifier")).isEmpty());
}

TEST_F(TSLWelcomeWindowControllerTest, AnInitialWelcomeDoesNotStoreItsPage)
{
    // A stored page different from the one shown below, so that an unwanted write would be
    // visible.
    defaults().setObject(ids::Blog, TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey);
    controller = TSLWelcomeWindowController::showWithIdentifier(ids::Integration);
    EXPECT_TRUE(controller->welcomeContext()->initialWelcome());
    EXPECT_EQ(controller->tabViewController()->currentIdentifier(), ids::Integration);
    // Showing Integration has left Blog in place, so the next usual opening still returns to the
    // page chosen before.
    EXPECT_EQ(defaults().stringForKey(TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey), ids::Blog);
}

TEST_F(TSLWelcomeWindowControllerTest, TheFrameIsKeptUnderWelcomeWindow)
{
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    // A size the test picks itself, so that finding it again in the second window means it was
    // restored.
    controller->window()->setGeometry(120, 90, 900, 700);
    controller->window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The first window is gone by now, so the frame has to have reached the defaults by the time
    // it was closed and deleted.
    EXPECT_FALSE(defaults().stringForKey(TSLWelcomeWindowController::WelcomeWindowFrameKey).isEmpty());
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    // Only the size is compared, as the position can depend on the platform's window placement.
    EXPECT_EQ(controller->window()->size(), QSize(900, 700));
}
