/*
 * Builds the window's view, a sidebar stack beside the comparison tabs, and keeps it in step with
 * the item array controller. Two signals drive it: a change of the arranged items removes stale
 * tabs and decides whether the sidebar shows, and a change of selection picks the tab and then
 * updates the document from it. Both handlers do without missing parts, because the controller may
 * arrive before or after the view is loaded; loadView runs them again to catch up. Sidebar and
 * toolbar refreshes are queued through fileListDidChange, and the work on tabs, history and
 * stepping is passed to helpers that hold a reference to this object.
 */
#include "TSChangesetDocumentViewController.h"

#include "CommitSummaryAvailabilityMonitor.h"
#include "PLUserDefaults.h"
#include "TSChangesetComparisonTabs.h"
#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetItemNavigator.h"
#include "TSChangesetModel.h"
#include "TSChangesetSidebarContainerViewController.h"
#include "TSChangesetSidebarModeControl.h"
#include "TSChangesetToolbarPopovers.h"
#include "TSChangesetWindowMenus.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentCreationContext.h"
#include "TSLChangesetCommitDetailPresenter.h"
#include "TSLChangesetCommitHistoryPresenter.h"
#include "TSLChangesetCommitSummaryPresenter.h"
#include "TSLChangesetSidebarCommitHistoryViewController.h"
#include "TSLChangesetTabViewController.h"
#include "TSLGitCommit.h"
#include "TSLPixelInspectorScope.h"
#include "TSLPopover.h"
#include "TSLPreferences.h"
#include "TSPlaceholderViewController.h"
#include "TSScopeLoadingViewController.h"
#include "TSScopeViewControlling.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

// Created without a parent, so the caller has to own the result.
TSChangesetDocumentViewController *TSChangesetDocumentViewController::newViewController()
{
    return new TSChangesetDocumentViewController;
}

TSChangesetDocumentViewController::TSChangesetDocumentViewController(QObject *parent)
    : TSDocumentViewController(parent)
{
    setIsRoot(true);
    m_comparisonTabs = new TSChangesetComparisonTabs(*this);
    // The signal fires for every settings key, so the handler filters for the reader view one.
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == TSReaderViewUserDefaultsKey)
            readerModeDidChange();
    });
    connect(&TSLLiveChangesetOptionsNotifier::defaultNotifier(),
            &TSLLiveChangesetOptionsNotifier::liveChangesetOptionsDidChange, this,
            &TSChangesetDocumentViewController::liveChangesetOptionsDidChange);
    m_commitDetails = new TSLChangesetCommitDetailPresenter(*this);
    m_commitSummary = new TSLChangesetCommitSummaryPresenter(*this);
    m_commitHistory = new TSLChangesetCommitHistoryPresenter(*this);
    m_sidebarModeControl = new TSChangesetSidebarModeControl(*this);
    m_toolbarPopovers = new TSChangesetToolbarPopovers(*this);
    m_menus = new TSChangesetWindowMenus(*this);
    m_itemNavigator = std::make_unique<TSChangesetItemNavigator>(*this);
    connect(&CommitSummaryAvailabilityMonitor::shared(), &CommitSummaryAvailabilityMonitor::availabilityDidChange, this,
            &TSChangesetDocumentViewController::fileListDidChange);
}

TSChangesetDocumentViewController::~TSChangesetDocumentViewController()
{
    // Its chips report to it: gone before the rest of the window.
    delete m_commitSummary;
    // With null this only disconnects and clears; it returns before the two handlers, so neither
    // runs during destruction.
    setChangesetArrayController(nullptr);
}

// Null both when there is no document yet and when the document is of another kind, so callers
// have to check.
TSChangesetDocument *TSChangesetDocumentViewController::changesetDocument() const
{
    return qobject_cast<TSChangesetDocument *>(document());
}

TSLChangesetTabViewController *TSChangesetDocumentViewController::tabViewController() const
{
    return m_tabViewController;
}

