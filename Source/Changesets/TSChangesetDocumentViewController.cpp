#include "TSChangesetDocumentViewController.h"

#include "CommitSummaryAvailabilityMonitor.h"
#include "PLUserDefaults.h"
#include "TSChangesetBinaryDescription.h"
#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSChangesetSidebarContainerViewController.h"
#include "TSComparisonViewController.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentCreationContext.h"
#include "TSFileArrayController.h"
#include "TSInitialChangeSelecting.h"
#include "TSLChangesetSidebarCommitHistoryViewController.h"
#include "TSLChangesetTabViewController.h"
#include "TSLCommitSummarySectionController.h"
#include "TSLGitCommit.h"
#include "TSLInteractionOverlayViewController.h"
#include "TSLPixelInspectorScope.h"
#include "TSLPopover.h"
#include "TSLPreferences.h"
#include "TSPlaceholderScopeLoadingViewController.h"
#include "TSPlaceholderViewController.h"
#include "TSPluginController.h"
#include "TSScopePluginDescriptor.h"
#include "TSScopeViewControlling.h"
#include "TSViewerViewController.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

TSChangesetDocumentViewController *TSChangesetDocumentViewController::newViewController()
{
    return new TSChangesetDocumentViewController;
}

TSChangesetDocumentViewController::TSChangesetDocumentViewController(QObject *parent)
    : TSDocumentViewController(parent)
    , m_adjacentTabPrewarmTimer(new QTimer(this))
{
    setIsRoot(true);
    m_adjacentTabPrewarmTimer->setSingleShot(true);
    m_adjacentTabPrewarmTimer->setInterval(PrewarmDelayMilliseconds);
    connect(m_adjacentTabPrewarmTimer, &QTimer::timeout, this,
            &TSChangesetDocumentViewController::prewarmAdjacentTabsNow);
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == TSReaderViewUserDefaultsKey)
            readerModeDidChange();
    });
    connect(&TSLLiveChangesetOptionsNotifier::defaultNotifier(),
            &TSLLiveChangesetOptionsNotifier::liveChangesetOptionsDidChange, this,
            &TSChangesetDocumentViewController::liveChangesetOptionsDidChange);
    m_commitSummarySectionController = new TSLCommitSummarySectionController(this);
    m_commitSummarySectionController->setHashViewDelegate(this);
    connect(&CommitSummaryAvailabilityMonitor::shared(), &CommitSummaryAvailabilityMonitor::availabilityDidChange, this,
            &TSChangesetDocumentViewController::fileListDidChange);
}

TSChangesetDocumentViewController::~TSChangesetDocumentViewController()
{
    // Its chips report to this controller.
    delete m_commitSummaryPopover;
    m_commitSummarySectionController->setHashViewDelegate(nullptr);
    setChangesetArrayController(nullptr);
}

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

QString TSChangesetDocumentViewController::stateKeyForChangesetItem(const TSChangesetItem *item)
{
    return QString::asprintf("%p", static_cast<const void *>(item));
}

void TSChangesetDocumentViewController::setRepresentedObject(TSChangesetItemArrayController *arrayController)
{
    if (arrayController == m_changesetArrayController)
        return;
    setChangesetArrayController(arrayController);
    if (m_sidebarViewController)
        m_sidebarViewController->setChangesetArrayController(arrayController);
}

void TSChangesetDocumentViewController::setChangesetArrayController(TSChangesetItemArrayController *arrayController)
{
    if (arrayController == m_changesetArrayController)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_arrayControllerConnections))
        disconnect(connection);
    m_arrayControllerConnections.clear();
    m_changesetArrayController = arrayController;
    if (!arrayController)
        return;
    m_arrayControllerConnections << connect(arrayController, &TSDiffableArrayController::arrangedObjectsChanged, this,
                                            &TSChangesetDocumentViewController::changesetArrangedObjectsDidChange)
                                 << connect(arrayController, &TSDiffableArrayController::selectionChanged, this,
                                            &TSChangesetDocumentViewController::changesetSelectionDidChange);
    changesetArrangedObjectsDidChange();
    changesetSelectionDidChange();
}

