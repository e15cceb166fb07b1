/*
 * Builds the welcome window and steers it from opening to deletion. The static show functions
 * create a controller, have its window loaded, select a page through the sidebar and the tabs
 * together, and then show the window. The page on display supplies the title and toolbar through
 * updateTitlebarForChildViewController. When a document is about to open, documentWillOpen asks
 * the context whether to close; a visible window then closes and windowWillClose schedules the
 * deletion, while a hidden one is only marked and showWindow deletes its controller instead.
 * Methods that use m_split directly need windowDidLoad to have run.
 */
#include "TSLWelcomeWindowController.h"

#include "PLUserDefaults.h"
#include "TSDocumentController.h"
#include "TSLToolbar.h"
#include "TSLWelcomeFavoritesViewController.h"
#include "TSLWelcomeGettingStartedViewController.h"
#include "TSLWelcomeIdentifiers.h"
#include "TSLWelcomeIntegrationViewController.h"
#include "TSLWelcomeMainTabChildViewController.h"
#include "TSLWelcomeMainTabViewController.h"
#include "TSLWelcomeRecentsViewController.h"
#include "TSLWelcomeRepositoriesNavigationController.h"
#include "TSLWelcomeSidebarViewController.h"
#include "TSLWelcomeSoftwareUpdateViewController.h"
#include "TSLWelcomeSplitViewController.h"
#include "TSLWelcomeWebPages.h"
#include "TSLWelcomeWindow.h"
#include "TSLWelcomeWindowContext.h"
#include "TSLWelcomeWindowDragOverlayViewController.h"
#include "TSLWindowToolbarItem.h"
#include "TSMainMenuIdentifiers.h"
#include "TSWindowFrameString.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ids = TSLWelcomeIdentifiers;

namespace {

TSLWelcomeWindowController::UpdateInstalledQuery &welcomeUpdateInstalledQuery()
{
    static TSLWelcomeWindowController::UpdateInstalledQuery query;
    return query;
}

bool welcomeNewUpdateInstalled()
{
    // Calling an empty std::function would throw, so an unset query is tested first and counts as
    // no update.
    const auto &query = welcomeUpdateInstalledQuery();
    return query && query();
}

const QString WelcomeWindowDefaultTitle = QStringLiteral("Welcome to Tessellarium");

// The pages in the order the View menu lists them.
const QStringList &welcomePageIdentifiers()
{
    // Both the tabs and the View menu are built from this list. A new identifier also needs its
    // own branch in windowDidLoad, or the menu offers a page that has no tab.
    static const QStringList identifiers{ids::Recents,     ids::Favorites, ids::Repositories,  ids::GettingStarted,
                                         ids::Integration, ids::Blog,      ids::SoftwareUpdate};
    return identifiers;
}

} // namespace

void TSLWelcomeWindowController::setUpdateInstalledQuery(UpdateInstalledQuery query)
{
    welcomeUpdateInstalledQuery() = std::move(query);
}

TSLWelcomeWindowController::TSLWelcomeWindowController()
{
    // With this object as the receiver, Qt drops the connection when the controller is destroyed,
    // so a later document opening cannot reach a deleted controller.
    connect(&TSDocumentController::sharedDocumentController(), &TSDocumentController::documentWillOpen, this,
            &TSLWelcomeWindowController::documentWillOpen);
}

TSLWelcomeWindowController::~TSLWelcomeWindowController() = default;

TSLWelcomeWindowController *TSLWelcomeWindowController::instantiate()
{
    auto *controller = new TSLWelcomeWindowController;
    // Called for its effect, not its result: the callers go on to use m_split, which is null until
    // windowDidLoad creates it.
    controller->window();
    return controller;
}

TSLWelcomeWindowController *TSLWelcomeWindowController::showWelcomeWindowNewDocument(bool newDocument)
{
    TSLWelcomeWindowController *controller = instantiate();
    controller->setTitleAndSidebarVisible(true);
    controller->configureForNewDocument(newDocument, true);
    return controller;
}