TSChangesetSidebarContainerViewController *TSChangesetDocumentViewController::sidebarViewController() const
{
    return m_sidebarViewController;
}

TSLChangesetSidebarCommitHistoryViewController *TSChangesetDocumentViewController::commitHistorySidebar() const
{
    return m_commitHistorySidebar;
}

void TSChangesetDocumentViewController::setRepresentedObject(TSChangesetItemArrayController *arrayController)
{
    if (arrayController == m_changesetArrayController)
        return;
    // The sidebar exists only once the view is loaded. Before that only the pointer is stored
    // here, and loadView passes it on.
    setChangesetArrayController(arrayController);
    if (m_sidebarViewController)
        m_sidebarViewController->setChangesetArrayController(arrayController);
}

void TSChangesetDocumentViewController::setChangesetArrayController(TSChangesetItemArrayController *arrayController)
{
    if (arrayController == m_changesetArrayController)
        return;
    // Only the connections made by this method are kept in the list, so other links between the
    // two objects survive the switch.
    for (const QMetaObject::Connection &connection : std::as_const(m_arrayControllerConnections))
        disconnect(connection);
    m_arrayControllerConnections.clear();
    // Must be set before the handlers below run, since they read the controller from this member
    // and not from an argument.
    m_changesetArrayController = arrayController;
    if (!arrayController)
        return;
    m_arrayControllerConnections << connect(arrayController, &TSDiffableArrayController::arrangedObjectsChanged, this,
                                            &TSChangesetDocumentViewController::changesetArrangedObjectsDidChange)
                                 << connect(arrayController, &TSDiffableArrayController::selectionChanged, this,
                                            &TSChangesetDocumentViewController::changesetSelectionDidChange);
    // The signals report later changes only, so the present state is taken in by hand. Items go
    // first: that removes tabs for files that are gone before the selection is compared with the
    // current tab.
    changesetArrangedObjectsDidChange();
    changesetSelectionDidChange();
}

// Takes the window's content apart while the object still lives. Signals are cut first, so closing
// the tabs below can't set off another selection pass, and the prewarm timer is stopped so that it
// doesn't fire for tabs being removed.
void TSChangesetDocumentViewController::removeObservations()
{
    setChangesetArrayController(nullptr);
    m_comparisonTabs->adjacentTabPrewarmTimer()->stop();
    // The popovers are windows of their own: they go with the window.
    m_commitDetails->dismissCommitDetailViewController();
    if (TSLPopover *popover = m_toolbarPopovers->workingCopyOptionsPopover())
        popover->close();
    if (TSLPopover *popover = m_commitHistory->commitHistoryPopover())
        popover->close();
    if (m_sidebarViewController)
        m_sidebarViewController->removeObservations();
    if (m_tabViewController) {
        // Each removal shrinks the controller's list: walk a copy.
        const QList<TSLChangesetTabViewItem::Pointer> tabs = m_tabViewController->tabViewItems();
        for (const TSLChangesetTabViewItem::Pointer &tab : tabs)
            m_comparisonTabs->removeTab(tab);
    }
    TSDocumentViewController::removeObservations();
}

