/*
 * Shows and hides the pixel inspector of an image scope in the inspector sidebar. The current
 * scope supplies a coordinator and its content view controller, the panel states record what is
 * showing, and the sidebar does the placing and animating. Showing attaches the content before the
 * sidebar opens; hiding asks the panel states whether the sidebar has to close at all. When scopes
 * change, the outgoing scope's content has to be released while that scope still exists, and the
 * inspector is then updated for the new one.
 */
#include "TSInspectingScopeLoadingViewController.h"

#include "TSInspectorSidebar.h"
#include "TSLPixelInspectorCoordinating.h"
#include "TSLPixelInspectorScope.h"
#include "TSScopeViewControlling.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

// A cast across to another interface of the same object: null for a null scope and for one that
// has no pixel inspector.
static TSLPixelInspectorScope *pixelInspectorScope(TSScopeViewControlling *scope)
{
    return dynamic_cast<TSLPixelInspectorScope *>(scope);
}

TSInspectingScopeLoadingViewController::TSInspectingScopeLoadingViewController(
    TSDocumentViewController *documentViewController, QObject *parent)
    : TSScopeLoadingViewController(documentViewController, parent)
    , m_inspectorSidebar(new TSInspectorSidebar(this, this))
{
}

TSInspectingScopeLoadingViewController::~TSInspectingScopeLoadingViewController() = default;

bool TSInspectingScopeLoadingViewController::isInspectorSidebarVisible() const
{
    return m_inspectorSidebar->isInspectorSidebarVisible();
}

TSLPixelInspectorCoordinating *TSInspectingScopeLoadingViewController::pixelInspectorCoordinator() const
{
    TSLPixelInspectorScope *scope = pixelInspectorScope(scopeViewController());
    return scope ? scope->pixelInspectorCoordinator() : nullptr;
}

bool TSInspectingScopeLoadingViewController::canShowPixelInspector() const
{
    const TSScopeViewControlling *scope = scopeViewController();
    return scope && scope->scopeIdentifier() == TSScopeViewControlling::TSImageScopeIdentifier
        && pixelInspectorCoordinator();
}

// The order matters: canShowPixelInspector is true only with a coordinator, which in turn requires
// the cast to succeed, so the pointer used after it cannot be null.
bool TSInspectingScopeLoadingViewController::shouldEnablePixelInspector() const
{
    return canShowPixelInspector() && pixelInspectorScope(scopeViewController())->hasPixelInspectorImage();
}

void TSInspectingScopeLoadingViewController::showPixelInspectorWithAnimation(bool animated)
{
    if (!canShowPixelInspector())
        return;
    TSLPixelInspectorCoordinating *coordinator = pixelInspectorCoordinator();
    QKViewController *content = coordinator->contentViewController();
    if (!content)
        return;
    // Showing again for the same scope finds the content already a child, so it is not added
    // twice.
    if (content->parentViewController() != this)
        addChildViewController(content);
    coordinator->prepareForSidebarEmbedding();
    coordinator->setSidebarVisible(true);
    coordinator->updateMaximaCache();
    // Recorded before the sidebar changes, because setInspectorContentAnimationActive passes
    // animations on to the coordinator only while the pixel inspector's state is 1.
    m_panelStates.showPixelInspector();
    // Swapping the content is animated only in a sidebar that is already open. In a closed one the
    // content is placed at once, and the opening on the next line is the animation.
    setInspectorContentView(content->view(), animated && isInspectorSidebarVisible());
    showInspectorSidebarWithAnimation(animated);
}

// The coordinator may be missing, as when the new scope is not an image scope. The state and the
// sidebar are still brought up to date then.
void TSInspectingScopeLoadingViewController::hidePixelInspectorWithAnimation(bool animated,
                                                                             std::function<void()> completionHandler)
{
    if (TSLPixelInspectorCoordinating *coordinator = pixelInspectorCoordinator())
        coordinator->setSidebarVisible(false);
    runSidebarStep(m_panelStates.hidePixelInspector(), animated, std::move(completionHandler));
}

// The completion handler is optional. It goes to the sidebar when that has to close and otherwise
// runs at once, so a caller can continue the same way in both cases.
void TSInspectingScopeLoadingViewController::runSidebarStep(TSInspectorPanelStates::SidebarStep step, bool animated,
                                                            std::function<void()> completionHandler)
{
    if (step == TSInspectorPanelStates::SidebarStep::Close) {
        hideInspectorSidebarWithAnimation(animated, std::move(completionHandler));
        return;
    }
    if (completionHandler)
        completionHandler();
}

