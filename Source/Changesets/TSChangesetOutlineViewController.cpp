/*
 * Shows the changeset's items as a folder outline and keeps its rows, expansion and selection in
 * step with the array controller. Signals from that controller lead to a rebuild, which is put off
 * while the mouse is down or a double click may still follow. A rebuild makes a new tree out of
 * the old nodes, passes it to the model as a reload or as a difference, then sets the expansion
 * and last the selection, since each step needs the one before. The selection generation, read at
 * the start, tells whether the selection changed in the meantime.
 */
#include "TSChangesetOutlineViewController.h"

#include "PLUserDefaults.h"
#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetItemCellView.h"
#include "TSChangesetModel.h"
#include "TSChangesetOutlineCellDelegate.h"
#include "TSChangesetOutlineModel.h"
#include "TSChangesetSelectionRetryCoordinator.h"
#include "TSCoalescedMainQueueTask.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>
#include <QVBoxLayout>

TSChangesetOutlineViewController *TSChangesetOutlineViewController::newViewController()
{
    return new TSChangesetOutlineViewController;
}

TSChangesetOutlineViewController::TSChangesetOutlineViewController(QObject *parent)
    : TSChangesetListContentViewController(parent)
{
    // With an empty root from the start, viewDidLoad has a tree to give to the model before any
    // rebuild has run.
    m_tree.rootNode = TSChangesetOutlineNode::rootNode();
}

TSChangesetOutlineViewController::~TSChangesetOutlineViewController()
{
    // The view was given this object as its delegate, so that link is cut here along with the
    // controller's signals.
    for (const QMetaObject::Connection &connection : std::as_const(m_arrayControllerConnections))
        disconnect(connection);
    if (m_changesetOutlineView)
        m_changesetOutlineView->setOutlineDelegate(nullptr);
}

void TSChangesetOutlineViewController::removeObservations()
{
    // Setting null disconnects the array controller's signals and drops the pending selection
    // retry.
    setChangesetArrayController(nullptr);
    TSChangesetListContentViewController::removeObservations();
}

QWidget *TSChangesetOutlineViewController::initialFirstResponder()
{
    // Called for its effect, as the outline returned below is created in loadView.
    view();
    return m_changesetOutlineView;
}

QAbstractScrollArea *TSChangesetOutlineViewController::changesetScrollView() const
{
    return m_changesetOutlineView;
}

// The outline fills the view; it scrolls itself.
void TSChangesetOutlineViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_changesetOutlineView = new TSLChangesetOutlineView(view);
    layout->addWidget(m_changesetOutlineView);
    setView(view);
}

void TSChangesetOutlineViewController::viewDidLoad()
{
    TSChangesetListContentViewController::viewDidLoad();
    TSLChangesetOutlineView *outline = m_changesetOutlineView;
    outline->setOutlineDelegate(this);
    m_outlineModel = new TSChangesetOutlineModel(this);
    m_outlineModel->reloadData(m_tree.rootNode);
    // The selection model connected below comes with setModel, so the model has to be set first. A
    // later setModel would bring another selection model without these connections.
    outline->setModel(m_outlineModel);
    m_cellDelegate = new TSChangesetOutlineCellDelegate(
        outline, [this](const QModelIndex &index) { return m_outlineModel->nodeForIndex(index); },
        [this](const TSChangesetOutlineNode &node) {
            return m_untrackedDirectoryIdentifiers.contains(node.identifier());
        },
        [this](const TSChangesetItem::Pointer &item) { return isItemModified(item); });
    outline->setItemDelegate(m_cellDelegate);
    connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSChangesetOutlineViewController::outlineViewSelectionDidChange);
    // Connected second on purpose of order: Qt calls the slots in the order of connection, so the
    // preview is updated after outlineViewSelectionDidChange has run.
    connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSChangesetListContentViewController::updatePreviewForSelection);
    connect(outline, &QTreeView::expanded, this, &TSChangesetOutlineViewController::outlineViewItemDidExpand);
    connect(outline, &QTreeView::collapsed, this, &TSChangesetOutlineViewController::outlineViewItemDidCollapse);
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == TSChangesetItemCellView::TSLSidebarIconSizeModeKey)
            updateRowSizeMode();
    });
    observeItemChanges();
    // Needs the cell delegate made above, as it sets the row size on it.
    updateRowSizeMode();
    makeContextMenu(outline);
    outline->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(outline, &QWidget::customContextMenuRequested, this, &TSChangesetOutlineViewController::showContextMenu);
}

