/*
 * Shows one scope's view in a container with a path bar, and leaves room in the same row for the
 * inspector sidebar. The overrides supply the scope for a plugin descriptor, put its view into the
 * container and take it out again. A scope or path bar may be set before the view loads: the
 * setters then leave the container alone, and viewDidLoad() catches up.
 */
#include "TSViewerViewController.h"

#include "TSChangesetItem.h"
#include "TSComparisonPathBar.h"
#include "TSLViewerContainerView.h"
#include "TSScopePluginDescriptor.h"
#include "TSScopeViewControllerClassRegistry.h"
#include "TSScopeViewControlling.h"

#include <QAction>
#include <QHBoxLayout>

TSViewerViewController *
TSViewerViewController::newViewControllerWithDocumentViewController(TSDocumentViewController *documentViewController)
{
    return new TSViewerViewController(documentViewController);
}

TSViewerViewController::TSViewerViewController(TSDocumentViewController *documentViewController, QObject *parent)
    : TSInspectingScopeLoadingViewController(documentViewController, parent)
{
}

TSViewerViewController::~TSViewerViewController()
{
    // While this class's hooks still run: the scope's view and inspector content go back first.
    setScopeViewController(nullptr);
}

void TSViewerViewController::viewDidLoad()
{
    TSInspectingScopeLoadingViewController::viewDidLoad();
    m_containerView = TSLViewerContainerView::containerView();
    m_containerView->setMinimumSize(MinimumContentWidth, MinimumContentHeight);
    m_row = new QHBoxLayout(view());
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_row->addWidget(m_containerView, 1);
    // A path bar set before loading is kept; one is made only when there is none.
    if (!m_pathBarViewController)
        makePathBarViewController();
    // Tested again because making a path bar may leave the pointer null.
    if (m_pathBarViewController)
        m_containerView->setPathBarView(m_pathBarViewController->view());
    // Installs a scope that came before the view was loaded, which the earlier call had to skip.
    updateUIForNewScopeViewController();
}

void TSViewerViewController::setPathBarViewController(QKViewController *controller)
{
    // Setting the same controller again must not take it from its parent and add it back.
    if (controller == m_pathBarViewController)
        return;
    if (m_pathBarViewController)
        m_pathBarViewController->removeFromParentViewController();
    m_pathBarViewController = controller;
    if (controller)
        addChildViewController(controller);
    // Before loading, the controller is only remembered. A null controller clears the container's
    // path bar.
    if (m_containerView)
        m_containerView->setPathBarView(controller ? controller->view() : nullptr);
}

// The item's one file under the badge and name its comparisons' bars show
// for its kind of change.
void TSViewerViewController::makePathBarViewController()
{
    m_pathBarViewController = TSComparisonPathBar::makeForHost(TSComparisonPathBar::SingleItemLayout, *this);
}

TSScopeViewControlling *
TSViewerViewController::scopeViewControllerForPluginDescriptor(const TSScopePluginDescriptor &descriptor)
{
    // A scope without a viewer class gets the placeholder.
    if (descriptor.viewerViewControllerClass().isEmpty())
        return nullptr;
    const TSScopeViewControllerFactory factory
        = TSScopeViewControllerClassRegistry::classNamed(descriptor.viewerViewControllerClass());
    // A class name for which the registry has no factory ends like an empty name, with null.
    return factory ? factory(descriptor.scopeIdentifier()) : nullptr;
}

void TSViewerViewController::updateUIForNewScopeViewController()
{
    if (!isViewLoaded() || !scopeViewController())
        return;
    // The scope interface gives no view here, so the cast looks for the view controller side of
    // the same object; a scope without one is not shown.
    auto *scope = dynamic_cast<QKViewController *>(scopeViewController());
    // A view that already has a parent stays where it is, so a repeated call does not insert it
    // twice.
    if (scope && !scope->view()->parentWidget())
        m_containerView->setContentView(scope->view());
    // The inspector follows a new image scope at once; any other scope closes it.
    updatePixelInspectorForNewScope(false);
}

void TSViewerViewController::willRemoveScopeViewController(TSScopeViewControlling *controller)
{
    // Runs ahead of the early return below, so inspector content is released even for a scope
    // whose view was never loaded.
    releaseInspectorContentOfScope(controller);
    auto *scope = dynamic_cast<QKViewController *>(controller);
    if (!scope || !scope->isViewLoaded())
        return;
    // The container is emptied only if it shows this very scope; otherwise content belonging to
    // another scope would be cleared. A view placed elsewhere is just detached from its parent.
    if (m_containerView && m_containerView->contentView() == scope->view())
        m_containerView->setContentView(nullptr);
    else
        scope->view()->setParent(nullptr);
}

void TSViewerViewController::placeInspectorSidebar(QWidget *sidebar)
{
    // The sidebar stands beside the container and takes its width from it.
    if (m_row && sidebar->parentWidget() != view())
        m_row->addWidget(sidebar);
}

bool TSViewerViewController::validateMenuItem(QAction *item)
{
    // The host's answer is final when it handles the item, even if that answer is disabled.
    if (bool enabled = false; validateHostMenuItem(item, &enabled))
        return enabled;
    if (item->property("action").toByteArray() == "togglePixelInspector")
        return validatePixelInspectorMenuItem(item);
    return true;
}

bool TSViewerViewController::validateToolbarItem(QAction *item)
{
    if (item->objectName() != TSToolbarPixelInspectorItemIdentifier)
        return true;
    item->setCheckable(true);
    // Only a state of exactly 1 shows the item as checked.
    item->setChecked(pixelInspectorState() == 1);
    return shouldEnablePixelInspector();
}
