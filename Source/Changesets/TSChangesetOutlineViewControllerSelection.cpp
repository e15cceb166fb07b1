// The changeset outline's selection in step with the item array
// controller's: clicks select there, its selection is shown here, and a
// file not in the outline yet waits under its selection generation.

#include "TSChangesetOutlineViewController.h"

#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSChangesetOutlineModel.h"
#include "TSChangesetSelectionRetryCoordinator.h"
#include "TSCoalescedMainQueueTask.h"

#include <QItemSelectionModel>

// Created at the first use. Code that only wants to cancel a retry checks the member instead, so
// that no coordinator is made just to be cleared.
TSChangesetSelectionRetryCoordinator *TSChangesetOutlineViewController::selectionRetryCoordinator()
{
    if (!m_selectionRetryCoordinator)
        m_selectionRetryCoordinator = new TSChangesetSelectionRetryCoordinator(this);
    return m_selectionRetryCoordinator;
}

TSCoalescedMainQueueTask *TSChangesetOutlineViewController::deferredSelectionApplyTask()
{
    if (!m_deferredSelectionApplyTask)
        m_deferredSelectionApplyTask = new TSCoalescedMainQueueTask(this);
    return m_deferredSelectionApplyTask;
}

// Only the first selected index counts. The range check covers an index that no longer fits the
// arranged objects; the result is then null, just as with no selection, and
// clearSelectionIfArrayControllerHasNone tells the two cases apart.
TSChangesetItem::Pointer TSChangesetOutlineViewController::selectedItemFromArrayController() const
{
    if (!m_changesetArrayController || m_changesetArrayController->selectionIndexes().isEmpty())
        return nullptr;
    const qsizetype index = m_changesetArrayController->selectionIndexes().first();
    const auto &arranged = m_changesetArrayController->arrangedObjects();
    if (index < 0 || index >= arranged.size())
        return nullptr;
    return m_changesetArrayController->changesetItemForObject(arranged.at(index));
}

// A selected folder row gives null although hasSelectedRow is true, so null does not mean that the
// outline has no selection.
TSChangesetItem::Pointer TSChangesetOutlineViewController::selectedItem() const
{
    if (!m_changesetOutlineView)
        return nullptr;
    const QModelIndexList rows = m_changesetOutlineView->selectionModel()->selectedRows();
    const TSChangesetOutlineNode *node = rows.isEmpty() ? nullptr : nodeAtRow(rows.first());
    return node && node->isFile() ? node->item() : nullptr;
}

bool TSChangesetOutlineViewController::hasSelectedRow() const
{
    return m_changesetOutlineView && m_changesetOutlineView->selectionModel()->hasSelection();
}

// Passes the outline's selection on to the array controller. Changes made by this controller
// itself are ignored through m_applyingSelection, which stops the two selections from setting each
// other in a circle.
void TSChangesetOutlineViewController::outlineViewSelectionDidChange()
{
    if (m_suppressSelectionSync || m_applyingSelection || !m_changesetArrayController)
        return;
    // A new choice by the user replaces a file still waiting to be shown; without this a later
    // retry could move the selection away again.
    clearPendingSelectionRetryState();
    const TSChangesetItem::Pointer item = selectedItem();
    // Selecting a folder row also ends up here and clears the array controller's selection.
    if (!item) {
        m_changesetArrayController->setSelectionIndexes(TSDiffableArrayController::IndexList());
        return;
    }
    const qsizetype index
        = m_changesetArrayController->arrangedObjects().indexOf(TSDiffableArrayController::Object(item));
    // A file missing from the arranged objects has index -1 and leaves the controller's selection
    // alone. An equal selection is not set again.
    if (index >= 0 && m_changesetArrayController->selectionIndexes() != TSDiffableArrayController::IndexList{index})
        m_changesetArrayController->setSelectionIndexes(TSDiffableArrayController::IndexList{index});
}

// With a mouse button down in the outline, the selection is put off so that rows do not change
// under a click or drag. The deferred call comes back to this method and checks the button again,
// so it is put off for as long as the button stays down.
void TSChangesetOutlineViewController::applySelectionFromArrayController()
{
    if (m_changesetOutlineView && m_changesetOutlineView->isMouseDownInProgress()) {
        scheduleDeferredSelectionApply();
        return;
    }
    applySelectionFromArrayControllerWithoutMouseDeferral();
}

void TSChangesetOutlineViewController::scheduleDeferredSelectionApply()
{
    // The guarded pointer turns the deferred call into a no-op if this controller is gone by then.
    QPointer<TSChangesetOutlineViewController> weakSelf = this;
    deferredSelectionApplyTask()->schedule([weakSelf] {
        if (weakSelf)
            weakSelf->applySelectionFromArrayController();
    });
}

void TSChangesetOutlineViewController::applySelectionFromArrayControllerWithoutMouseDeferral()
{
    if (!m_changesetArrayController || !m_changesetOutlineView)
        return;
    const TSChangesetItem::Pointer item = selectedItemFromArrayController();
    // The generation is read together with the item, and selectChangesetItem rejects it once the
    // array controller has moved on to another.
    const quint64 generation = m_changesetArrayController->selectionGeneration();
    const bool scroll = shouldScrollSelectionForGeneration(
        generation, m_changesetArrayController->status() == TSChangesetModel::Tracking);
    if (!item) {
        clearOutlineSelection();
        return;
    }
    // A file that cannot be shown yet is remembered with its generation. This only stores it; the
    // timed retry is started in selectChangesetItem, when a node exists but has no valid index.
    if (!selectChangesetItem(item, scroll, generation))
        selectionRetryCoordinator()->setPendingItem(item, generation);
}

