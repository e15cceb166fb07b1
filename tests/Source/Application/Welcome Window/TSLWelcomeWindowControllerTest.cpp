#include "TSLWelcomeWindowController.h"

#include "PLUserDefaults.h"
#include "TSDocumentController.h"
#include "TSLPreferenceKeys.h"
#include "TSLWelcomeIdentifiers.h"
#include "TSLWelcomeMainTabViewController.h"
#include "TSLWelcomeSidebarViewController.h"
#include "TSLSoftwareUpdateManager.h"
#include "TSLSymbolImage.h"
#include "TSLWelcomeSplitViewController.h"
#include "TSLWelcomeWindowContext.h"
#include "TSMainMenuIdentifiers.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace ids = TSLWelcomeIdentifiers;

class TSLWelcomeWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &key : {TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey,
                                   TSLWelcomeWindowContext::WelcomeWindowLastSelectedFileCreationEntryKey, KeepWelcomeWindowOpenKey,
                                   DisableGitRepositoriesKey, TSLWelcomeWindowController::WelcomeWindowFrameKey})
            defaults().removeObjectForKey(key);
        TSLWelcomeWindowContext::setInvertClosingBehavior(false);
        TSLWelcomeWindowContext::setModifierQuery([] { return Qt::NoModifier; });
    }
    void TearDown() override
    {
        if (controller)
            controller->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static PLUserDefaults &defaults() { return PLUserDefaults::standardUserDefaults(); }
    static void postDocumentWillOpen() { emit TSDocumentController::sharedDocumentController().documentWillOpen(nullptr); }

    QPointer<TSLWelcomeWindowController> controller;
};

TEST_F(TSLWelcomeWindowControllerTest, TheOpeningChoice)
{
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
        defaults().removeObjectForKey(TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey);
        defaults().removeObjectForKey(TSLWelcomeWindowContext::WelcomeWindowLastSelectedFileCreationEntryKey);
        if (row.storedSelection)
            defaults().setObject(QString::fromLatin1(row.storedSelection), TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey);
        if (row.storedCreationPage)
            defaults().setObject(QString::fromLatin1(row.storedCreationPage),
                                 TSLWelcomeWindowContext::WelcomeWindowLastSelectedFileCreationEntryKey);
        EXPECT_EQ(TSLWelcomeWindowController::openingIdentifier(row.newDocument, row.updateInstalled), row.opening);
    }
}