TSLWelcomeWindowController *TSLWelcomeWindowController::showWithIdentifier(const QString &identifier)
{
    TSLWelcomeWindowController *controller = instantiate();
    // Set before the selection, because the context refuses to store the selected page during an
    // initial welcome. Set afterwards, a page picked by the application could replace the user's
    // own last choice.
    controller->welcomeContext()->setInitialWelcome(true);
    controller->setTitleAndSidebarVisible(identifier != ids::GettingStarted);
    controller->selectItemWithIdentifier(identifier, true);
    if (identifier == ids::Repositories)
        controller->m_split->resetItemWithIdentifier(ids::Repositories, false);
    controller->showWindow();
    return controller;
}

TSLWelcomeWindowController *TSLWelcomeWindowController::showRepositories()
{
    return showWithIdentifier(ids::Repositories);
}

TSLWelcomeWindowController *TSLWelcomeWindowController::showGettingStarted()
{
    return showWithIdentifier(ids::GettingStarted);
}

TSLWelcomeWindowController *TSLWelcomeWindowController::showSoftwareUpdate()
{
    return showWithIdentifier(ids::SoftwareUpdate);
}

QString TSLWelcomeWindowController::openingIdentifier(bool newDocument, bool newUpdateInstalled)
{
    // A waiting update outranks both stored pages, whether or not a new document was asked for.
    if (newUpdateInstalled)
        return ids::SoftwareUpdate;
    // Both queries answer "Recents" when nothing is stored.
    return newDocument ? TSLWelcomeWindowContext::lastSelectedDocumentCreationIdentifier()
                       : TSLWelcomeWindowContext::preferredSelectionIdentifier();
}

// On a page other than Recents and Favorites, and without a drop, the context is not asked at all.
// The answer is then false and the one-shot flag stays set for a later opening.
bool TSLWelcomeWindowController::shouldCloseForDocumentOpen(TSLWelcomeWindowContext &context, bool dropInside)
{
    const QString &page = context.selectedIdentifier();
    bool close = false;
    // The repositories page is where a user comes back to open the next
    // changeset of the same repository: it stays, as the tour's pages do.
    if (page == ids::Recents || page == ids::Favorites)
        close = context.closeWindowOnDocumentOpen();
    if (dropInside)
        close = context.closeWindowOnDocumentOpen();
    return close;
}

TSLWelcomeWindowContext *TSLWelcomeWindowController::welcomeContext()
{
    // Made on first use and parented to the controller, which therefore owns it. Callers get the
    // same context for the whole life of the window.
    if (!m_context)
        m_context = new TSLWelcomeWindowContext(this);
    return m_context;
}

TSLWelcomeMainTabViewController *TSLWelcomeWindowController::tabViewController() const
{
    // Null until windowDidLoad has built the split view, so callers test the result before using
    // it.
    return m_split ? m_split->tabViewController() : nullptr;
}

TSLWelcomeSidebarViewController *TSLWelcomeWindowController::sidebarViewController() const
{
    return m_split ? m_split->sidebarViewController() : nullptr;
}

QKViewController *TSLWelcomeWindowController::currentViewController() const
{
    TSLWelcomeMainTabViewController *tabs = tabViewController();
    return tabs ? tabs->currentViewController() : nullptr;
}

void TSLWelcomeWindowController::loadWindow()
{
    auto *window = new TSLWelcomeWindow;
    window->setDelegate(this);
    window->setWindowController(this);
    // Stands until a page supplies a title of its own; updateTitlebarForChildViewController keeps
    // the current title for a page that has none.
    window->setWindowTitle(WelcomeWindowDefaultTitle);
    setWindow(window);
}