void TSChangesetDocumentViewController::loadView()
{
    m_splitView = new QSplitter(Qt::Horizontal);
    m_splitView->setChildrenCollapsible(false);

    // Only the value 1 means the outline; any other stored number gives the flat list. This read
    // also replaces a mode set before the view was loaded.
    m_sidebarViewMode = qint64(TSLPreferences::TSLSidebarViewMode().value());
    m_commitHistory->readCommitHistoryComparisonMode();
    m_sidebarViewController = new TSChangesetSidebarContainerViewController(this);
    m_sidebarViewController->setChangesetDocument(changesetDocument());
    m_sidebarViewController->setShowsOutlineView(m_sidebarViewMode == 1);
    m_sidebarViewController->setIsRoot(true);
    addChildViewController(m_sidebarViewController);
    // May still be null here; setRepresentedObject then hands the controller over when it arrives.
    m_sidebarViewController->setChangesetArrayController(m_changesetArrayController);
    // The sidebar switcher: the file sidebar, then the commit history (pages by sidebar mode).
    m_commitHistorySidebar = new TSLChangesetSidebarCommitHistoryViewController(this);
    addChildViewController(m_commitHistorySidebar);
    m_commitHistorySidebar->setSelectionHandler([this](const std::shared_ptr<TSLGitCommit> &commit) {
        m_commitDetails->showCommitDetailsForSidebarCommit(commit);
    });
    m_sidebarSwitcher = new QStackedWidget;
    m_sidebarSwitcher->addWidget(m_sidebarViewController->view());
    m_sidebarSwitcher->addWidget(m_commitHistorySidebar->view());
    // The limits sit on the stack and not on its pages, so the sidebar keeps the same range of 260
    // to 600 when it switches page.
    m_sidebarSwitcher->setMinimumWidth(MinimumSidebarWidth);
    m_sidebarSwitcher->setMaximumWidth(MaximumSidebarWidth);

    m_tabViewController = new TSLChangesetTabViewController(this);
    addChildViewController(m_tabViewController);
    m_tabViewController->setDidSelect(
        [this](const TSLChangesetTabViewItem::Pointer &item) { tabViewControllerDidSelectTabItem(item); });

    m_splitView->addWidget(m_sidebarSwitcher);
    m_splitView->addWidget(m_tabViewController->view());
    // Extra window width goes to the tabs; the sidebar keeps its width when the window is resized.
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const QVariant savedFrames = defaults.objectForKey(SplitViewFramesKey);
    // With no saved layout the default width is still owed. It can't be set here because the
    // splitter has no real size yet, so the flag stays up until applyDefaultSidebarWidthIfNeeded
    // can use it.
    m_needsDefaultSidebarWidth = !savedFrames.isValid();
    if (!m_needsDefaultSidebarWidth)
        m_splitView->restoreState(QByteArray::fromBase64(savedFrames.toString().toLatin1()));
    connect(m_splitView, &QSplitter::splitterMoved, this, [this] {
        PLUserDefaults::standardUserDefaults().setObject(QString::fromLatin1(m_splitView->saveState().toBase64()),
                                                         SplitViewFramesKey);
    });
    // Resize and show events are the moments when the splitter may have become wide enough for the
    // default sidebar width.
    m_splitView->installEventFilter(this);
    // The splitter would take any child widget for a pane (the interaction
    // overlay is one), so it sits inside a plain root view.
    auto *root = new QWidget;
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->addWidget(m_splitView);
    setView(root);

    // An items pass that ran before the view existed may already have set this to true without a
    // sidebar to open. Resetting it lets the pass below count as a change and really open the
    // sidebar; otherwise setSidebarDefaultVisible would return early.
    m_sidebarDefaultVisible = false;
    setSidebarCollapsed(true);
    // A changeset already complete when its window opens shows its selection at once.
    if (m_changesetArrayController) {
        // Needed again even if the controller was set earlier: the selection handler returns at
        // once while there is no tab controller.
        changesetArrangedObjectsDidChange();
        changesetSelectionDidChange();
    }
}

void TSChangesetDocumentViewController::setSidebarViewMode(qint64 mode)
{
    if (mode == m_sidebarViewMode)
        return;
    m_sidebarViewMode = mode;
    if (m_sidebarViewController)
        m_sidebarViewController->setShowsOutlineView(mode == 1);
}

bool TSChangesetDocumentViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event goes on to the base class, so the splitter still handles it.
    if (watched == m_splitView && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        applyDefaultSidebarWidthIfNeeded();
    return TSDocumentViewController::eventFilter(watched, event);
}

bool TSChangesetDocumentViewController::readerMode() const
{
    return PLUserDefaults::standardUserDefaults().boolForKey(TSReaderViewUserDefaultsKey);
}

