/*
 * Puts one tab's view at a time on screen and holds it there while the next tab loads its images.
 * A selection first cancels the wait in progress, sizes the new view and tells the content, then
 * either swaps at once or parks the tab with its completion. A parked tab ends in
 * finishImageHandoff, which swaps it in, or in abandonPendingImageTransition, which drops its
 * page. During a wait the selected tab is the pending one and the visible tab is still the old
 * one. Both exits clear the pending fields before running the completion, so it finds no wait left
 * over.
 */
#include "TSLChangesetTabViewController.h"

#include "TSLLoadingViewHostView.h"
#include "TSLPixelInspectorScope.h"
#include "TSLTopLevelContainerView.h"
#include "TSScopeLoadingViewController.h"
#include "TSScopeViewControlling.h"

#include <QLayout>
#include <QStackedWidget>
#include <QTimer>

TSLChangesetTabViewController::TSLChangesetTabViewController(QObject *parent)
    : TSViewController(parent)
    , m_handoffTimer(new QTimer(this))
{
    m_handoffTimer->setSingleShot(true);
    m_handoffTimer->setInterval(ImageHandoffMilliseconds);
    connect(m_handoffTimer, &QTimer::timeout, this, &TSLChangesetTabViewController::finishImageHandoff);
}

TSLChangesetTabViewController::~TSLChangesetTabViewController()
{
    // The callback captures this controller as a plain pointer, so it must not outlive it.
    if (m_pendingImageScope)
        m_pendingImageScope->setImagesLoadedCallback(nullptr);
}

void TSLChangesetTabViewController::loadView()
{
    auto *container = new TSLTopLevelContainerView;
    m_stackedWidget = new QStackedWidget;
    container->setContentView(m_stackedWidget);
    auto *host = new TSLLoadingViewHostView;
    container->setLoadingViewHost(host);
    // Held in a QPointer, so loadingViewHost() answers null before this runs and again once the
    // host is destroyed.
    m_loadingViewHost = host;
    container->setMinimumSize(MinimumWidth, MinimumHeight);
    setView(container);
}

void TSLChangesetTabViewController::addTabViewItem(const TSLChangesetTabViewItem::Pointer &item)
{
    // A tab can be in the list once; adding it again changes nothing.
    if (!item || m_tabViewItems.contains(item))
        return;
    // Asking for the view makes loadView create m_stackedWidget, which the lines below use.
    view();
    m_tabViewItems.append(item);
    if (QKViewController *controller = item->viewController()) {
        addChildViewController(controller);
        m_stackedWidget->addWidget(controller->view());
        // Adding a page to an empty stack shows it; the selection decides what is on screen.
        if (m_visibleTabViewItem && m_visibleTabViewItem->viewController())
            m_stackedWidget->setCurrentWidget(m_visibleTabViewItem->viewController()->view());
    }
}

void TSLChangesetTabViewController::removeTabViewItem(const TSLChangesetTabViewItem::Pointer &itemToRemove)
{
    // The caller's reference may be one of this controller's own pointers, which the removal clears.
    const TSLChangesetTabViewItem::Pointer item = itemToRemove;
    if (!item || !m_tabViewItems.contains(item))
        return;
    // A wait for this tab ends first, so its completion hears of the cancellation while the tab is
    // still in the list.
    if (item == m_pendingTabViewItem)
        abandonPendingImageTransition();
    m_tabViewItems.removeOne(item);
    if (item == m_selectedTabViewItem)
        m_selectedTabViewItem = nullptr;
    if (item == m_visibleTabViewItem)
        m_visibleTabViewItem = nullptr;
    if (QKViewController *controller = item->viewController()) {
        // A view that was not loaded has no page here, and asking for it would create it just to
        // be removed.
        if (controller->isViewLoaded())
            m_stackedWidget->removeWidget(controller->view());
        // The controller may have moved to another parent since; then it is left there.
        if (controller->parentViewController() == this)
            controller->removeFromParentViewController();
    }
}

TSLChangesetTabViewItem::Pointer
TSLChangesetTabViewController::tabViewItemForIdentifier(const TSChangesetItem::Pointer &identifier) const
{
    for (const TSLChangesetTabViewItem::Pointer &item : m_tabViewItems) {
        // A null identifier matches nothing, so placeholder tabs, which have none themselves, are
        // not found by it.
        if (identifier && item->identifier() == identifier)
            return item;
    }
    return nullptr;
}

TSLPixelInspectorScope *TSLChangesetTabViewController::imageScopeOfTab(const TSLChangesetTabViewItem::Pointer &item)
{
    // Both casts pass null through, so a tab without a controller, without a scope or with another
    // kind of scope gives null and is swapped in without a wait.
    auto *host = qobject_cast<TSScopeLoadingViewController *>(item ? item->viewController() : nullptr);
    return host ? dynamic_cast<TSLPixelInspectorScope *>(host->scopeViewController()) : nullptr;
}