void TSInspectingScopeLoadingViewController::autoShowPixelInspectorIfNeeded()
{
    if (!canShowPixelInspector())
        return;
    if (shouldEnablePixelInspector()) {
        showPixelInspectorWithAnimation(false);
        return;
    }
    TSLPixelInspectorScope *scope = pixelInspectorScope(scopeViewController());
    // Loading can be over without an image to inspect, which the check above does not cover.
    // Waiting for the callback would then be pointless, so the inspector is shown right away.
    if (scope->areImagesCurrentlyLoaded()) {
        showPixelInspectorWithAnimation(false);
        return;
    }
    // Whatever waited for the images before still runs first.
    QPointer<TSInspectingScopeLoadingViewController> weakSelf = this;
    // The earlier callback is captured before the new one replaces it. The weak pointer covers
    // this controller being deleted before the images arrive, and it is tested after the earlier
    // callback in case that one deletes it. The show call checks again whether the scope current
    // by then has an inspector.
    scope->setImagesLoadedCallback([previous = scope->imagesLoadedCallback(), weakSelf] {
        if (previous)
            previous();
        if (weakSelf)
            weakSelf->showPixelInspectorWithAnimation(false);
    });
}

void TSInspectingScopeLoadingViewController::togglePixelInspector(QObject *)
{
    if (!canShowPixelInspector())
        return;
    if (m_panelStates.pixelInspectorState == 1)
        hidePixelInspectorWithAnimation(true, nullptr);
    else
        showPixelInspectorWithAnimation(true);
}

// The new scope must already be the current one, since canShowPixelInspector asks that scope. A
// closed inspector stays closed; an open one takes the new scope's content without animation, or
// hides when there is none.
void TSInspectingScopeLoadingViewController::updatePixelInspectorForNewScope(bool animatedHide)
{
    if (m_panelStates.pixelInspectorState != 1)
        return;
    if (canShowPixelInspector())
        showPixelInspectorWithAnimation(false);
    else
        hidePixelInspectorWithAnimation(animatedHide, nullptr);
}

// Works on the scope passed in and not on the current one, so it does not depend on whether the
// switch has already happened.
void TSInspectingScopeLoadingViewController::releaseInspectorContentOfScope(TSScopeViewControlling *scope)
{
    TSLPixelInspectorScope *images = pixelInspectorScope(scope);
    TSLPixelInspectorCoordinating *coordinator = images ? images->pixelInspectorCoordinator() : nullptr;
    QKViewController *content = coordinator ? coordinator->contentViewController() : nullptr;
    if (!content)
        return;
    // The view is detached only if the sidebar is showing this very content, so another panel's
    // view stays in place. Asking isViewLoaded first avoids requesting a view that was not loaded.
    if (content->isViewLoaded() && content->view() == m_inspectorSidebar->currentInspectorContentView())
        m_inspectorSidebar->detachInspectorContentViewForCollapse();
    content->removeFromParentViewController();
}

bool TSInspectingScopeLoadingViewController::validatePixelInspectorMenuItem(QAction *item) const
{
    // The title follows the state even when the item ends up disabled.
    item->setText(m_panelStates.pixelInspectorState == 1 ? HidePixelComparisonTitle : ShowPixelComparisonTitle);
    return shouldEnablePixelInspector();
}

void TSInspectingScopeLoadingViewController::showInspectorSidebarWithAnimation(bool animated)
{
    m_inspectorSidebar->showInspectorSidebarWithAnimation(animated);
}

void TSInspectingScopeLoadingViewController::hideInspectorSidebarWithAnimation(bool animated,
                                                                               std::function<void()> completionHandler)
{
    m_inspectorSidebar->hideInspectorSidebarWithAnimation(animated, std::move(completionHandler));
}

void TSInspectingScopeLoadingViewController::setInspectorContentView(QWidget *view, bool animated)
{
    m_inspectorSidebar->setInspectorContentView(view, animated);
}

bool TSInspectingScopeLoadingViewController::canAnimateInspectorSidebar() const
{
    // Without a loaded view, or with one of zero width, there is no room to animate across. The
    // const_cast is needed because view() is not a const method.
    return isViewLoaded() && const_cast<TSInspectingScopeLoadingViewController *>(this)->view()->width() > 0;
}

void TSInspectingScopeLoadingViewController::setInspectorContentAnimationActive(bool active)
{
    // Another panel may be using the sidebar, and its animations do not concern the pixel
    // inspector.
    if (m_panelStates.pixelInspectorState != 1)
        return;
    if (TSLPixelInspectorCoordinating *coordinator = pixelInspectorCoordinator())
        coordinator->setSidebarAnimationActive(active);
}

void TSInspectingScopeLoadingViewController::inspectorSidebarDidChange()
{
    setWindowKeyViewLoopNeedsRecalculation();
}