bool TSChangesetDocumentViewController::allowsChangesetSidebar() const
{
    const TSDocument *document = this->document();
    const auto &context = document ? document->creationContext() : nullptr;
    // Allowed unless a creation context says otherwise; a missing document or context counts as
    // yes.
    return !context || context->allowChangesetSidebar;
}

bool TSChangesetDocumentViewController::isSidebarCollapsed() const
{
    // Uses isHidden and not isVisible, so a sidebar that is merely waiting for its window to be
    // shown doesn't count as collapsed.
    return !m_sidebarSwitcher || m_sidebarSwitcher->isHidden();
}

void TSChangesetDocumentViewController::setSidebarCollapsed(bool collapsed)
{
    if (!m_sidebarSwitcher || collapsed == isSidebarCollapsed())
        return;
    m_sidebarSwitcher->setHidden(collapsed);
    fileListDidChange();
}

// Applies the default only when it changes. Later passes with the same answer do nothing, so a
// sidebar the user has closed isn't reopened each time the items change.
void TSChangesetDocumentViewController::setSidebarDefaultVisible(bool visible)
{
    if (visible == m_sidebarDefaultVisible)
        return;
    m_sidebarDefaultVisible = visible;
    const bool wasCollapsed = isSidebarCollapsed();
    // Any one of the three reasons keeps it shut: with reader mode on, a changeset of five files
    // still opens without its sidebar.
    setSidebarCollapsed(readerMode() || !visible || !allowsChangesetSidebar());
    // The keyboard moves to the sidebar only if this call opened it, so focus isn't taken from the
    // tabs when it was already showing.
    if (wasCollapsed && !isSidebarCollapsed() && m_sidebarViewController) {
        if (QWidget *responder = m_sidebarViewController->initialFirstResponder())
            responder->setFocus();
    }
}

void TSChangesetDocumentViewController::readerModeDidChange()
{
    // Leaving reader mode goes back to the default for this changeset, not to whatever the user
    // had before entering it.
    setSidebarCollapsed(readerMode() || !m_sidebarDefaultVisible || !allowsChangesetSidebar());
}

// Queued, so the caller finishes its own changes before the sidebar is measured and listeners are
// told. Calls aren't merged: two in one turn run the block twice, each time on the state found
// then.
void TSChangesetDocumentViewController::fileListDidChange()
{
    QPointer<TSChangesetDocumentViewController> weakSelf = this;
    QMetaObject::invokeMethod(
        this,
        [weakSelf] {
            if (!weakSelf)
                return;
            weakSelf->applyDefaultSidebarWidthIfNeeded();
            weakSelf->m_sidebarModeControl->updateSidebarModeControl();
            emit weakSelf->sidebarDidChange();
        },
        Qt::QueuedConnection);
}

void TSChangesetDocumentViewController::liveChangesetOptionsDidChange()
{
    // The options concern live working copies, so other changesets leave the toolbar group alone.
    if (liveWorkingCopySource())
        m_sidebarModeControl->updateSidebarModeControl();
}

void TSChangesetDocumentViewController::applyDefaultSidebarWidthIfNeeded()
{
    if (!m_needsDefaultSidebarWidth || isSidebarCollapsed() || !m_splitView)
        return;
    const int width = m_splitView->width();
    // Too narrow to leave room for the tabs. The flag stays set, so a later resize tries again.
    if (width <= DefaultSidebarWidth)
        return;
    // Cleared before resizing so that this happens once; afterwards the user's own width is left
    // alone.
    m_needsDefaultSidebarWidth = false;
    // The handle takes its share too: a splitter 1000 wide with a handle of 5 gives 280 to the
    // sidebar and 715 to the tabs.
    m_splitView->setSizes({DefaultSidebarWidth, width - DefaultSidebarWidth - m_splitView->handleWidth()});
}