void TSLWelcomeWindowController::windowDidLoad()
{
    TSWindowController::windowDidLoad();
    QWidget *window = this->window();
    auto *tabs = new TSLWelcomeMainTabViewController;
    for (const QString &identifier : welcomePageIdentifiers()) {
        if (identifier == ids::Recents)
            tabs->addTabViewItem(identifier, new TSLWelcomeRecentsViewController);
        else if (identifier == ids::Favorites)
            tabs->addTabViewItem(identifier, new TSLWelcomeFavoritesViewController);
        else if (identifier == ids::Repositories)
            tabs->addTabViewItem(identifier, new TSLWelcomeRepositoriesNavigationController);
        else if (identifier == ids::Integration)
            tabs->addTabViewItem(identifier, new TSLWelcomeIntegrationViewController);
        else if (identifier == ids::Blog)
            tabs->addTabViewItem(identifier, new TSLWelcomeBlogViewController);
        else if (identifier == ids::GettingStarted)
            tabs->addTabViewItem(identifier, new TSLWelcomeGettingStartedViewController);
        else if (identifier == ids::SoftwareUpdate)
            tabs->addTabViewItem(identifier, new TSLWelcomeSoftwareUpdateViewController);
    }
    // The split view gets its context before its view is put in the layout below, so the pages'
    // context is in place by the time the content is installed.
    m_split = new TSLWelcomeSplitViewController(new TSLWelcomeSidebarViewController, tabs, this);
    addViewController(m_split);
    m_split->setWelcomeContext(welcomeContext());
    m_layout = new QVBoxLayout(window);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_split->view());
    m_dragOverlay = new TSLWelcomeWindowDragOverlayViewController(this);
    m_dragOverlay->installOverContent(m_split->view());
    // Comes after the layout is made, since installToolbar inserts into m_layout, and after
    // m_split is set, since makeToolbar looks up the current page through it.
    installToolbar(makeToolbar(ids::WelcomeToolbar));

    if (!TSWindowSetFrameFromString(window,
                                    PLUserDefaults::standardUserDefaults().stringForKey(WelcomeWindowFrameKey))) {
        // Reached when the stored frame string is missing or cannot be applied: the window takes
        // the default 960 by 620 and is centred on the primary screen's available area.
        window->resize(DefaultWidth, DefaultHeight);
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QPoint centre = screen->availableGeometry().center();
            TSWindowPlaceNowAndOnceDecorated(window, [window, centre] {
                // QWidget::move places the outer frame, so the centring uses frameGeometry, which
                // includes the title bar and borders. The size of these is known only once the
                // window is decorated.
                QRect centred = window->frameGeometry();
                centred.moveCenter(centre);
                window->move(centred.topLeft());
            });
        }
    }
    // The cast relies on loadWindow having made a TSLWelcomeWindow. Connected after the first
    // placement, and ignoring a hidden window, so setting up the frame here does not overwrite the
    // stored one.
    connect(static_cast<TSLWelcomeWindow *>(window), &TSLWelcomeWindow::frameDidChange, this, [this] {
        if (this->window()->isVisible())
            saveFrame();
    });
}

void TSLWelcomeWindowController::saveFrame()
{
    PLUserDefaults::standardUserDefaults().setObject(TSWindowFrameStringForWindow(window()), WelcomeWindowFrameKey);
}

void TSLWelcomeWindowController::setTitleAndSidebarVisible(bool visible)
{
    // Only the sidebar changes here; the title is left alone. Needs a loaded window, as m_split is
    // not tested.
    m_split->setSidebarCollapsed(!visible);
}

void TSLWelcomeWindowController::configureForNewDocument(bool newDocument, bool showWindow)
{
    const QString identifier = openingIdentifier(newDocument, welcomeNewUpdateInstalled());
    // Decides below between showing at once and showing after a delay of 250 milliseconds. The
    // timer is bound to this object, so it does nothing if the controller is deleted in the
    // meantime.
    const bool visible = window()->isVisible();
    selectItemWithIdentifier(identifier, false);
    m_split->setSidebarCollapsed(false);
    if (!showWindow)
        return;
    if (!visible) {
        this->showWindow();
        return;
    }
    // A visible window shows after its selection has settled.
    QTimer::singleShot(VisibleSelectionAnimationMilliseconds, this, &TSLWelcomeWindowController::showWindow);
}

