/*
 * Hosts a placeholder as its scope view controller and can put a path bar above it. The
 * placeholder is made on demand, and the bar needs the container view, so a layout chosen early is
 * only remembered until the view has loaded. The container view then receives both views, and
 * gives the placeholder's view back before its controller is removed.
 */
#include "TSPlaceholderScopeLoadingViewController.h"

#include "TSComparisonPathBar.h"
#include "TSLViewerContainerView.h"
#include "TSPlaceholderViewController.h"

TSPlaceholderScopeLoadingViewController *
TSPlaceholderScopeLoadingViewController::newViewControllerWithDocumentViewController(
    TSDocumentViewController *documentViewController)
{
    return new TSPlaceholderScopeLoadingViewController(documentViewController);
}

TSPlaceholderScopeLoadingViewController::TSPlaceholderScopeLoadingViewController(
    TSDocumentViewController *documentViewController, QObject *parent)
    : TSScopeLoadingViewController(documentViewController, parent)
{
}

TSPlaceholderViewController *TSPlaceholderScopeLoadingViewController::placeholderViewController()
{
    // The cast fails both when no controller is installed and when it is of another kind; either
    // way a new placeholder is installed.
    if (auto *placeholder = dynamic_cast<TSPlaceholderViewController *>(scopeViewController()))
        return placeholder;
    TSPlaceholderViewController *placeholder = TSPlaceholderViewController::newViewController();
    setScopeViewController(placeholder);
    return placeholder;
}

int TSPlaceholderScopeLoadingViewController::placeholderMode() const
{
    // Reading the mode does not create a placeholder; without one the answer is 0.
    auto *placeholder = dynamic_cast<TSPlaceholderViewController *>(scopeViewController());
    return placeholder ? placeholder->placeholderViewControllerMode() : 0;
}

void TSPlaceholderScopeLoadingViewController::setPlaceholderMode(int mode)
{
    placeholderViewController()->setPlaceholderViewControllerMode(mode);
}

void TSPlaceholderScopeLoadingViewController::setPathBarLayout(int layoutType)
{
    m_pathBarLayout = layoutType;
    if (isViewLoaded())
        installPathBar();
}

// The placeholder's view loads as it is installed, so the bar may come
// later. Nothing here can swap its sides.
void TSPlaceholderScopeLoadingViewController::installPathBar()
{
    // Dereferences the layout, so callers must have made sure that one is set.
    m_pathBarViewController = TSComparisonPathBar::makeForHost(*m_pathBarLayout, *this);
    if (!m_pathBarViewController)
        return;
    dynamic_cast<TSComparisonPathBar *>(m_pathBarViewController.data())->setCanSwap(false);
    m_containerView->setPathBarView(m_pathBarViewController->view());
}

void TSPlaceholderScopeLoadingViewController::loadView()
{
    m_containerView = TSLViewerContainerView::containerView();
    setView(m_containerView);
}

void TSPlaceholderScopeLoadingViewController::viewDidLoad()
{
    TSScopeLoadingViewController::viewDidLoad();
    if (m_pathBarLayout)
        installPathBar();
    // A placeholder installed before the view loaded was turned away by the isViewLoaded check, so
    // its view is placed now.
    updateUIForNewScopeViewController();
}

void TSPlaceholderScopeLoadingViewController::updateUIForNewScopeViewController()
{
    auto *scope = dynamic_cast<QKViewController *>(scopeViewController());
    // Asking for the scope's view comes last because it may load it; a view that already has a
    // parent stays where it is.
    if (!isViewLoaded() || !scope || scope->view()->parentWidget())
        return;
    m_containerView->setContentView(scope->view());
}

void TSPlaceholderScopeLoadingViewController::willRemoveScopeViewController(TSScopeViewControlling *controller)
{
    auto *scope = dynamic_cast<QKViewController *>(controller);
    // Leaves early so that a view is not loaded merely to be taken out.
    if (!scope || !scope->isViewLoaded())
        return;
    if (m_containerView && m_containerView->contentView() == scope->view())
        m_containerView->setContentView(nullptr);
    else
        scope->view()->setParent(nullptr);
}
