/*
 * Keeps the window's tab view in step with the array controller's selection. A selection change
 * saves the old tab's view state, finds or makes the tab for the new item, restores the state into
 * it and then asks the tab view to select it; the completion callback clears away tabs that are no
 * longer wanted. A single-shot timer separately makes hidden tabs for items near the selection,
 * which a later selection finds by their identifier. The kind of host a tab gets depends on
 * whether a plugin supports the item and on whether it has two versions to compare.
 */
#include "TSChangesetComparisonTabs.h"

#include "PLUserDefaults.h"
#include "TSChangesetBinaryDescription.h"
#include "TSChangesetDocument.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSComparisonPathBar.h"
#include "TSComparisonViewController.h"
#include "TSFileArrayController.h"
#include "TSLChangesetTabViewController.h"
#include "TSPlaceholderScopeLoadingViewController.h"
#include "TSPlaceholderViewController.h"
#include "TSPluginController.h"
#include "TSScopePluginDescriptor.h"
#include "TSScopeViewControlling.h"
#include "TSViewerViewController.h"

#include <QTimer>

TSChangesetComparisonTabs::TSChangesetComparisonTabs(TSChangesetDocumentViewController &window)
    : QObject(&window)
    , m_window(window)
    , m_adjacentTabPrewarmTimer(new QTimer(this))
{
    m_adjacentTabPrewarmTimer->setSingleShot(true);
    m_adjacentTabPrewarmTimer->setInterval(PrewarmDelayMilliseconds);
    connect(m_adjacentTabPrewarmTimer, &QTimer::timeout, this, &TSChangesetComparisonTabs::prewarmAdjacentTabsNow);
}

QString TSChangesetComparisonTabs::stateKeyForChangesetItem(const TSChangesetItem *item)
{
    // The key is the item's address, so it means something only while that item lives. removeTab()
    // drops the entry, which keeps a later item at the same address from finding it.
    return QString::asprintf("%p", static_cast<const void *>(item));
}

bool TSChangesetComparisonTabs::isChangesetItemSupported(const TSChangesetItem::Pointer &item) const
{
    return item && !TSPluginController::sharedController().scopeDescriptorsForTSResources(item->resources()).isEmpty();
}

