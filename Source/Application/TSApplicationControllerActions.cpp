// The application delegate's own commands: the new, open, paste, add-file
// and history commands, the web pages, and the enabling of the items that
// reach it.
#include "TSApplicationController.h"

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSLAboutWindowController.h"
#include "TSLAddFilePanel.h"
#include "TSLCurrentEventModifiers.h"
#include "TSLGitRepositoryCache.h"
#include "TSLHistoryFilePanel.h"
#include "TSLMailHelper.h"
#include "TSLOpenCommitWindowController.h"
#include "TSLTextFiltersWindowController.h"
#include "TSLWebLinks.h"
#include "TSLWelcomeWindow.h"
#include "TSLWelcomeWindowController.h"
#include "TSLWindowToolbarItem.h"
#include "TSMainMenu.h"
#include "TSMainWindowController.h"
#include "TSStagingController.h"
#include "TSWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

// Finds the name by which an item is validated. A toolbar item answers for itself; any other
// action carries the name in a dynamic property. An action without that property gives an empty
// name, which matches none of the names tested below, so the item stays enabled.
static QByteArray actionOfItem(const QAction *item)
{
    if (const auto *toolbarItem = qobject_cast<const TSLWindowToolbarItem *>(item))
        return toolbarItem->actionName();
    return item->property(TSMainWindowController::ActionPropertyName).toByteArray();
}

void TSApplicationController::newDocument(QObject *)
{
    showWelcomeWindowNewDocument(true);
}

void TSApplicationController::openDocument(QObject *)
{
    // The panel lives on the stack because exec() blocks until it closes. The signal therefore has
    // to go out before exec(), or listeners would hear of a panel already dismissed.
    TSLAddFilePanel panel;
    emit panelShown(&panel);
    if (panel.exec() != QDialog::Accepted)
        return;
    // Passing no order picks the default, by modification date, since a selection in a panel has
    // no order of its own.
    openURLs(panel.selectedUrls());
}

void TSApplicationController::showTextFilterEditor(QObject *)
{
    TSLTextFiltersWindowController::showTextFiltersWindow();
}

void TSApplicationController::pasteAsFile(QObject *sender)
{
    TSDocumentController::sharedDocumentController().newDocumentFromClipboard(sender);
}

// Gathers the state on which the panel's form depends. The casts form a chain in which a null at
// one step gives null at the next, so without a suitable window in front the later fields simply
// come out false.
TSLAddFileRequest TSApplicationController::addFileRequestForSender(QObject *sender) const
{
    TSLAddFileRequest request;
    request.alternateHeld = TSLCurrentEventModifiers().testFlag(Qt::AltModifier);
    request.fromToolbarItem = qobject_cast<TSLWindowToolbarItem *>(sender) != nullptr;
    auto *mainWindow = qobject_cast<TSWindow *>(TSMainMenu::keyWindow());
    TSWindowController *controller = mainWindow ? mainWindow->windowController() : nullptr;
    // Tests the key window itself rather than the cast result: a window that is not a TSWindow
    // still counts here, while the two fields that follow stay false for it.
    request.hasMainWindow = TSMainMenu::keyWindow() != nullptr;
    request.welcomeWindowInFront = qobject_cast<TSLWelcomeWindowController *>(controller) != nullptr;
    auto *documentController = qobject_cast<TSMainWindowController *>(controller);
    const TSDocument *document = documentController ? documentController->document() : nullptr;
    request.frontDocumentHasContent = document && !document->isEmptyDocument();
    return request;
}

void TSApplicationController::addNewFile(QObject *sender)
{
    runAddFilePanel(addFileRequestForSender(sender));
}

// Shows the panel in one of two ways. Both end in _openPanelDidEnd, the first before this method
// returns, the second on a later turn of the event loop.
void TSApplicationController::runAddFilePanel(const TSLAddFileRequest &request)
{
    const TSLAddFilePanelDecision decision = TSLAddFilePanelDecisionForRequest(request);
    QWidget *mainWindow = TSMainMenu::keyWindow();
    // Without a key window there is nothing to attach the panel to, so it runs application-modal
    // whatever the decision says.
    if (decision.applicationModal || !mainWindow) {
        TSLAddFilePanel panel;
        panel.setWindowModality(Qt::ApplicationModal);
        if (decision.showsNewDocumentCheckbox)
            panel.showNewDocumentCheckbox();
        emit panelShown(&panel);
        const bool accepted = panel.exec() == QDialog::Accepted;
        // When the checkbox is shown, the user's tick replaces the decision's own choice; without
        // it the decision stands.
        const bool newWindow
            = panel.newDocumentCheckbox() ? panel.newDocumentCheckbox()->isChecked() : decision.newDocument;
        _openPanelDidEnd(accepted, panel.selectedUrls(), newWindow);
        return;
    }
    auto *panel = new TSLAddFilePanel(mainWindow->window());
    panel->setWindowModality(Qt::WindowModal);
    // The lambda copies the decision, because this method has returned by the time the panel
    // finishes. With this object as context, the connection goes away if the controller is
    // destroyed first.
    connect(panel, &QDialog::finished, this, [this, panel, decision](int result) {
        const QList<QUrl> urls = panel->selectedUrls();
        const bool newWindow = decision.newDocument;
        // Deletion is deferred because the panel is still emitting its signal here. The selection
        // is read beforehand, so the later turn needs only the copied values and never touches the
        // panel.
        panel->deleteLater();
        // Once the panel has gone: the staging starts on a later turn.
        QTimer::singleShot(0, this, [this, result, urls, newWindow] {
            _openPanelDidEnd(result == QDialog::Accepted, urls, newWindow);
        });
    });
    // Unlike exec(), open() returns at once, so here the signal can follow it and still reports a
    // panel on screen.
    panel->open();
    emit panelShown(panel);
}