void TSChangesetDocumentViewController::removeObservations()
{
    setChangesetArrayController(nullptr);
    m_adjacentTabPrewarmTimer->stop();
    // The popovers are windows of their own: they go with the window.
    dismissCommitDetailViewController();
    if (TSLPopover *popover = workingCopyOptionsPopover())
        popover->close();
    if (TSLPopover *popover = commitHistoryPopover())
        popover->close();
    if (m_sidebarViewController)
        m_sidebarViewController->removeObservations();
    if (m_tabViewController) {
        // Each removal shrinks the controller's list: walk a copy.
        const QList<TSLChangesetTabViewItem::Pointer> tabs = m_tabViewController->tabViewItems();
        for (const TSLChangesetTabViewItem::Pointer &tab : tabs)
            removeTab(tab);
    }
    TSDocumentViewController::removeObservations();
}

void TSChangesetDocumentViewController::loadView()
{
    m_splitView = new QSplitter(Qt::Horizontal);
    m_splitView->setChildrenCollapsible(false);

    m_sidebarViewMode = qint64(TSLPreferences::TSLSidebarViewMode().value());
    const QVariant comparisonMode = PLUserDefaults::standardUserDefaults().objectForKey(CommitHistoryComparisonModeKey);
    m_commitHistoryComparisonMode = comparisonMode.isValid() ? comparisonMode.toLongLong() : 1;
    m_sidebarViewController = new TSChangesetSidebarContainerViewController(this);
    m_sidebarViewController->setChangesetDocument(changesetDocument());
    m_sidebarViewController->setShowsOutlineView(m_sidebarViewMode == 1);
    m_sidebarViewController->setIsRoot(true);
    addChildViewController(m_sidebarViewController);
    m_sidebarViewController->setChangesetArrayController(m_changesetArrayController);
    // The sidebar switcher: the file sidebar, then the commit history (pages by sidebar mode).
    m_commitHistorySidebar = new TSLChangesetSidebarCommitHistoryViewController(this);
    addChildViewController(m_commitHistorySidebar);
    m_commitHistorySidebar->setSelectionHandler(
        [this](const std::shared_ptr<TSLGitCommit> &commit) { showCommitDetailsForSidebarCommit(commit); });
    m_sidebarSwitcher = new QStackedWidget;
    m_sidebarSwitcher->addWidget(m_sidebarViewController->view());
    m_sidebarSwitcher->addWidget(m_commitHistorySidebar->view());
    m_sidebarSwitcher->setMinimumWidth(MinimumSidebarWidth);
    m_sidebarSwitcher->setMaximumWidth(MaximumSidebarWidth);

    m_tabViewController = new TSLChangesetTabViewController(this);
    addChildViewController(m_tabViewController);
    m_tabViewController->setDidSelect(
        [this](const TSLChangesetTabViewItem::Pointer &item) { tabViewControllerDidSelectTabItem(item); });

    m_splitView->addWidget(m_sidebarSwitcher);
    m_splitView->addWidget(m_tabViewController->view());
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const QVariant savedFrames = defaults.objectForKey(SplitViewFramesKey);
    m_needsDefaultSidebarWidth = !savedFrames.isValid();
    if (!m_needsDefaultSidebarWidth)
        m_splitView->restoreState(QByteArray::fromBase64(savedFrames.toString().toLatin1()));
    connect(m_splitView, &QSplitter::splitterMoved, this, [this] {
        PLUserDefaults::standardUserDefaults().setObject(QString::fromLatin1(m_splitView->saveState().toBase64()),
                                                         SplitViewFramesKey);
    });
    m_splitView->installEventFilter(this);
    // The splitter would take any child widget for a pane (the interaction
    // overlay is one), so it sits inside a plain root view.
    auto *root = new QWidget;
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->addWidget(m_splitView);
    setView(root);

    m_sidebarDefaultVisible = false;
    setSidebarCollapsed(true);
    // A changeset already complete when its window opens shows its selection at once.
    if (m_changesetArrayController) {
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
    return !context || context->allowChangesetSidebar;
}

bool TSChangesetDocumentViewController::isSidebarCollapsed() const
{
    return !m_sidebarSwitcher || m_sidebarSwitcher->isHidden();
}

void TSChangesetDocumentViewController::setSidebarCollapsed(bool collapsed)
{
    if (!m_sidebarSwitcher || collapsed == isSidebarCollapsed())
        return;
    m_sidebarSwitcher->setHidden(collapsed);
    fileListDidChange();
}

void TSChangesetDocumentViewController::setSidebarDefaultVisible(bool visible)
{
    if (visible == m_sidebarDefaultVisible)
        return;
    m_sidebarDefaultVisible = visible;
    const bool wasCollapsed = isSidebarCollapsed();
    setSidebarCollapsed(readerMode() || !visible || !allowsChangesetSidebar());
    if (wasCollapsed && !isSidebarCollapsed() && m_sidebarViewController) {
        if (QWidget *responder = m_sidebarViewController->initialFirstResponder())
            responder->setFocus();
    }
}

void TSChangesetDocumentViewController::readerModeDidChange()
{
    setSidebarCollapsed(readerMode() || !m_sidebarDefaultVisible || !allowsChangesetSidebar());
}

void TSChangesetDocumentViewController::fileListDidChange()
{
    QPointer<TSChangesetDocumentViewController> weakSelf = this;
    QMetaObject::invokeMethod(
        this,
        [weakSelf] {
            if (!weakSelf)
                return;
            weakSelf->applyDefaultSidebarWidthIfNeeded();
            weakSelf->updateSidebarModeControl();
            emit weakSelf->sidebarDidChange();
        },
        Qt::QueuedConnection);
}

void TSChangesetDocumentViewController::liveChangesetOptionsDidChange()
{
    if (liveWorkingCopySource())
        updateSidebarModeControl();
}

void TSChangesetDocumentViewController::applyDefaultSidebarWidthIfNeeded()
{
    if (!m_needsDefaultSidebarWidth || isSidebarCollapsed() || !m_splitView)
        return;
    const int width = m_splitView->width();
    if (width <= DefaultSidebarWidth)
        return;
    m_needsDefaultSidebarWidth = false;
    m_splitView->setSizes({DefaultSidebarWidth, width - DefaultSidebarWidth - m_splitView->handleWidth()});
}

void TSChangesetDocumentViewController::changesetArrangedObjectsDidChange()
{
    TSChangesetItemArrayController *arrayController = m_changesetArrayController;
    TSChangesetDocument *document = changesetDocument();
    if (!arrayController)
        return;
    if (!arrayController->arrangedObjects().isEmpty()) {
        QPointer<TSChangesetDocument> weakDocument = document;
        QMetaObject::invokeMethod(
            this,
            [weakDocument] {
                if (weakDocument)
                    weakDocument->setHasLoadedInitially(true);
            },
            Qt::QueuedConnection);
        const auto &model = arrayController->changesetModel();
        setSidebarDefaultVisible(model && (model->isLiveWorkingCopyChangeset() || model->countOfChangesetItems() >= 2));
    }
    if (m_tabViewController) {
        const auto &arranged = arrayController->arrangedObjects();
        for (const TSLChangesetTabViewItem::Pointer &tab : QList(m_tabViewController->tabViewItems())) {
            if (!tab->identifier() || !arranged.contains(std::static_pointer_cast<void>(tab->identifier())))
                removeTab(tab);
        }
    }
    if (document)
        document->updateDocumentDisplayName();
    scheduleAdjacentTabPrewarmIfIdle();
    setCommitHistoryToolbarItemHiddenForNoCommits(false);
    refreshCommitHistoryAvailability();
    scheduleCommitHistoryPreloadIfNeeded();
}

void TSChangesetDocumentViewController::changesetSelectionDidChange()
{
    TSChangesetItemArrayController *arrayController = m_changesetArrayController;
    if (!arrayController || !m_tabViewController)
        return;
    const auto &model = arrayController->changesetModel();
    if (arrayController->arrangedObjects().isEmpty() && (!model || model->countOfChangesetItems() == 0)) {
        if (model && model->isLiveWorkingCopyChangeset())
            makeTabSelectionForChangesetArrayControllerSelection();
        return;
    }
    const auto selected = arrayController->selectedObjects();
    const TSLChangesetTabViewItem::Pointer tab = m_tabViewController->selectedTabViewItem();
    if (!selected.isEmpty() && tab && tab->identifier()
        && selected.first() == std::static_pointer_cast<void>(tab->identifier()))
        return;
    makeTabSelectionForChangesetArrayControllerSelection();
    TSChangesetDocument *document = changesetDocument();
    if (document) {
        if (TSScopeViewControlling *scope = activeScopeViewController())
            document->comparisonSettings().setPreferredContentType(scope->preferredContentType());
        emit document->documentEditedStateDidChange(document);
        document->updateFileURL();
        document->updateDocumentDisplayName();
    }
    fileListDidChange();
    scheduleAdjacentTabPrewarm();
    setCommitHistoryToolbarItemHiddenForNoCommits(false);
    if (m_sidebarMode == CommitHistorySidebarMode && !isSidebarCollapsed())
        reloadChangesetCommitHistory();
}

bool TSChangesetDocumentViewController::isChangesetItemSupported(const TSChangesetItem::Pointer &item) const
{
    return item && !TSPluginController::sharedController().scopeDescriptorsForTSResources(item->resources()).isEmpty();
}

bool TSChangesetDocumentViewController::shouldPrewarmChangesetItem(const TSChangesetItem::Pointer &item) const
{
    if (!item)
        return false;
    const auto descriptors = TSPluginController::sharedController().scopeDescriptorsForTSResources(item->resources());
    return !descriptors.isEmpty() && descriptors.first()
        && descriptors.first()->scopeIdentifier() != TSPluginController::ImageScopeIdentifier;
}

// A changed file, and a renamed or copied one that came with both its
// versions, compare old with new; an added or deleted file has one to show.
static bool comparesTwoVersions(const TSChangesetItem &item)
{
    switch (item.status()) {
    case TSChangesetItem::Changed:
        return true;
    case TSChangesetItem::Moved:
    case TSChangesetItem::Copied:
        return item.resources().size() == 2;
    default:
        return false;
    }
}

TSLChangesetTabViewItem::Pointer
TSChangesetDocumentViewController::makeTabItemForChangesetItem(const TSChangesetItem::Pointer &item)
{
    if (!item)
        return nullptr;
    TSScopeLoadingViewController *host = nullptr;
    if (!isChangesetItemSupported(item)) {
        auto *placeholder = TSPlaceholderScopeLoadingViewController::newViewControllerWithDocumentViewController(this);
        placeholder->setPlaceholderMode(TSPlaceholderViewController::UnsupportedItem);
        if (const QString binary = TSChangesetBinaryDescription::descriptionForItem(*item); !binary.isEmpty()) {
            placeholder->placeholderViewController()->setTextString(binary);
            placeholder->placeholderViewController()->setImageName(TSChangesetBinaryDescription::ImageName);
        }
        host = placeholder;
    } else if (comparesTwoVersions(*item)) {
        auto *comparison = TSComparisonViewController::newViewControllerWithDocumentViewController(this);
        comparison->setDefersContentUntilReady(true);
        comparison->setHasFileShelf(false);
        comparison->setChangesetItem(item);
        host = comparison;
    } else {
        auto *viewer = TSViewerViewController::newViewControllerWithDocumentViewController(this);
        viewer->setDefersContentUntilReady(true);
        viewer->setChangesetItem(item);
        host = viewer;
    }
    host->setParent(this);
    if (TSFileArrayController *files = host->fileArrayController())
        files->setDocument(document());
    TSLChangesetTabViewItem::Pointer tab = TSLChangesetTabViewItem::tabViewItemWithViewController(host);
    tab->setIdentifier(item);
    TSScopeViewControlling *scope = host->scopeViewController();
    tab->setDiscardMark(scope && scope->scopeIdentifier() == TSPluginController::ImageScopeIdentifier);
    return tab;
}

TSLChangesetTabViewItem::Pointer TSChangesetDocumentViewController::makeTabItemForEmptyPlaceholder()
{
    auto *placeholder = TSPlaceholderScopeLoadingViewController::newViewControllerWithDocumentViewController(this);
    placeholder->setParent(this);
    const auto model = m_changesetArrayController ? m_changesetArrayController->changesetModel() : nullptr;
    int mode = TSPlaceholderViewController::NoChanges;
    if (model && model->countOfChangesetItems() > 0)
        mode = TSPlaceholderViewController::NoSelection;
    else if (model && model->isLiveWorkingCopyChangeset())
        mode = TSPlaceholderViewController::CleanWorkingCopy;
    placeholder->setPlaceholderMode(mode);
    TSLChangesetTabViewItem::Pointer tab = TSLChangesetTabViewItem::tabViewItemWithViewController(placeholder);
    tab->setDiscardMark(true);
    return tab;
}

static TSScopeViewControlling *changesetTabScope(const TSLChangesetTabViewItem::Pointer &tab)
{
    auto *host = qobject_cast<TSScopeLoadingViewController *>(tab ? tab->viewController() : nullptr);
    return host ? host->scopeViewController() : nullptr;
}

// Its host's observations end and its resources are let go before the host is.
void TSChangesetDocumentViewController::removeTab(const TSLChangesetTabViewItem::Pointer &tab)
{
    if (!tab)
        return;
    QKViewController *controller = tab->viewController();
    if (controller)
        controller->removeObservations();
    if (m_tabViewController)
        m_tabViewController->removeTabViewItem(tab);
    if (auto *host = qobject_cast<TSScopeLoadingViewController *>(controller))
        host->removeAllTSResources();
    if (tab->identifier())
        m_stateDataForComparisons.remove(stateKeyForChangesetItem(tab->identifier().get()));
    if (controller) {
        if (controller->isViewLoaded())
            controller->view()->setParent(nullptr);
        controller->deleteLater();
    }
}

void TSChangesetDocumentViewController::makeTabSelectionForChangesetArrayControllerSelection()
{
    TSChangesetItemArrayController *arrayController = m_changesetArrayController;
    if (!arrayController || !m_tabViewController)
        return;
    const auto selected = arrayController->selectedObjects();
    const TSLChangesetTabViewItem::Pointer previous = m_tabViewController->selectedTabViewItem();
    if (!selected.isEmpty() && previous && previous->identifier()
        && selected.first() == std::static_pointer_cast<void>(previous->identifier()))
        return;
    if (TSScopeViewControlling *scope = changesetTabScope(previous))
        scope->saveStateInDictionary(m_stateDataForComparisons);
    const bool previousDiscards = previous && previous->hasDiscardMark();

    const qsizetype index = arrayController->selectionIndex();
    const auto &arranged = arrayController->arrangedObjects();
    const TSChangesetItem::Pointer item
        = index >= 0 && index < arranged.size() ? arrayController->changesetItemForObject(arranged.at(index)) : nullptr;
    TSLChangesetTabViewItem::Pointer tab = m_tabViewController->tabViewItemForIdentifier(item);
    bool newlyMade = false;
    if (!tab) {
        tab = item ? makeTabItemForChangesetItem(item) : makeTabItemForEmptyPlaceholder();
        m_tabViewController->addTabViewItem(tab);
        newlyMade = true;
    }
    if (TSScopeViewControlling *scope = changesetTabScope(tab))
        scope->restoreStateFromDictionary(m_stateDataForComparisons);

    QPointer<TSChangesetDocumentViewController> weakSelf = this;
    m_tabViewController->selectTabViewItem(tab,
                                           [weakSelf, newlyMade, previous, previousDiscards](
                                               const TSLChangesetTabViewItem::Pointer &requested, bool cancelled) {
                                               if (!weakSelf || !weakSelf->m_tabViewController)
                                                   return;
                                               if (cancelled && newlyMade)
                                                   weakSelf->removeTab(requested);
                                               if (previousDiscards
                                                   && previous != weakSelf->m_tabViewController->selectedTabViewItem()
                                                   && weakSelf->m_tabViewController->tabViewItems().contains(previous))
                                                   weakSelf->removeTab(previous);
                                           });
    emit activeScopeViewControllerChanged();
}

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
        document->setSubtitle(QString());
        if (TSScopeViewControlling *scope = changesetTabScope(item))
            scope->updateDocumentSubtitle();
    }
    setWindowKeyViewLoopNeedsRecalculation();
    if (document)
        emit document->pathBarLayoutChanged(document);
}