void TSLChangesetTabViewController::selectTabViewItem(const TSLChangesetTabViewItem::Pointer &item,
                                                      SelectCompletion completion)
{
    if (!item || !m_tabViewItems.contains(item) || item == m_selectedTabViewItem) {
        // Selecting the selected tab again reports false for cancelled; a tab that is not in the
        // list reports true.
        if (completion)
            completion(item, item != m_selectedTabViewItem);
        return;
    }
    abandonPendingImageTransition();
    m_selectedTabViewItem = item;
    prepareIncomingView(item);
    // The content marks the tab ready here, which lets an image tab start loading what it waits for.
    if (m_didSelect)
        m_didSelect(item);
    if (item != m_selectedTabViewItem) {
        // The content selected another tab meanwhile.
        if (completion)
            completion(item, true);
        return;
    }
    // Looked up after m_didSelect, because the content may have changed the tab's scope or
    // finished loading its images in that call. With no visible tab there is nothing to keep on
    // screen, so the swap happens at once.
    TSLPixelInspectorScope *imageScope = imageScopeOfTab(item);
    if (!imageScope || imageScope->areImagesCurrentlyLoaded() || !m_visibleTabViewItem) {
        swapToTab(item, std::move(completion));
        return;
    }
    // The pending fields are filled before the callback is set, so images reported at once would
    // still find their tab. A timer started after that does no harm: its timeout meets an empty
    // pending tab and returns.
    m_pendingTabViewItem = item;
    m_pendingSelectCompletion = std::move(completion);
    m_pendingImageScope = imageScope;
    imageScope->setImagesLoadedCallback([this] { finishImageHandoff(); });
    m_handoffTimer->start();
}

// The incoming comparison is laid out at its final size before it is seen
// (a hidden page of the stack keeps the size it last had).
void TSLChangesetTabViewController::prepareIncomingView(const TSLChangesetTabViewItem::Pointer &item)
{
    QKViewController *controller = item->viewController();
    if (!controller)
        return;
    QWidget *incoming = controller->view();
    // A tab whose wait was abandoned lost its page, so it is put back here when it is selected
    // again.
    if (m_stackedWidget->indexOf(incoming) < 0)
        m_stackedWidget->addWidget(incoming);
    incoming->setGeometry(m_stackedWidget->contentsRect());
    // Activating the layout places the children now instead of at a later layout event.
    if (incoming->layout())
        incoming->layout()->activate();
}

void TSLChangesetTabViewController::swapToTab(const TSLChangesetTabViewItem::Pointer &item, SelectCompletion completion)
{
    if (QKViewController *controller = item->viewController())
        m_stackedWidget->setCurrentWidget(controller->view());
    // Set before the completion runs, so the completion already sees the new visible tab. A tab
    // whose controller is gone also becomes the visible one, with the page on screen unchanged.
    m_visibleTabViewItem = item;
    if (completion)
        completion(item, false);
}

// The images arrived or the time ran out, whichever came first: the other is disarmed.
void TSLChangesetTabViewController::finishImageHandoff()
{
    if (!m_pendingTabViewItem)
        return;
    m_handoffTimer->stop();
    if (m_pendingImageScope)
        m_pendingImageScope->setImagesLoadedCallback(nullptr);
    m_pendingImageScope = nullptr;
    // The tab is moved into a local because swapToTab runs the completion, which may start another
    // wait and fill the pending fields anew.
    const TSLChangesetTabViewItem::Pointer item = std::move(m_pendingTabViewItem);
    m_pendingTabViewItem = nullptr;
    swapToTab(item, std::exchange(m_pendingSelectCompletion, nullptr));
}

// The waiting tab never came on screen: its view leaves the stack, and the
// comparison still shown stays the one the next selection starts from.
void TSLChangesetTabViewController::abandonPendingImageTransition()
{
    if (!m_pendingTabViewItem)
        return;
    const TSLChangesetTabViewItem::Pointer item = std::move(m_pendingTabViewItem);
    m_pendingTabViewItem = nullptr;
    m_handoffTimer->stop();
    if (m_pendingImageScope)
        m_pendingImageScope->setImagesLoadedCallback(nullptr);
    m_pendingImageScope = nullptr;
    if (QKViewController *controller = item->viewController(); controller && controller->isViewLoaded())
        m_stackedWidget->removeWidget(controller->view());
    // Called last, when the wait is fully cleared, and taken out of the member so that it runs
    // once.
    if (const SelectCompletion completion = std::exchange(m_pendingSelectCompletion, nullptr))
        completion(item, true);
}