// Each folder above has to be open, since one closed folder at any level hides the row. Folders
// with an empty identifier are not checked.
bool TSChangesetOutlineViewController::isShownInOutline(const TSChangesetOutlineNode &node) const
{
    for (const TSChangesetOutlineNode *above = node.parent(); above && above->isDirectory(); above = above->parent()) {
        if (!above->identifier().isEmpty() && !isNodeExpanded(above))
            return false;
    }
    return true;
}

void TSChangesetOutlineViewController::clearOutlineSelection()
{
    clearPendingSelectionRetryState();
    // Forgetting the revealed file means that selecting the same file again later opens its
    // folders once more.
    m_revealedSelectionIdentifier.clear();
    // The flag keeps outlineViewSelectionDidChange from treating this clearing as a choice by the
    // user.
    m_applyingSelection = true;
    m_changesetOutlineView->selectionModel()->clearSelection();
    m_applyingSelection = false;
}

void TSChangesetOutlineViewController::selectRowAlone(const QModelIndex &index, bool scroll)
{
    // A view scrolls to its new current row by itself, opening the folders above it.
    const bool autoScroll = m_changesetOutlineView->hasAutoScroll();
    // The earlier setting is put back right after the row becomes current, so only the explicit
    // scrollTo below can move the view.
    m_changesetOutlineView->setAutoScroll(false);
    m_changesetOutlineView->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_changesetOutlineView->setAutoScroll(autoScroll);
    if (scroll)
        m_changesetOutlineView->scrollTo(index);
}

// Returns true only when the row was selected. An outdated generation or a file without a node
// gives false before anything in the outline changes.
bool TSChangesetOutlineViewController::selectChangesetItem(const TSChangesetItem::Pointer &item, bool scroll,
                                                           quint64 selectionGeneration)
{
    if (!m_changesetArrayController || !m_outlineModel
        || selectionGeneration != m_changesetArrayController->selectionGeneration())
        return false;
    const TSChangesetOutlineNode::Pointer node = nodeForItem(item);
    if (!node)
        return false;
    // Folders are opened once per newly selected file. If the user then closes one above it and a
    // rebuild selects the file again, the identifiers match and the folder stays closed.
    const bool reveal = node->identifier() != m_revealedSelectionIdentifier;
    if (reveal)
        expandAncestorsOf(*node);
    const QModelIndex index = m_outlineModel->indexForNode(node.get());
    if (!index.isValid()) {
        selectionRetryCoordinator()->setPendingItem(item, selectionGeneration);
        schedulePendingSelectionRetryForGeneration(selectionGeneration, scroll);
        return false;
    }
    // Recorded only after the index proved valid, so a retry after a failure still opens the
    // folders.
    if (reveal)
        m_revealedSelectionIdentifier = node->identifier();
    // Scrolling to a row opens the folders above it.
    m_applyingSelection = true;
    // For a file inside a folder the user closed, reveal is false and the row is not shown, so it
    // is selected without scrolling, which would open the folder.
    selectRowAlone(index, scroll && (reveal || isShownInOutline(*node)));
    m_applyingSelection = false;
    // The generation counts as scrolled even if the scroll was held back above, as the request has
    // been dealt with.
    if (scroll)
        markSelectionGenerationAsScrolled(selectionGeneration);
    return true;
}

// The callbacks hold only a guarded pointer, since they may run after this controller is gone; the
// generation then reads as 0. The retry uses the generation from the time of scheduling, so
// selectChangesetItem refuses it if the selection has changed in the meantime.
void TSChangesetOutlineViewController::schedulePendingSelectionRetryForGeneration(quint64 generation, bool scroll)
{
    QPointer<TSChangesetOutlineViewController> weakSelf = this;
    selectionRetryCoordinator()->scheduleRetryForGeneration(
        generation, SelectionRetryDelay,
        [weakSelf]() -> quint64 {
            return weakSelf && weakSelf->m_changesetArrayController
                ? weakSelf->m_changesetArrayController->selectionGeneration()
                : 0;
        },
        // A view that left its window has no parent widget.
        [weakSelf] { return !weakSelf || !weakSelf->view()->parentWidget(); }, nullptr,
        [weakSelf, scroll, generation](const TSChangesetSelectionRetryCoordinator::Item &pending) {
            if (!weakSelf || !weakSelf->m_changesetArrayController)
                return false;
            const TSChangesetItem::Pointer item = weakSelf->m_changesetArrayController->changesetItemForObject(pending);
            return item && weakSelf->selectChangesetItem(item, scroll, generation);
        });
}

void TSChangesetOutlineViewController::clearPendingSelectionRetryState()
{
    if (m_selectionRetryCoordinator)
        m_selectionRetryCoordinator->clearPendingSelection();
}

// Brings both sides in line when the array controller has no usable selection. Indexes that lead
// to no item are cleared there first, then the outline is cleared too.
void TSChangesetOutlineViewController::clearSelectionIfArrayControllerHasNone()
{
    if (!m_changesetArrayController || !m_changesetOutlineView)
        return;
    const bool hasSelection = !m_changesetArrayController->selectionIndexes().isEmpty();
    if (hasSelection && !selectedItemFromArrayController())
        m_changesetArrayController->setSelectionIndexes(TSDiffableArrayController::IndexList());
    // The selection is read again because the call above may have changed it. If a real one exists
    // the outline is left as it is, and only a retry waiting under another generation is dropped.
    if (!m_changesetArrayController->selectionIndexes().isEmpty() && selectedItemFromArrayController()) {
        const quint64 generation = m_changesetArrayController->selectionGeneration();
        if (m_selectionRetryCoordinator && m_selectionRetryCoordinator->hasPendingSelection()
            && m_selectionRetryCoordinator->pendingGeneration() != generation)
            clearPendingSelectionRetryState();
        return;
    }
    clearOutlineSelection();
}