void TSChangesetDocumentViewController::setDidBecomeReady(bool ready)
{
    TSDocumentViewController::setDidBecomeReady(ready);
    const TSLChangesetTabViewItem::Pointer tab
        = m_tabViewController ? m_tabViewController->selectedTabViewItem() : nullptr;
    if (tab && shouldMarkReady(tab->viewController()))
        qobject_cast<TSScopeLoadingViewController *>(tab->viewController())->setDidBecomeReady(ready);
}

void TSChangesetDocumentViewController::scheduleAdjacentTabPrewarm()
{
    m_adjacentTabPrewarmTimer->start();
}

void TSChangesetDocumentViewController::scheduleAdjacentTabPrewarmIfIdle()
{
    if (!m_adjacentTabPrewarmTimer->isActive())
        m_adjacentTabPrewarmTimer->start();
}

void TSChangesetDocumentViewController::prewarmAdjacentTabsNow()
{
    TSChangesetItemArrayController *arrayController = m_changesetArrayController;
    if (!arrayController || !m_tabViewController)
        return;
    const auto &arranged = arrayController->arrangedObjects();
    const qsizetype selection = arrayController->selectionIndex();
    if (selection < 0 || selection >= arranged.size())
        return;
    for (const int step : {-1, 1}) {
        int met = 0;
        for (qsizetype index = selection + step, walked = 0;
             index >= 0 && index < arranged.size() && walked < PrewarmPositionLimit && met < PrewarmItemLimit;
             index += step, ++walked) {
            const TSChangesetItem::Pointer item = arrayController->changesetItemForObject(arranged.at(index));
            if (!item)
                continue;
            ++met;
            if (m_tabViewController->tabViewItemForIdentifier(item) || !shouldPrewarmChangesetItem(item))
                continue;
            m_tabViewController->addTabViewItem(makeTabItemForChangesetItem(item));
        }
    }
}