bool TSChangesetComparisonTabs::shouldPrewarmChangesetItem(const TSChangesetItem::Pointer &item) const
{
    if (!item)
        return false;
    const auto descriptors = TSPluginController::sharedController().scopeDescriptorsForTSResources(item->resources());
    // Only the first descriptor decides. An item that would open as an image is not made ahead;
    // its tab is made when it is selected.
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
TSChangesetComparisonTabs::makeTabItemForChangesetItem(const TSChangesetItem::Pointer &item)
{
    if (!item)
        return nullptr;
    TSScopeLoadingViewController *host = nullptr;
    if (!isChangesetItemSupported(item)) {
        auto *placeholder
            = TSPlaceholderScopeLoadingViewController::newViewControllerWithDocumentViewController(&m_window);
        placeholder->setPlaceholderMode(TSPlaceholderViewController::UnsupportedItem);
        // Only an item whose sides are all binary files gets this text, the document picture and a
        // path bar. Other unsupported items keep the plain placeholder.
        if (const QString binary = TSChangesetBinaryDescription::descriptionForItem(*item); !binary.isEmpty()) {
            placeholder->placeholderViewController()->setTextString(binary);
            placeholder->placeholderViewController()->setImageName(TSChangesetBinaryDescription::ImageName);
            placeholder->setChangesetItem(item);
            placeholder->setPathBarLayout(comparesTwoVersions(*item) ? TSComparisonPathBar::TwoFilesLayout
                                                                     : TSComparisonPathBar::SingleItemLayout);
        }
        host = placeholder;
    } else if (comparesTwoVersions(*item)) {
        auto *comparison = TSComparisonViewController::newViewControllerWithDocumentViewController(&m_window);
        // Deferral is switched on before the item is handed over, here and for the viewer below;
        // keep that order when changing the setup.
        comparison->setDefersContentUntilReady(true);
        comparison->setHasFileShelf(false);
        comparison->setChangesetItem(item);
        host = comparison;
    } else {
        auto *viewer = TSViewerViewController::newViewControllerWithDocumentViewController(&m_window);
        viewer->setDefersContentUntilReady(true);
        viewer->setChangesetItem(item);
        host = viewer;
    }
    // The window owns the host from here on, so a tab that is never removed goes with the window;
    // removeTab() deletes the host earlier.
    host->setParent(&m_window);
    if (TSFileArrayController *files = host->fileArrayController())
        files->setDocument(m_window.document());
    TSLChangesetTabViewItem::Pointer tab = TSLChangesetTabViewItem::tabViewItemWithViewController(host);
    // This identifier is what the selection and the prewarming look tabs up by, so it is what
    // keeps an item from getting a second tab.
    tab->setIdentifier(item);
    TSScopeViewControlling *scope = host->scopeViewController();
    // A marked tab is removed once another has been selected. A host that has no scope at this
    // moment is left unmarked.
    tab->setDiscardMark(scope && scope->scopeIdentifier() == TSPluginController::ImageScopeIdentifier);
    return tab;
}

TSLChangesetTabViewItem::Pointer TSChangesetComparisonTabs::makeTabItemForEmptyPlaceholder()
{
    auto *placeholder = TSPlaceholderScopeLoadingViewController::newViewControllerWithDocumentViewController(&m_window);
    placeholder->setParent(&m_window);
    const auto model
        = m_window.changesetArrayController() ? m_window.changesetArrayController()->changesetModel() : nullptr;
    // Listed items are checked first: a live working copy with 3 items and none selected says
    // NoSelection, and only one with 0 items says CleanWorkingCopy. No model, or an empty
    // changeset of another kind, leaves NoChanges.
    int mode = TSPlaceholderViewController::NoChanges;
    if (model && model->countOfChangesetItems() > 0)
        mode = TSPlaceholderViewController::NoSelection;
    else if (model && model->isLiveWorkingCopyChangeset())
        mode = TSPlaceholderViewController::CleanWorkingCopy;
    placeholder->setPlaceholderMode(mode);
    TSLChangesetTabViewItem::Pointer tab = TSLChangesetTabViewItem::tabViewItemWithViewController(placeholder);
    // This tab has no identifier, as it stands for no item, and it is dropped as soon as a
    // selected item's tab replaces it.
    tab->setDiscardMark(true);
    return tab;
}

TSScopeViewControlling *TSChangesetComparisonTabs::scopeOfTab(const TSLChangesetTabViewItem::Pointer &tab)
{
    // A missing tab and a controller of another type both end as null here, so callers need to
    // test only the result.
    auto *host = qobject_cast<TSScopeLoadingViewController *>(tab ? tab->viewController() : nullptr);
    return host ? host->scopeViewController() : nullptr;
}

// Its host's observations end and its resources are let go before the host is.
void TSChangesetComparisonTabs::removeTab(const TSLChangesetTabViewItem::Pointer &tab)
{
    if (!tab)
        return;
    // Taken before the tab leaves the tab view, because the steps below still need the controller.
    QKViewController *controller = tab->viewController();
    if (controller)
        controller->removeObservations();
    if (m_window.tabViewController())
        m_window.tabViewController()->removeTabViewItem(tab);
    if (auto *host = qobject_cast<TSScopeLoadingViewController *>(controller))
        host->removeAllTSResources();
    if (tab->identifier())
        m_stateDataForComparisons.remove(stateKeyForChangesetItem(tab->identifier().get()));
    if (controller) {
        // The view is detached only if it was loaded; a tab made ahead may never have been shown.
        if (controller->isViewLoaded())
            controller->view()->setParent(nullptr);
        // Deletion waits for the event loop, since this method can run inside the tab view's own
        // selection callback.
        controller->deleteLater();
    }
}

void TSChangesetComparisonTabs::makeTabSelectionForChangesetArrayControllerSelection()
{
    TSChangesetItemArrayController *arrayController = m_window.changesetArrayController();
    if (!arrayController || !m_window.tabViewController())
        return;
    const auto selected = arrayController->selectedObjects();
    const TSLChangesetTabViewItem::Pointer previous = m_window.tabViewController()->selectedTabViewItem();
    // The item is already showing, so nothing is saved, restored or selected again. An empty
    // selection never stops here and goes on to the placeholder.
    if (!selected.isEmpty() && previous && previous->identifier()
        && selected.first() == std::static_pointer_cast<void>(previous->identifier()))
        return;
    // Saved before the next tab restores from the same dictionary below, which is how settings
    // pass from one comparison to the next.
    if (TSScopeViewControlling *scope = scopeOfTab(previous))
        scope->saveStateInDictionary(m_stateDataForComparisons);
    const bool previousDiscards = previous && previous->hasDiscardMark();

    const qsizetype index = arrayController->selectionIndex();
    const auto &arranged = arrayController->arrangedObjects();
    // No selection, or an index outside the arranged rows, gives a null item, which leads to the
    // empty placeholder.
    const TSChangesetItem::Pointer item
        = index >= 0 && index < arranged.size() ? arrayController->changesetItemForObject(arranged.at(index)) : nullptr;
    TSLChangesetTabViewItem::Pointer tab = m_window.tabViewController()->tabViewItemForIdentifier(item);
    bool newlyMade = false;
    if (!tab) {
        tab = item ? makeTabItemForChangesetItem(item) : makeTabItemForEmptyPlaceholder();
        m_window.tabViewController()->addTabViewItem(tab);
        // Remembered for the callback: when the selection is cancelled, only a tab made in this
        // call is removed, while one that existed before, such as a prewarmed one, stays.
        newlyMade = true;
    }
    if (TSScopeViewControlling *scope = scopeOfTab(tab))
        scope->restoreStateFromDictionary(m_stateDataForComparisons);

    // The callback may run after this object is gone, so it holds a guarded pointer and tests it
    // first.
    QPointer<TSChangesetComparisonTabs> weakSelf = this;
    m_window.tabViewController()->selectTabViewItem(
        tab,
        [weakSelf, newlyMade, previous, previousDiscards](const TSLChangesetTabViewItem::Pointer &requested,
                                                          bool cancelled) {
            if (!weakSelf || !weakSelf->m_window.tabViewController())
                return;
            if (cancelled && newlyMade)
                weakSelf->removeTab(requested);
            // The old tab goes only if it was marked, is no longer the selected one (a cancelled
            // selection can leave it showing) and is still in the tab view, as an earlier callback
            // may already have removed it.
            if (previousDiscards && previous != weakSelf->m_window.tabViewController()->selectedTabViewItem()
                && weakSelf->m_window.tabViewController()->tabViewItems().contains(previous))
                weakSelf->removeTab(previous);
        });
    // Sent as soon as the request has been made, without waiting for the callback.
    emit m_window.activeScopeViewControllerChanged();
}

void TSChangesetComparisonTabs::scheduleAdjacentTabPrewarm()
{
    // Starting a running QTimer begins its interval anew, so quick selection changes keep pushing
    // the work back until 200 ms pass without one.
    m_adjacentTabPrewarmTimer->start();
}

void TSChangesetComparisonTabs::scheduleAdjacentTabPrewarmIfIdle()
{
    // A countdown already under way is left alone, so repeated calls cannot postpone it.
    if (!m_adjacentTabPrewarmTimer->isActive())
        m_adjacentTabPrewarmTimer->start();
}

void TSChangesetComparisonTabs::prewarmAdjacentTabsNow()
{
    TSChangesetItemArrayController *arrayController = m_window.changesetArrayController();
    if (!arrayController || !m_window.tabViewController())
        return;
    const auto &arranged = arrayController->arrangedObjects();
    const qsizetype selection = arrayController->selectionIndex();
    if (selection < 0 || selection >= arranged.size())
        return;
    // Each direction has its own limits, so one run adds at most four tabs, two before the
    // selection and two after.
    for (const int step : {-1, 1}) {
        int met = 0;
        // walked counts rows and met counts rows that stand for an item. With the selection at 5
        // going forward, where row 6 has no item and rows 7 and 8 have one, the walk ends before
        // row 9 with met at 2. A long run without items ends after 16 rows.
        for (qsizetype index = selection + step, walked = 0;
             index >= 0 && index < arranged.size() && walked < PrewarmPositionLimit && met < PrewarmItemLimit;
             index += step, ++walked) {
            const TSChangesetItem::Pointer item = arrayController->changesetItemForObject(arranged.at(index));
            if (!item)
                continue;
            // Counted before the checks below, so an item that has a tab already or is not to be
            // made ahead still uses up one of the two places; the walk does not reach further to
            // make up for it.
            ++met;
            if (m_window.tabViewController()->tabViewItemForIdentifier(item) || !shouldPrewarmChangesetItem(item))
                continue;
            m_window.tabViewController()->addTabViewItem(makeTabItemForChangesetItem(item));
        }
    }
}