// New fonts and symbol sizes: every row is laid out again.
void TSChangesetOutlineViewController::updateRowSizeMode()
{
    m_cellDelegate->setRowSize(TSChangesetItemCellView::sidebarRowSizeMode());
    m_changesetOutlineView->doItemsLayout();
    m_changesetOutlineView->viewport()->update();
}

void TSChangesetOutlineViewController::setChangesetArrayController(TSChangesetItemArrayController *controller)
{
    if (controller == m_changesetArrayController)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_arrayControllerConnections))
        disconnect(connection);
    m_arrayControllerConnections.clear();
    m_changesetArrayController = controller;
    // Generations are counted by the controller, so the number remembered from the former one says
    // nothing about the new one.
    m_lastScrolledSelectionGeneration = 0;
    if (!controller) {
        clearPendingSelectionRetryState();
        return;
    }
    // The calls at the end may rebuild at once and ask the outline for its mouse state, so the
    // view is requested before anything is connected.
    view();
    m_arrayControllerConnections = {
        connect(controller, &TSChangesetItemArrayController::statusChanged, this,
                &TSChangesetOutlineViewController::changesetStatusDidChange),
        connect(controller, &TSDiffableArrayController::arrangedObjectsChanged, this,
                &TSChangesetOutlineViewController::changesetArrayControllerObjectsDidChange),
        connect(controller, &TSDiffableArrayController::selectionChanged, this,
                &TSChangesetOutlineViewController::applySelectionFromArrayController),
    };
    // The signals tell only of later changes, so the present state is taken over by hand. The
    // status comes first: with Tracking it sets the auto-expand flag that the rebuild after it
    // reads.
    changesetStatusDidChange();
    changesetArrayControllerObjectsDidChange();
}

TSCoalescedMainQueueTask *TSChangesetOutlineViewController::deferredRebuildTask()
{
    if (!m_deferredRebuildTask)
        m_deferredRebuildTask = new TSCoalescedMainQueueTask(this);
    return m_deferredRebuildTask;
}

void TSChangesetOutlineViewController::changesetArrayControllerObjectsDidChange()
{
    if (!m_changesetArrayController)
        return;
    // The request is kept in a flag, so it survives when the rebuild has to wait.
    if (m_changesetArrayController->lastChangeWasInitial() && !m_didExpandAllOnce)
        m_forceExpandOnNextReload = true;
    if (rebuildMustWait()) {
        scheduleDeferredRebuild();
        return;
    }
    rebuildOutlineFromChangesetItems();
    clearSelectionIfArrayControllerHasNone();
}

bool TSChangesetOutlineViewController::rebuildMustWait() const
{
    // Rows could change under the pointer between press and release, or between the two clicks of
    // a double click.
    return m_changesetOutlineView->isMouseDownInProgress() || m_changesetOutlineView->doubleClickWaitRemaining() > 0;
}

void TSChangesetOutlineViewController::changesetStatusDidChange()
{
    if (!m_changesetArrayController)
        return;
    const qint64 status = m_changesetArrayController->status();
    // While tracking, only the flag is set; the rows follow through
    // changesetArrayControllerObjectsDidChange.
    if (status == TSChangesetModel::Tracking) {
        m_autoExpandWhileLoading = true;
        return;
    }
    if (status != TSChangesetModel::NotTracked && status != TSChangesetModel::Finished)
        return;
    m_autoExpandWhileLoading = false;
    // A load that ends before any rows were expanded still gets its one full expansion.
    if (!m_didExpandAllOnce)
        m_forceExpandOnNextReload = true;
    if (rebuildMustWait())
        scheduleDeferredRebuild();
    else
        rebuildOutlineFromChangesetItems();
}