QList<TSChangesetItem::Pointer> TSChangesetDocumentViewController::navigableChangesetItems() const
{
    if (!m_changesetArrayController)
        return {};
    QList<TSChangesetItem::Pointer> items = m_changesetArrayController->filteredChangesetItems();
    if (PLUserDefaults::standardUserDefaults().boolForKey(SkipsUnsupportedItemsKey))
        items.removeIf([this](const TSChangesetItem::Pointer &item) { return !isChangesetItemSupported(item); });
    return items;
}

TSChangesetItem::Pointer TSChangesetDocumentViewController::currentChangesetItem() const
{
    if (!m_changesetArrayController)
        return nullptr;
    for (const auto &object : m_changesetArrayController->selectedObjects()) {
        if (const TSChangesetItem::Pointer item = m_changesetArrayController->changesetItemForObject(object))
            return item;
    }
    return nullptr;
}

qsizetype TSChangesetDocumentViewController::adjacentIndex(const QList<TSChangesetItem::Pointer> &items,
                                                           const TSChangesetItem::Pointer &current, bool forward,
                                                           bool wrapAround) const
{
    const qsizetype index = current ? items.indexOf(current) : -1;
    if (items.size() < 2 || index < 0)
        return -1;
    if (forward)
        return index + 1 < items.size() ? index + 1 : (wrapAround ? 0 : -1);
    return index > 0 ? index - 1 : (wrapAround ? items.size() - 1 : -1);
}