void TSChangesetDocumentViewController::changesetArrangedObjectsDidChange()
{
    TSChangesetItemArrayController *arrayController = m_changesetArrayController;
    TSChangesetDocument *document = changesetDocument();
    if (!arrayController)
        return;
    // While nothing is arranged the sidebar's default stays as it was, so an empty list doesn't
    // shut it.
    if (!arrayController->arrangedObjects().isEmpty()) {
        // The document may go away before the queued call runs, hence the weak pointer.
        QPointer<TSChangesetDocument> weakDocument = document;
        QMetaObject::invokeMethod(
            this,
            [weakDocument] {
                if (weakDocument)
                    weakDocument->setHasLoadedInitially(true);
            },
            Qt::QueuedConnection);
        const auto &model = arrayController->changesetModel();
        // A single file needs no list, so one item keeps the sidebar shut and two open it; a live
        // working copy opens it even with one. The count comes from the model, not from the
        // arranged items.
        setSidebarDefaultVisible(model && (model->isLiveWorkingCopyChangeset() || model->countOfChangesetItems() >= 2));
    }
    if (m_tabViewController) {
        const auto &arranged = arrayController->arrangedObjects();
        // Walks a copy, because removeTab shrinks the controller's own list.
        for (const TSLChangesetTabViewItem::Pointer &tab : QList(m_tabViewController->tabViewItems())) {
            // Items are compared by pointer, so a tab goes when its item object was replaced, even
            // by one for the same file. Tabs without an item go too.
            if (!tab->identifier() || !arranged.contains(std::static_pointer_cast<void>(tab->identifier())))
                m_comparisonTabs->removeTab(tab);
        }
    }
    if (document)
        document->names().updateDocumentDisplayName();
    m_comparisonTabs->scheduleAdjacentTabPrewarmIfIdle();
    m_commitHistory->setCommitHistoryToolbarItemHiddenForNoCommits(false);
    m_commitHistory->refreshCommitHistoryAvailability();
    m_commitHistory->scheduleCommitHistoryPreloadIfNeeded();
}

void TSChangesetDocumentViewController::changesetSelectionDidChange()
{
    TSChangesetItemArrayController *arrayController = m_changesetArrayController;
    if (!arrayController || !m_tabViewController)
        return;
    const auto &model = arrayController->changesetModel();
    // Nothing to select. Only a live working copy still updates its tab; any other empty changeset
    // leaves the tabs untouched. If the model has items but none are arranged, the method carries
    // on with an empty selection.
    if (arrayController->arrangedObjects().isEmpty() && (!model || model->countOfChangesetItems() == 0)) {
        if (model && model->isLiveWorkingCopyChangeset())
            m_comparisonTabs->makeTabSelectionForChangesetArrayControllerSelection();
        return;
    }
    const auto selected = arrayController->selectedObjects();
    const TSLChangesetTabViewItem::Pointer tab = m_tabViewController->selectedTabViewItem();
    // The tab already shows the first selected item, so nothing is announced again. Extending a
    // selection from one file to two stops here as long as the first stays first.
    if (!selected.isEmpty() && tab && tab->identifier()
        && selected.first() == std::static_pointer_cast<void>(tab->identifier()))
        return;
    // Has to come before the document updates, which read the content type from the tab now
    // selected.
    m_comparisonTabs->makeTabSelectionForChangesetArrayControllerSelection();
    TSChangesetDocument *document = changesetDocument();
    if (document) {
        // A placeholder tab yields no scope, so the document keeps its earlier preferred type.
        if (TSScopeViewControlling *scope = activeScopeViewController())
            document->comparisonSettings().setPreferredContentType(scope->preferredContentType());
        emit document->documentEditedStateDidChange(document);
        document->updateFileURL();
        document->names().updateDocumentDisplayName();
    }
    fileListDidChange();
    m_comparisonTabs->scheduleAdjacentTabPrewarm();
    m_commitHistory->setCommitHistoryToolbarItemHiddenForNoCommits(false);
    // The history is reloaded for the new selection only while its page is on screen.
    if (m_sidebarMode == CommitHistorySidebarMode && !isSidebarCollapsed())
        m_commitHistory->reloadChangesetCommitHistory();
}