void TSChangesetOutlineViewController::scheduleDeferredRebuild()
{
    QPointer<TSChangesetOutlineViewController> weakSelf = this;
    // The mouse state is checked again when the task runs, as it may have changed since
    // scheduling. A held button schedules the task anew; with 200 ms of double-click time left, a
    // timer does so after 200 ms. Items are read only in the rebuild itself, so it works with the
    // latest ones.
    deferredRebuildTask()->schedule([weakSelf] {
        if (!weakSelf)
            return;
        if (weakSelf->m_changesetOutlineView->isMouseDownInProgress()) {
            weakSelf->scheduleDeferredRebuild();
            return;
        }
        if (const int wait = weakSelf->m_changesetOutlineView->doubleClickWaitRemaining(); wait > 0) {
            QTimer::singleShot(wait, weakSelf, [weakSelf] { weakSelf->scheduleDeferredRebuild(); });
            return;
        }
        weakSelf->rebuildOutlineFromChangesetItems();
        weakSelf->clearSelectionIfArrayControllerHasNone();
    });
}

QList<TSChangesetItem::Pointer> TSChangesetOutlineViewController::arrangedChangesetItems() const
{
    return m_changesetArrayController ? m_changesetArrayController->filteredChangesetItems()
                                      : QList<TSChangesetItem::Pointer>();
}

