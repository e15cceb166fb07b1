/*
 * Moves the window's selection to the neighbouring file in the filtered list, optionally wrapping
 * at the ends. The query and the step both build the list afresh and share one index calculation,
 * so they agree as long as list and selection stay the same. A step prepares which change is
 * selected on arrival, changes the list's selection, moves keyboard focus into the shown view and
 * finally presents an overlay with the file's name.
 */
#include "TSChangesetItemNavigator.h"

#include "PLUserDefaults.h"
#include "TSChangesetComparisonTabs.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSInitialChangeSelecting.h"
#include "TSLChangesetTabViewController.h"
#include "TSLInteractionOverlayViewController.h"
#include "TSScopeViewControlling.h"

TSChangesetItemNavigator::TSChangesetItemNavigator(TSChangesetDocumentViewController &window)
    : m_window(window)
{
}

// The stepping direction decides which end of the file's changes is selected on arrival.
static void applyBoundaryChangeSelection(const TSLChangesetTabViewItem::Pointer &tab, qint64 boundaryChangeSelection)
{
    // A dynamic_cast of null is null, so a tab without a scope and a scope without this interface
    // are both passed over here.
    auto *scope = dynamic_cast<TSInitialChangeSelecting *>(TSChangesetComparisonTabs::scopeOfTab(tab));
    if (!scope)
        return;
    // Translates between two numberings: 1 becomes 2, and any other value, such as the 0 of a
    // forward step, becomes 1. It has to be set before the apply call that follows.
    scope->setPendingInitialChangeSelection(boundaryChangeSelection == 1 ? 2 : 1);
    scope->applyPendingInitialChangeSelectionIfReady();
}

QList<TSChangesetItem::Pointer> TSChangesetItemNavigator::navigableChangesetItems() const
{
    if (!m_window.changesetArrayController())
        return {};
    QList<TSChangesetItem::Pointer> items = m_window.changesetArrayController()->filteredChangesetItems();
    // Removal works on this local copy of the list, so the rows on display are unaffected.
    if (PLUserDefaults::standardUserDefaults().boolForKey(SkipsUnsupportedItemsKey))
        items.removeIf([this](const TSChangesetItem::Pointer &item) {
            return !m_window.comparisonTabs().isChangesetItemSupported(item);
        });
    return items;
}

TSChangesetItem::Pointer TSChangesetItemNavigator::currentChangesetItem() const
{
    if (!m_window.changesetArrayController())
        return nullptr;
    // The selection can include directory headers or the null row, which yield no item; the first
    // real item counts as current.
    for (const auto &object : m_window.changesetArrayController()->selectedObjects()) {
        if (const TSChangesetItem::Pointer item = m_window.changesetArrayController()->changesetItemForObject(object))
            return item;
    }
    return nullptr;
}

// With three items, forward from 2 gives 0 when wrapping and -1 otherwise; backward from 0 gives 2
// or -1.
qsizetype TSChangesetItemNavigator::adjacentIndex(const QList<TSChangesetItem::Pointer> &items,
                                                  const TSChangesetItem::Pointer &current, bool forward,
                                                  bool wrapAround)
{
    const qsizetype index = current ? items.indexOf(current) : -1;
    // A lone item would wrap onto itself. An index of -1 means the current item is missing from
    // the list, for instance because it was filtered out or skipped as unsupported.
    if (items.size() < 2 || index < 0)
        return -1;
    if (forward)
        return index + 1 < items.size() ? index + 1 : (wrapAround ? 0 : -1);
    return index > 0 ? index - 1 : (wrapAround ? items.size() - 1 : -1);
}

bool TSChangesetItemNavigator::canAdvanceToAdjacentChangesetItemForward(bool forward, bool wrapAround)
{
    return adjacentIndex(navigableChangesetItems(), currentChangesetItem(), forward, wrapAround) >= 0;
}

bool TSChangesetItemNavigator::advanceToAdjacentChangesetItemForward(bool forward, bool wrapAround,
                                                                     qint64 boundaryChangeSelection)
{
    const QList<TSChangesetItem::Pointer> items = navigableChangesetItems();
    const TSChangesetItem::Pointer current = currentChangesetItem();
    const qsizetype target = adjacentIndex(items, current, forward, wrapAround);
    if (target < 0 || !m_window.changesetArrayController())
        return false;
    // Taken before the selection changes, for the wrap test at the end.
    const qsizetype currentIndex = items.indexOf(current);
    const TSChangesetItem::Pointer item = items.at(target);
    const TSLChangesetTabViewItem::Pointer existing
        = m_window.tabViewController() ? m_window.tabViewController()->tabViewItemForIdentifier(item) : nullptr;
    // A tab that already exists is told before it is selected; a file without one has to wait
    // until after the selection below.
    if (existing)
        applyBoundaryChangeSelection(existing, boundaryChangeSelection);
    m_window.changesetArrayController()->setSelectedObjects({std::static_pointer_cast<void>(item)});
    const TSLChangesetTabViewItem::Pointer selected
        = m_window.tabViewController() ? m_window.tabViewController()->selectedTabViewItem() : nullptr;
    // Comparing with the earlier tab keeps the choice from being applied to it twice.
    if (selected && selected != existing)
        applyBoundaryChangeSelection(selected, boundaryChangeSelection);
    if (TSScopeViewControlling *scope = m_window.activeScopeViewController()) {
        QWidget *responder = scope->scopeInitialFirstResponder();
        // A scope that names no widget falls back to its whole view, provided it is also a view
        // controller.
        if (!responder)
            if (auto *controller = dynamic_cast<QKViewController *>(scope))
                responder = controller->view();
        if (responder && responder->window()->isVisible())
            responder->setFocus();
    }
    // Landing at or before the start when going forward means the end was passed: 2 to 0 wraps, 0
    // to 1 does not. Backward mirrors this, so 0 to 2 wraps.
    const bool wrapped = forward ? target <= currentIndex : target >= currentIndex;
    m_window.presentInteractionOverlayType(TSLInteractionOverlayViewController::crossFileOverlayType(!forward, wrapped),
                                           item->displayName());
    return true;
}
