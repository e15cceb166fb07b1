// The application delegate's share of the requests from outside: the links
// of the application's scheme, the shared-comparison links, the desktop's
// activation and open requests, the comparison services and actions on the
// bus, and the user notifications that go with them.

#include "TSApplicationController.h"

#include "TSApplicationLauncherActions.h"

#include "TSDocument.h"
#include "TSDocumentCommands.h"
#include "TSDocumentController.h"
#include "TSLApplicationBusObject.h"
#include "TSLCloudController.h"
#include "TSLLauncherQuicklist.h"
#include "TSLOpenCommitViewController.h"
#include "TSLOpenCommitWindowController.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLTessellariumURLHandler.h"
#include "TSLUserNotificationCenter.h"
#include "TSMainWindowController.h"

#include <QGuiApplication>
#include <QWidget>

void TSApplicationController::installRequestsFromOutside()
{
    TSLUserNotificationCenter &notifications = TSLUserNotificationCenter::defaultUserNotificationCenter();
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [&notifications](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        notifications.removeDeliveredNotificationsExceptThreadIdentifierPrefix(
                            TSLUserNotificationCenter::LiveChangesetThreadIdentifierPrefix);
                });
    }
    TSLTessellariumURLHandler::sharedHandler().setCloudRoute(
        [](const QUrl &url) { return TSLCloudController::sharedCloudController().processOpenOtherURL(url); });
    // The link's commit command shows the open-commit window with the hash looked up.
    TSLTessellariumURLHandler::sharedHandler().setCommitLookup([](const QString &hash) {
        TSLOpenCommitWindowController &window = TSLOpenCommitWindowController::sharedWindowController();
        window.showWindow();
        window.contentViewController()->lookup(hash);
        return true;
    });
    setURLHandler([](const QUrl &url) { return TSLTessellariumURLHandler::sharedHandler().handleURL(url); });
    setOtherURLsHandler(
        [](QList<QUrl> &urls) { TSLCloudController::sharedCloudController().processOpenOtherURLs(urls); });
    m_busObject = std::make_unique<TSLApplicationBusObject>(
        [this] { activateFrontWindow(); }, [this](const QList<QUrl> &urls) { openURLs(urls); },
        [this](const QString &name) { return runLauncherAction(name); });
    if (!m_busObject->registerOnSessionBus())
        qWarning("The application's requests from the session bus cannot be served");
    m_launcherQuicklist = std::make_unique<TSLLauncherQuicklist>([this] { return applicationDockMenu(); });
    if (!m_launcherQuicklist->registerOnSessionBus())
        qWarning("The launcher's menu cannot be served on the session bus");
    connect(&TSLRecentDocumentsManager::sharedManager(), &TSLRecentDocumentsManager::recentDocumentsChanged, this,
            [this] { m_launcherQuicklist->menuChanged(); });
}

// The recent comparisons alone: the desktop entry's actions already put the
// clipboard commands and Open File… on every launcher's menu, which shows
// them beside these.
QList<TSLLauncherQuicklist::Item> TSApplicationController::applicationDockMenu()
{
    using Item = TSLLauncherQuicklist::Item;
    QList<Item> menu;
    for (const std::shared_ptr<TSLRecentDocument> &entry :
         TSLRecentDocumentsManager::sharedManager().recentDocuments()) {
        const bool shortened = entry->displayName.size() >= DockMenuTitleLength;
        Item item;
        item.title
            = shortened ? entry->displayName.left(DockMenuTitleLength) + QStringLiteral("\u2026") : entry->displayName;
        if (shortened)
            item.description = entry->displayName;
        item.icon = entry->documentIcon();
        item.action = [entry] { TSDocumentController::sharedDocumentController().openRecentDocument(*entry); };
        menu.append(item);
    }
    return menu;
}

bool TSApplicationController::runLauncherAction(const QString &name)
{
    // A launcher cannot grey out an action: one that has nothing to act on beeps.
    if (name == TSApplicationLauncherActions::NewDocumentFromClipboard) {
        if (validateMenuItemAction("pasteAsFile"))
            pasteAsFile(nullptr);
        else
            beep();
        return true;
    }
    if (name == TSApplicationLauncherActions::PasteToFrontDocument) {
        if (TSDocument *front
            = TSDocumentController::sharedDocumentController().mostRecentlyUsedStillExistingDocument())
            front->commands().paste(nullptr);
        else
            beep();
        return true;
    }
    if (name == TSApplicationLauncherActions::OpenFile) {
        addNewFile(nullptr);
        return true;
    }
    return false;
}

void TSApplicationController::activateFrontWindow()
{
    TSDocument *front = TSDocumentController::sharedDocumentController().mostRecentlyUsedStillExistingDocument();
    TSMainWindowController *controller = front ? front->windows().mainWindowController() : nullptr;
    if (!controller || !controller->isWindowLoaded()) {
        // As a click on the program's launcher: with no comparison window the
        // welcome window comes forward, also in a run that a tool started.
        if (!firstLaunch())
            showWelcomeWindow();
        return;
    }
    QWidget *window = controller->window()->window();
    window->show();
    window->raise();
    window->activateWindow();
}