// Everything that depends on the old rows is read first, then the tree and the model are replaced,
// then expansion and selection are applied. Does nothing before the model exists or without a
// controller.
void TSChangesetOutlineViewController::rebuildOutlineFromChangesetItems()
{
    if (!m_changesetArrayController || !m_outlineModel)
        return;
    const QList<TSChangesetItem::Pointer> items = arrangedChangesetItems();
    // Read before updateFilteringStateIfNeeded, so that the two values show whether a filter has
    // just begun or ended.
    const bool filteringBefore = m_filteringActive;
    const bool filteringNow = isFilteringActive();
    std::optional<QSet<QString>> expansionToRestore;
    // When a filter ends, the expansion saved before it is wanted, not the one the search results
    // had. Without a saved set nothing counts as expanded.
    if (filteringBefore && !filteringNow)
        expansionToRestore = m_preFilterExpandedNodeIdentifiers.value_or(QSet<QString>());
    updateFilteringStateIfNeeded(filteringNow);
    if (!filteringNow && !expansionToRestore)
        expansionToRestore = expandedNodeIdentifiers();

    const TSChangesetItem::Pointer selected = selectedItemFromArrayController();
    const quint64 generation = m_changesetArrayController->selectionGeneration();
    const bool loading = m_changesetArrayController->status() == TSChangesetModel::Tracking;
    const bool scroll = shouldScrollSelectionForGeneration(generation, loading);

    // The copy keeps the old nodes alive and findable after m_tree is replaced; the build takes
    // nodes from it, and the search for newly changed items compares against it.
    const TSChangesetOutlineTree::NodeIndex oldIndex = m_tree.nodeIndex;
    const bool oldUnknownPath = m_tree.holdsUnknownPathDirectory();
    m_tree = TSChangesetOutlineTree::buildOutlineTreeFromItems(items, oldIndex);
    const bool unknownPath = oldUnknownPath || m_tree.holdsUnknownPathDirectory();
    m_untrackedDirectoryIdentifiers = computeUntrackedDirectoryIdentifiers();
    // The previous tree of a filter lacks the files it hid; they are not new
    // when it ends, and the expansion from before the filter comes back as it was.
    const QSet<QString> toReveal = filteringBefore && !filteringNow
        ? QSet<QString>()
        : directoryIdentifiersToRevealForNewlyChangedItemsSince(oldIndex);

    // A filter that is active or has just ended always reloads. The unknown-path directory, in the
    // old or the new tree, forces a reload only during loading or a forced expansion; after both,
    // the same tree is updated by difference.
    const bool fullReload
        = filteringNow || filteringBefore || (loading && unknownPath) || (m_forceExpandOnNextReload && unknownPath);
    // Removing rows can make the selection model report a change that the user did not make; the
    // flag marks that span.
    m_applyingSelection = true;
    if (fullReload) {
        m_outlineModel->reloadData(m_tree.rootNode);
    } else {
        m_outlineModel->applyIncrementalUpdate(m_tree.rootNode);
        // Comes after the update, because it skips nodes without a row in the model. A full reload
        // starts no fades.
        applyAppearanceChangeAnimationsForIdentifiers(m_tree.pendingAppearanceChangeIdentifiers);
        m_changesetOutlineView->viewport()->update();
    }
    m_applyingSelection = false;

    const bool hasRows = m_outlineModel->rowCount() > 0;
    if (m_filteringActive) {
        if (hasRows)
            expandNodesForSearchResults();
    } else {
        // Needs rows, so an empty first rebuild does not use up the one-time expansion. For
        // example, a finished load with no items leaves m_didExpandAllOnce false, and the first
        // rebuild with items expands them.
        if (hasRows && !m_userHasCollapsedNodes
            && (m_autoExpandWhileLoading || m_forceExpandOnNextReload || !m_didExpandAllOnce)) {
            updateUserExpandedIdentifiersForAllDirectories();
            applyExpandedStateWithIdentifiers(expandedNodeIdentifiers(), true);
            m_didExpandAllOnce = true;
            m_forceExpandOnNextReload = false;
        } else {
            QSet<QString> identifiers;
            // Once the user has collapsed something, the expansion from before the rebuild is put
            // back instead of the set for all directories.
            if (m_userHasCollapsedNodes) {
                identifiers = expansionToRestore.value_or(QSet<QString>());
            } else {
                updateUserExpandedIdentifiersForAllDirectories();
                identifiers = expandedNodeIdentifiers();
            }
            if (!toReveal.isEmpty()) {
                // Added to both sets: the first is kept for later rebuilds, the second may be a
                // snapshot from before and is what gets applied now.
                m_userExpandedNodeIdentifiers.unite(toReveal);
                identifiers.unite(toReveal);
            }
            applyExpandedStateWithIdentifiers(identifiers, true);
        }
        expandUnknownPathNodeIfNeeded();
    }

    if (!selected) {
        clearOutlineSelection();
        return;
    }
    // The selection changed during this rebuild, so the item read at the start is out of date and
    // must not be selected over the newer one.
    if (m_changesetArrayController->selectionGeneration() != generation) {
        selectionRetryCoordinator()->clearPendingSelectionIfGenerationStale(
            m_changesetArrayController->selectionGeneration());
        return;
    }
    selectChangesetItem(selected, scroll, generation);
    TSChangesetSelectionRetryCoordinator *coordinator = selectionRetryCoordinator();
    // The waiting item is looked up in the controller again, since its object may have been
    // replaced by the time its row appears.
    const TSChangesetItem::Pointer pending
        = m_changesetArrayController->changesetItemForObject(coordinator->pendingItem());
    if (!pending || m_changesetArrayController->selectionIndexes().isEmpty())
        return;
    if (coordinator->pendingGeneration() != m_changesetArrayController->selectionGeneration()) {
        clearPendingSelectionRetryState();
        return;
    }
    // If the row still cannot be selected, the pending state stays for a later attempt.
    if (selectChangesetItem(pending, scroll, coordinator->pendingGeneration()))
        clearPendingSelectionRetryState();
}

void TSChangesetOutlineViewController::applyAppearanceChangeAnimationsForIdentifiers(const QSet<QString> &identifiers)
{
    for (const QString &identifier : identifiers) {
        const TSChangesetOutlineNode::Pointer node = m_tree.nodeIndex.value(identifier);
        if (!node || !m_outlineModel->indexForNode(node.get()).isValid())
            continue;
        // The fade starts before the redraw is requested, with the old item to fade from.
        m_cellDelegate->startAppearanceFade(identifier, m_tree.previousItems.value(identifier));
        m_outlineModel->refreshNode(node.get());
    }
}

TSChangesetOutlineNode::Pointer
TSChangesetOutlineViewController::nodeForItem(const TSChangesetItem::Pointer &item) const
{
    // The search goes by the object's address in the latest tree, so an equal item held in another
    // object is not found and gives null.
    return item ? m_tree.nodeForItem(item.get()) : nullptr;
}

TSChangesetOutlineNode *TSChangesetOutlineViewController::nodeAtRow(const QModelIndex &index) const
{
    return m_outlineModel ? m_outlineModel->nodeForIndex(index) : nullptr;
}