// Prepares the page without showing the window, as configureForSoftwareUpdate does too; showWindow
// remains a separate call.
void TSLWelcomeWindowController::configureForRepositories()
{
    selectItemWithIdentifier(ids::Repositories, false);
    m_split->setSidebarCollapsed(false);
    m_split->resetItemWithIdentifier(ids::Repositories, false);
}

void TSLWelcomeWindowController::configureForSoftwareUpdate()
{
    selectItemWithIdentifier(ids::SoftwareUpdate, false);
    m_split->setSidebarCollapsed(false);
}

// The one route for changing pages from this controller, which keeps the sidebar's highlighted
// entry and the visible tab in step. The context goes along to the tabs. Before the window is
// loaded, neither part exists and the call does nothing.
void TSLWelcomeWindowController::selectItemWithIdentifier(const QString &identifier, bool moveFirstResponder)
{
    if (TSLWelcomeSidebarViewController *sidebar = sidebarViewController())
        sidebar->selectEntryWithIdentifier(identifier);
    if (TSLWelcomeMainTabViewController *tabs = tabViewController())
        tabs->selectItemWithIdentifier(identifier, moveFirstResponder, welcomeContext());
}

void TSLWelcomeWindowController::showWindow()
{
    // A document opened while the window was still hidden, so there was no close to trigger
    // windowWillClose. The deletion has to be scheduled here, or the controller would linger.
    if (m_markedToClose) {
        deleteLater();
        return;
    }
    QWidget *window = this->window();
    // A frame read before the window ever showed is not one to keep.
    if (window->isVisible())
        saveFrame();
    window->show();
    window->raise();
    window->activateWindow();
}

bool TSLWelcomeWindowController::isDragInside() const
{
    // Two sources count: the flag set by callers that open documents for a drop, and the overlay's
    // own tracking, which exists only after windowDidLoad.
    return m_dragInside || (m_dragOverlay && m_dragOverlay->isDragInside());
}

void TSLWelcomeWindowController::documentWillOpen()
{
    if (!shouldCloseForDocumentOpen(*welcomeContext(), isDragInside()))
        return;
    // Marked before closing, so that a showWindow still to come, such as the delayed one from
    // configureForNewDocument, does not bring the window back.
    m_markedToClose = true;
    if (window()->isVisible())
        window()->close();
}

void TSLWelcomeWindowController::windowWillClose(TSWindow *window)
{
    TSWindowController::windowWillClose(window);
    // A second close notice stops here, so the frame is saved and the end of the tour announced at
    // most once by this method.
    if (m_closing)
        return;
    m_closing = true;
    if (window->isVisible())
        saveFrame();
    // Closing the window in the middle of an initial tour counts as ending it. After
    // finishGettingStarted this no longer applies, because the initial welcome has been cleared.
    if (m_context && m_context->initialWelcome() && m_context->selectedIdentifier() == ids::GettingStarted)
        emit gettingStartedDidEnd(this);
    deleteLater();
}

void TSLWelcomeWindowController::enterGettingStarted(QObject *)
{
    setTitleAndSidebarVisible(false);
}

void TSLWelcomeWindowController::exitGettingStarted(QObject *)
{
    setTitleAndSidebarVisible(true);
    emit gettingStartedDidEnd(this);
}

void TSLWelcomeWindowController::finishGettingStarted(QObject *)
{
    emit gettingStartedDidEnd(this);
    // Cleared before Recents is selected: while it is set, the context would not store that
    // selection as the preferred page.
    welcomeContext()->setInitialWelcome(false);
    selectItemWithIdentifier(ids::Recents, true);
    setTitleAndSidebarVisible(true);
}

void TSLWelcomeWindowController::backButtonAction(QObject *)
{
    // The cast goes sideways from the view controller to the page interface. It gives null when
    // there is no current page or the page lacks that interface, and the action is then ignored.
    if (auto *page = dynamic_cast<TSLWelcomeMainTabChildViewController *>(currentViewController());
        page && page->respondsToBackButtonAction())
        page->backButtonAction();
}