bool TSChangesetDocumentViewController::canAdvanceToAdjacentChangesetItemForward(bool forward, bool wrapAround)
{
    return adjacentIndex(navigableChangesetItems(), currentChangesetItem(), forward, wrapAround) >= 0;
}

void TSChangesetDocumentViewController::applyBoundaryChangeSelection(const TSLChangesetTabViewItem::Pointer &tab,
                                                                     qint64 boundaryChangeSelection)
{
    auto *scope = dynamic_cast<TSInitialChangeSelecting *>(changesetTabScope(tab));
    if (!scope)
        return;
    scope->setPendingInitialChangeSelection(boundaryChangeSelection == 1 ? 2 : 1);
    scope->applyPendingInitialChangeSelectionIfReady();
}

bool TSChangesetDocumentViewController::advanceToAdjacentChangesetItemForward(bool forward, bool wrapAround,
                                                                              qint64 boundaryChangeSelection)
{
    const QList<TSChangesetItem::Pointer> items = navigableChangesetItems();
    const TSChangesetItem::Pointer current = currentChangesetItem();
    const qsizetype target = adjacentIndex(items, current, forward, wrapAround);
    if (target < 0 || !m_changesetArrayController)
        return false;
    const qsizetype currentIndex = items.indexOf(current);
    const TSChangesetItem::Pointer item = items.at(target);
    const TSLChangesetTabViewItem::Pointer existing
        = m_tabViewController ? m_tabViewController->tabViewItemForIdentifier(item) : nullptr;
    if (existing)
        applyBoundaryChangeSelection(existing, boundaryChangeSelection);
    m_changesetArrayController->setSelectedObjects({std::static_pointer_cast<void>(item)});
    const TSLChangesetTabViewItem::Pointer selected
        = m_tabViewController ? m_tabViewController->selectedTabViewItem() : nullptr;
    if (selected && selected != existing)
        applyBoundaryChangeSelection(selected, boundaryChangeSelection);
    if (TSScopeViewControlling *scope = activeScopeViewController()) {
        QWidget *responder = scope->scopeInitialFirstResponder();
        if (!responder)
            if (auto *controller = dynamic_cast<QKViewController *>(scope))
                responder = controller->view();
        if (responder && responder->window()->isVisible())
            responder->setFocus();
    }
    const bool wrapped = forward ? target <= currentIndex : target >= currentIndex;
    presentInteractionOverlayType(TSLInteractionOverlayViewController::crossFileOverlayType(!forward, wrapped),
                                  item->displayName());
    return true;
}

TSScopeViewControlling *TSChangesetDocumentViewController::activeScopeViewController() const
{
    TSScopeViewControlling *scope
        = changesetTabScope(m_tabViewController ? m_tabViewController->selectedTabViewItem() : nullptr);
    return dynamic_cast<TSPlaceholderViewController *>(scope) ? nullptr : scope;
}

QWidget *TSChangesetDocumentViewController::initialFirstResponder()
{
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
    return dynamic_cast<TSLPixelInspectorScope *>(activeScopeViewController()) != nullptr;
}