// True for a tab that loads a scope and isn't ready yet while the window already is. It covers
// tabs chosen after the window became ready; setDidBecomeReady covers the one selected before.
bool TSChangesetDocumentViewController::shouldMarkReady(QKViewController *controller) const
{
    auto *host = qobject_cast<TSScopeLoadingViewController *>(controller);
    return host && didBecomeReady() && !host->didBecomeReady();
}

void TSChangesetDocumentViewController::tabViewControllerDidSelectTabItem(const TSLChangesetTabViewItem::Pointer &item)
{
    QKViewController *controller = item ? item->viewController() : nullptr;
    if (shouldMarkReady(controller))
        qobject_cast<TSScopeLoadingViewController *>(controller)->setDidBecomeReady(true);
    if (isViewLoaded())
        TSScopeLoadingViewController::adjustMainMenuForView(view());
    TSDocument *document = this->document();
    if (document) {
        // Cleared first, so a tab without a scope doesn't keep the previous tab's subtitle.
        document->names().setSubtitle(QString());
        if (TSScopeViewControlling *scope = TSChangesetComparisonTabs::scopeOfTab(item))
            scope->updateDocumentSubtitle();
    }
    setWindowKeyViewLoopNeedsRecalculation();
    if (document)
        emit document->pathBarLayoutChanged(document);
}

void TSChangesetDocumentViewController::setDidBecomeReady(bool ready)
{
    // The base class goes first, because shouldMarkReady reads the window's own ready state.
    TSDocumentViewController::setDidBecomeReady(ready);
    const TSLChangesetTabViewItem::Pointer tab
        = m_tabViewController ? m_tabViewController->selectedTabViewItem() : nullptr;
    if (tab && shouldMarkReady(tab->viewController()))
        qobject_cast<TSScopeLoadingViewController *>(tab->viewController())->setDidBecomeReady(ready);
}

bool TSChangesetDocumentViewController::canAdvanceToAdjacentChangesetItemForward(bool forward, bool wrapAround)
{
    return m_itemNavigator->canAdvanceToAdjacentChangesetItemForward(forward, wrapAround);
}

bool TSChangesetDocumentViewController::advanceToAdjacentChangesetItemForward(bool forward, bool wrapAround,
                                                                              qint64 boundaryChangeSelection)
{
    return m_itemNavigator->advanceToAdjacentChangesetItemForward(forward, wrapAround, boundaryChangeSelection);
}

TSScopeViewControlling *TSChangesetDocumentViewController::activeScopeViewController() const
{
    TSScopeViewControlling *scope = TSChangesetComparisonTabs::scopeOfTab(
        m_tabViewController ? m_tabViewController->selectedTabViewItem() : nullptr);
    // A placeholder counts as no scope, so callers treat such a tab like an empty window. With no
    // tab the cast gets null and null is returned as well.
    return dynamic_cast<TSPlaceholderViewController *>(scope) ? nullptr : scope;
}

QWidget *TSChangesetDocumentViewController::initialFirstResponder()
{
    // The tab's content comes before the sidebar; the sidebar is asked only if the scope is
    // missing or offers no widget.
    if (TSScopeViewControlling *scope = activeScopeViewController())
        if (QWidget *responder = scope->scopeInitialFirstResponder())
            return responder;
    return m_sidebarViewController && !isSidebarCollapsed() ? m_sidebarViewController->initialFirstResponder()
                                                            : nullptr;
}

bool TSChangesetDocumentViewController::showsFileInfoButton() const
{
    const TSDocument *document = this->document();
    return document && !document->isEmptyDocument();
}

bool TSChangesetDocumentViewController::showsPixelInspectorButton() const
{
    // Depends on the selected tab: the scope must also implement the pixel inspector interface.
    // Casting a null scope gives null, so no tab means no button.
    return dynamic_cast<TSLPixelInspectorScope *>(activeScopeViewController()) != nullptr;
}