QStringList TSLWelcomeWindowController::toolbarDefaultItemIdentifiers() const
{
    return {TSLToolbar::TSToolbarLogoItemIdentifier, TSLToolbar::TSToolbarPasteAsFileItemIdentifier,
            TSLToolbar::TSToolbarAddFileItemIdentifier};
}

TSLToolbar *TSLWelcomeWindowController::makeToolbar(const QString &identifier)
{
    auto *toolbar = new TSLToolbar(identifier);
    auto *page = dynamic_cast<TSLWelcomeMainTabChildViewController *>(currentViewController());
    // The page may replace the default items. Only an absent answer falls back to the defaults; an
    // empty list is taken as it is and gives an empty toolbar.
    const QStringList items = page
        ? page->itemIdentifiersForToolbarWithIdentifier(identifier).value_or(toolbarDefaultItemIdentifiers())
        : toolbarDefaultItemIdentifiers();
    for (const QString &item : items) {
        // The page is asked for each item first, and the toolbar's own factory makes those it does
        // not supply. Parenting the action to the toolbar ties its life to it, so replacing the
        // toolbar also removes its actions.
        QAction *action = page ? page->toolbarItemForChildItemIdentifier(*toolbar, item, true) : nullptr;
        if (!action)
            action = TSLToolbar::toolbarItemForIdentifier(item, nullptr);
        action->setParent(toolbar);
        toolbar->addAction(action);
    }
    return toolbar;
}

void TSLWelcomeWindowController::installToolbar(TSLToolbar *toolbar)
{
    // Without this test, reinstalling the current toolbar would hide it and schedule it for
    // deletion while it is still in use.
    if (toolbar == m_toolbar)
        return;
    if (m_toolbar) {
        // Gone from sight at once, whenever the event loop comes to delete it.
        m_toolbar->hide();
        m_toolbar->deleteLater();
    }
    m_toolbar = toolbar;
    // Index 0 puts the toolbar above the split view, which the layout already holds.
    m_layout->insertWidget(0, toolbar);
}

void TSLWelcomeWindowController::updateTitlebarForChildViewController(TSLWelcomeMainTabChildViewController &page)
{
    // A page may report itself while windowDidLoad is still assembling the window; there is no
    // place for a toolbar until the layout exists.
    if (!m_layout)
        return;
    // A page without an identifier of its own uses the ordinary toolbar. A blog that moves from
    // one article to the next answers "BlogArticle" both times and keeps its toolbar.
    const QString toolbarIdentifier = page.toolbarIdentifier().value_or(ids::WelcomeToolbar);
    window()->setWindowTitle(page.windowTitle().value_or(window()->windowTitle()));
    // A page with another toolbar identifier gets a fresh toolbar; the same identifier keeps it.
    if (!m_toolbar || m_toolbar->identifier() != toolbarIdentifier)
        installToolbar(makeToolbar(toolbarIdentifier));
}

QList<QAction *> TSLWelcomeWindowController::itemsForMenuWithIdentifier(const QString &identifier)
{
    if (identifier != TSMainMenuViewMenuIdentifier)
        return {};
    QList<QAction *> items;
    const QString current = tabViewController() ? tabViewController()->currentIdentifier() : QString();
    // The items are disabled while the sidebar is collapsed, as it is during the getting-started
    // tour, so the menu cannot lead out of it.
    const bool sidebarShown = m_split && !m_split->isSidebarCollapsed();
    for (const QString &page : welcomePageIdentifiers()) {
        // Created without a parent, so ownership passes to the caller with the returned list.
        auto *item = new QAction(TSLWelcomeSidebarViewController::titleForIdentifier(page));
        item->setObjectName(page);
        item->setCheckable(true);
        item->setChecked(page == current);
        item->setEnabled(sidebarShown);
        // The identifier is captured by value, as the item outlives the loop. With this object as
        // context, an item that outlives the controller triggers nothing.
        connect(item, &QAction::triggered, this, [this, page] { selectItemWithIdentifier(page, true); });
        items.append(item);
    }
    return items;
}