// A cancelled panel or an empty selection ends here, before the staging controller is involved.
void TSApplicationController::_openPanelDidEnd(bool accepted, const QList<QUrl> &urls, bool newWindow)
{
    if (!accepted || urls.isEmpty())
        return;
    TSStagingController::sharedController().addURLsMakeNewDocument(urls, newWindow);
}

void TSApplicationController::openCommitAction(QObject *)
{
    TSLOpenCommitWindowController::sharedWindowController().showWindow();
}

void TSApplicationController::addNewHistoryFile(QObject *)
{
    // Attached to the welcome window only; from anywhere else it is a window of its own.
    QWidget *parent = qobject_cast<TSLWelcomeWindow *>(QApplication::activeWindow());
    // The validator is a static method, so the panel can call it without holding on to this
    // controller.
    auto *panel = new TSLHistoryFilePanel(&TSApplicationController::panelValidateURL, parent);
    connect(panel, &QDialog::finished, this, [this, panel](int result) {
        const QList<QUrl> urls = panel->selectedUrls();
        panel->deleteLater();
        if (result != QDialog::Accepted || urls.isEmpty())
            return;
        // Only the first selected file is used, as a history is opened for one file. The URL is
        // copied into the lambda, which runs after this handler has returned.
        QTimer::singleShot(0, this, [url = urls.first()] {
            TSStagingController::sharedController().openFileHistoryForURL(url, QString(), TSOrigin::FileOpen);
        });
    });
    if (parent)
        panel->setWindowModality(Qt::WindowModal);
    panel->open();
    emit panelShown(panel);
}

// Refuses in two ways. A URL that is not local, does not exist or is a folder gives false and
// leaves the error untouched, so a caller cannot count on an error being set. Only an existing
// file for which no repository is found fills it in.
bool TSApplicationController::panelValidateURL(const QUrl &url, PLError *error)
{
    const QFileInfo file(url.toLocalFile());
    if (!url.isLocalFile() || !file.exists() || file.isDir())
        return false;
    if (TSLGitRepositoryCache::sharedCache().repositoryForURL(url, false, false))
        return true;
    // The error is optional. Its text names the file without its folder: for /tmp/notes.txt it
    // reads "notes.txt" not managed by Git.
    if (error)
        *error = PLError(PLError::CocoaDomain, 0,
                         {{PLError::LocalizedDescriptionKey, NotManagedByGitFormat.arg(file.fileName())},
                          {RecoverySuggestionErrorKey, NotManagedByGitSuggestion}});
    return false;
}

// The scheme is tested before either opener is chosen, so a replacement set with setURLOpener also
// receives http and https addresses only. A file: or mailto: URL returns false without reaching
// it.
bool TSApplicationController::openWebPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url);
}

void TSApplicationController::showHelp(QObject *)
{
    openWebPage(TSLWebLinks::urlWithTrackingParameters(TSLWebLinks::urlForLink(TSLWebLinks::TSLHelpURL)));
}

void TSApplicationController::openReleaseNotes(QObject *)
{
    openWebPage(TSLWebLinks::urlWithTrackingParameters(TSLWebLinks::urlForLink(TSLWebLinks::TSLReleaseNotesURL)));
}

void TSApplicationController::openWebsite(QObject *)
{
    openWebPage(TSLWebLinks::urlWithTrackingParameters(TSLWebLinks::urlForLink(TSLWebLinks::TSLWebsiteURL)));
}

void TSApplicationController::showAboutWindow(QObject *)
{
    TSLAboutWindowController::sharedAboutWindowController()->showWindow();
}

void TSApplicationController::sendFeedback(QObject *)
{
    TSLMailHelper::openFeedbackMessage();
}

void TSApplicationController::contactSupport(QObject *sender)
{
    // The modifier is read when the command runs, so the same menu item or button serves both
    // actions.
    if (TSLCurrentEventModifiers().testFlag(Qt::AltModifier)) {
        copySupportInfo(sender);
        return;
    }
    TSLMailHelper::openSupportMessage();
}

void TSApplicationController::copySupportInfo(QObject *)
{
    TSLMailHelper::copySupportInfoToClipboard();
}

QString TSApplicationController::systemProfileString() const
{
    return TSLMailHelper::systemProfileString();
}

void TSApplicationController::reload(QObject *)
{
    beep();
}

// The names compared are those of the command methods, without a signature; renaming a command
// means changing its name here too. The clipboard is queried on each call, so the answer holds
// only for that moment.
bool TSApplicationController::validateMenuItemAction(const QByteArray &action)
{
    if (action == "pasteAsFile")
        return TSDocumentController::canReadAddObjectFromPasteboard(QGuiApplication::clipboard()->mimeData());
    if (action == "openCommitAction")
        return TSLGitRepositoryCache::isGitAvailable();
    return true;
}

// Differs from the menu check in leaving out Git: with Git unavailable, "openCommitAction" gives
// false there but true here.
bool TSApplicationController::validateUserInterfaceItemAction(const QByteArray &action)
{
    if (action == "pasteAsFile")
        return TSDocumentController::canReadAddObjectFromPasteboard(QGuiApplication::clipboard()->mimeData());
    return true;
}

bool TSApplicationController::validateMenuItem(QAction *item) const
{
    return validateMenuItemAction(actionOfItem(item));
}

bool TSApplicationController::validateUserInterfaceItem(QAction *item) const
{
    return validateUserInterfaceItemAction(actionOfItem(item));
}