TEST_F(TSLWelcomeWindowControllerTest, CloseOnOpenPerPageAndForADrop)
{
    const struct
    {
        QString page;
        bool keepOpen;
        bool drop;
        bool closes;
    } rows[] = {
        {ids::Recents, false, false, true},         {ids::Favorites, false, false, true},
        {ids::Repositories, false, false, true},    {ids::GettingStarted, false, false, false},
        {ids::Integration, false, false, false},    {ids::Blog, false, false, false},
        {ids::SoftwareUpdate, false, false, false}, {ids::Recents, true, false, false},
        {ids::Integration, false, true, true},      {ids::Integration, true, true, false},
        {ids::Recents, false, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(qPrintable(row.page + (row.drop ? " drop" : "") + (row.keepOpen ? " keep open" : "")));
        defaults().setObject(row.keepOpen, KeepWelcomeWindowOpenKey);
        TSLWelcomeWindowContext context;
        context.setSelectedIdentifier(row.page);
        EXPECT_EQ(TSLWelcomeWindowController::shouldCloseForDocumentOpen(context, row.drop), row.closes);
    }
}

TEST_F(TSLWelcomeWindowControllerTest, AnInvertedOpeningFromTheRecentsKeepsTheWindowOnce)
{
    TSLWelcomeWindowContext context;
    context.setSelectedIdentifier(ids::Recents);
    TSLWelcomeWindowContext::postInvertClosingBehaviorNotification(true);
    EXPECT_FALSE(TSLWelcomeWindowController::shouldCloseForDocumentOpen(context, false));
    EXPECT_TRUE(TSLWelcomeWindowController::shouldCloseForDocumentOpen(context, false));
}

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
    EXPECT_TRUE(controller->markedToClose());
    EXPECT_FALSE(controller->window()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(controller) << "the controller goes with its window";
}

TEST_F(TSLWelcomeWindowControllerTest, KeepWelcomeWindowOpenKeepsIt)
{
    defaults().setObject(true, KeepWelcomeWindowOpenKey);
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    postDocumentWillOpen();
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(controller->markedToClose());
}

TEST_F(TSLWelcomeWindowControllerTest, AWindowMarkedBeforeItShowsIsNeverShown)
{
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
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
    const Sidebar::Snapshot withGit {{Sidebar::Group1, {ids::Recents, ids::Repositories}},
                                     {Sidebar::Group2, {ids::GettingStarted, ids::Integration, ids::Blog}},
                                     {Sidebar::Group3, {ids::SoftwareUpdate}}};
    EXPECT_EQ(Sidebar::sidebarSnapshot(Sidebar::hasFavorites(), false), withGit);
    Sidebar::Snapshot withoutGit = withGit;
    withoutGit[0].second = {ids::Recents};
    EXPECT_EQ(Sidebar::sidebarSnapshot(Sidebar::hasFavorites(), true), withoutGit);
    EXPECT_EQ(Sidebar::sidebarSnapshot(true, false)[0].second, QStringList({ids::Recents, ids::Favorites, ids::Repositories}));
}

// The update row takes the first look that holds: installed, checking or
// up to date, error, available, else What's New.
TEST(TSLWelcomeSidebarSoftwareUpdateRow, FollowsTheUpdatersState)
{
    using Sidebar = TSLWelcomeSidebarViewController;
    struct Row
    {
        const char *name;
        qint64 state;
        bool installed;
        bool available;
        const char *text;
        const char *symbol;
        QFont::Weight weight;
        bool rotates;
    };
    const Row rows[] = {
        {"installed wins", TSLSoftwareUpdateStateError, true, true, "Update Installed", "sparkles", QFont::Medium, false},
        {"checking turns", TSLSoftwareUpdateStateChecking, false, true, "Software Update", "arrow.triangle.2.circlepath",
         QFont::Medium, true},
        {"up to date", TSLSoftwareUpdateStateUpToDate, false, false, "Software Update", "arrow.triangle.2.circlepath",
         QFont::Medium, false},
        {"error", TSLSoftwareUpdateStateError, false, true, "Software Update", "exclamationmark.arrow.triangle.2.circlepath",
         QFont::Medium, false},
        {"available", TSLSoftwareUpdateStateUpdateFound, false, true, "Update Available", "arrowshape.up.circle.fill",
         QFont::Medium, false},
        {"idle", TSLSoftwareUpdateStateIdle, false, false, "What's New", "sparkles", QFont::Normal, false},
        {"never started", TSLSoftwareUpdateStateNotStarted, false, false, "What's New", "sparkles", QFont::Normal, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Sidebar::SoftwareUpdateRow look = Sidebar::softwareUpdateRow(row.state, row.installed, row.available);
        EXPECT_EQ(look.text, QString::fromUtf8(row.text));
        EXPECT_EQ(look.symbol, QString::fromUtf8(row.symbol));
        EXPECT_EQ(look.weight, row.weight);
        EXPECT_EQ(look.rotates, row.rotates);
        EXPECT_TRUE(look.tint.isValid());
        EXPECT_FALSE(TSLSymbolImage::iconForSymbol(look.symbol).isNull()) << "no picture for " << row.symbol;
    }
    EXPECT_NE(Sidebar::softwareUpdateRow(TSLSoftwareUpdateStateError, false, false).tint,
              Sidebar::softwareUpdateRow(TSLSoftwareUpdateStateUpToDate, false, false).tint);
}

TEST_F(TSLWelcomeWindowControllerTest, AnIdentifierWithoutARowMarksRecentsAndStillShowsItsPage)
{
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
        defaults().setObject(row.gitDisabled, DisableGitRepositoriesKey);
        controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
        controller->selectItemWithIdentifier(row.identifier, false);
        EXPECT_EQ(controller->sidebarViewController()->selectedIdentifier(), row.sidebarRow);
        EXPECT_EQ(controller->tabViewController()->currentIdentifier(), row.identifier);
        controller->window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TSLWelcomeWindowControllerTest, TheViewMenuListsEveryPageAndMarksTheShownOne)
{
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    controller->selectItemWithIdentifier(ids::Integration, false);
    const QList<QAction *> items = controller->itemsForMenuWithIdentifier(TSMainMenuViewMenuIdentifier);
    QStringList pages;
    QStringList checked;
    for (QAction *item : items) {
        pages.append(item->objectName());
        if (item->isChecked())
            checked.append(item->objectName());
        EXPECT_TRUE(item->isEnabled());
    }
    EXPECT_EQ(pages, QStringList({ids::Recents, ids::Favorites, ids::Repositories, ids::GettingStarted, ids::Integration, ids::Blog,
                                  ids::SoftwareUpdate}));
    EXPECT_EQ(checked, QStringList({ids::Integration}));
    qDeleteAll(items);
    EXPECT_TRUE(controller->itemsForMenuWithIdentifier(QStringLiteral("TSMainMenuMergeMenuIdentifier")).isEmpty());
}

TEST_F(TSLWelcomeWindowControllerTest, AnInitialWelcomeDoesNotStoreItsPage)
{
    defaults().setObject(ids::Blog, TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey);
    controller = TSLWelcomeWindowController::showWithIdentifier(ids::Integration);
    EXPECT_TRUE(controller->welcomeContext()->initialWelcome());
    EXPECT_EQ(controller->tabViewController()->currentIdentifier(), ids::Integration);
    EXPECT_EQ(defaults().stringForKey(TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey), ids::Blog);
}

TEST_F(TSLWelcomeWindowControllerTest, TheFrameIsKeptUnderWelcomeWindow)
{
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    controller->window()->setGeometry(120, 90, 900, 700);
    controller->window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(defaults().stringForKey(TSLWelcomeWindowController::WelcomeWindowFrameKey).isEmpty());
    controller = TSLWelcomeWindowController::showWelcomeWindowNewDocument(false);
    EXPECT_EQ(controller->window()->size(), QSize(900, 700));
}
