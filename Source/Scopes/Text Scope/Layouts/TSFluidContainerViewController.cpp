/*
 * Adds a connections strip to the two-pane base and keeps it in step with the panes. The strip's
 * controller is made once the base has loaded its views, and it holds its own references to the
 * panes, the markers and the layout controller, so a change of markers must go through
 * setLayoutMarkerController() here. The presentation overrides let the base work first and then
 * call showConnectionsView(), while folding and merge choices end in a redraw alone.
 * removeObservations() unhooks the strip before the base tears down its part.
 */
#include "TSFluidContainerViewController.h"

#include "TSFluidConnectionsViewController.h"
#include "TSFluidSyncScrollController.h"
#include "TSFluidTextViewController.h"
#include "TSTextABContainerView.h"
#include "TSTextABOverlayViewController.h"
#include "TSTextLayoutSearch.h"

TSFluidContainerViewController::~TSFluidContainerViewController() = default;

TSFluidConnectionsViewController *TSFluidContainerViewController::connectionsViewController() const
{
    return m_connectionsViewController;
}

TSFluidSyncScrollController *TSFluidContainerViewController::fluidSyncScrollController() const
{
    // Unchecked cast, valid because makeSyncScrollController() below makes this type;
    // removeObservations() still allows for null.
    return static_cast<TSFluidSyncScrollController *>(syncScrollController());
}

TSText2UpTextViewController *TSFluidContainerViewController::makeTextViewController()
{
    return new TSFluidTextViewController(this);
}

TSSyncScrollController *TSFluidContainerViewController::makeSyncScrollController()
{
    return new TSFluidSyncScrollController(this);
}

void TSFluidContainerViewController::viewDidLoad()
{
    // The base must run first: the lines below use its panes, container, overlay and sync scroll
    // controller without testing them.
    TSText2UpContainerViewController::viewDidLoad();
    m_connectionsViewController = new TSFluidConnectionsViewController(this);
    addChildViewController(m_connectionsViewController);
    // The downcast holds because both panes come from makeTextViewController() above.
    for (TSText2UpTextViewController *pane : {textViewControllerA(), textViewControllerB()})
        static_cast<TSFluidTextViewController *>(pane)->setConnectionsViewController(m_connectionsViewController);
    m_connectionsViewController->setTextViewControllerA(textViewControllerA());
    m_connectionsViewController->setTextViewControllerB(textViewControllerB());
    // Markers and layout controller may change later; setLayoutMarkerController() then replaces
    // both in the strip.
    m_connectionsViewController->setLayoutMarkerController(layoutMarkerController());
    m_connectionsViewController->setTextLayoutController(textLayoutController());
    m_connectionsViewController->setTheme(textViewControllerA()->theme());
    fluidSyncScrollController()->setConnectionsViewController(m_connectionsViewController);
    QWidget *connections = m_connectionsViewController->view();
    // Stays hidden until a presentation calls showConnectionsView().
    connections->hide();
    containerView()->setConnectionView(connections);
    // The base raised the overlay before the strip joined the container, so it is raised once more
    // to stay on top.
    overlayViewController()->view()->raise();
    // The strip marks the matches between the panes while the panes show results.
    connect(textSearch(), &TSTextLayoutSearch::searchResultsShown, m_connectionsViewController,
            &TSFluidConnectionsViewController::showSearchResultsOverlay);
    connect(textSearch(), &TSTextLayoutSearch::searchResultsHidden, m_connectionsViewController,
            &TSFluidConnectionsViewController::hideSearchResultsOverlay);
}

void TSFluidContainerViewController::removeObservations()
{
    // The scroll controller lets go of the strip before the strip and then the base drop their
    // observations, so scrolling no longer reaches a strip that is being taken down.
    if (TSFluidSyncScrollController *sync = fluidSyncScrollController())
        sync->setConnectionsViewController(nullptr);
    if (m_connectionsViewController)
        m_connectionsViewController->removeObservations();
    TSText2UpContainerViewController::removeObservations();
}

void TSFluidContainerViewController::setLayoutMarkerController(TSTextLayoutMarkerController *controller)
{
    // Setting the same controller again changes nothing, so the layout controller is not rebuilt.
    if (controller == layoutMarkerController())
        return;
    // Loads the view if need be, because viewDidLoad() creates the strip's controller that the
    // next line uses.
    view();
    // Detached before the base replaces the markers and the layout controller, so that the strip
    // holds neither of the old ones during the swap.
    m_connectionsViewController->setLayoutMarkerController(nullptr);
    m_connectionsViewController->setTextLayoutController(nullptr);
    TSText2UpContainerViewController::setLayoutMarkerController(controller);
    m_connectionsViewController->setLayoutMarkerController(controller);
    // Read again after the base call, so that the strip gets the layout controller that belongs to
    // the new markers.
    m_connectionsViewController->setTextLayoutController(textLayoutController());
}

void TSFluidContainerViewController::themeDidChange()
{
    TSText2UpContainerViewController::themeDidChange();
    // A theme change can come before the view is loaded; it is skipped here then, and
    // viewDidLoad() takes the theme from pane A.
    if (m_connectionsViewController && textViewControllerA())
        m_connectionsViewController->setTheme(textViewControllerA()->theme());
}

void TSFluidContainerViewController::setConnectionsNeedDisplay()
{
    // The isViewLoaded() test keeps a mere redraw request from loading the view.
    if (m_connectionsViewController && m_connectionsViewController->isViewLoaded())
        m_connectionsViewController->view()->update();
}

void TSFluidContainerViewController::showConnectionsView()
{
    if (!m_connectionsViewController)
        return;
    m_connectionsViewController->view()->show();
    // Laid out before the redraw is requested, so that the strip is painted at its new place and
    // size.
    containerView()->layoutSubviews();
    setConnectionsNeedDisplay();
}

void TSFluidContainerViewController::presentTextViewWithComparisonIndex(const QString &comparisonIndex)
{
    TSText2UpContainerViewController::presentTextViewWithComparisonIndex(comparisonIndex);
    showConnectionsView();
}

void TSFluidContainerViewController::presentViewsForDifferences()
{
    // The base calls the virtual presentTextViewWithComparisonIndex() for each side, which arrives
    // in the override above; with both panes present, showConnectionsView() therefore runs three
    // times: for A, for B and once more below.
    TSText2UpContainerViewController::presentViewsForDifferences();
    showConnectionsView();
}

void TSFluidContainerViewController::presentDifferenceData()
{
    TSText2UpContainerViewController::presentDifferenceData();
    showConnectionsView();
}

void TSFluidContainerViewController::presentDropPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    TSText2UpContainerViewController::presentDropPlaceholderWithComparisonIndex(comparisonIndex);
    showConnectionsView();
}

void TSFluidContainerViewController::presentLoadingABPlaceholderView()
{
    TSText2UpContainerViewController::presentLoadingABPlaceholderView();
    showConnectionsView();
}

void TSFluidContainerViewController::updateToolbarDisplayAsResultOfMergeChoiceChange()
{
    TSText2UpContainerViewController::updateToolbarDisplayAsResultOfMergeChoiceChange();
    // Asks for a redraw without showing or laying out the strip, so a strip that is still hidden
    // stays hidden.
    setConnectionsNeedDisplay();
}

void TSFluidContainerViewController::updateFoldingWithAnchorLayoutMarkerPair(
    const TSTextLayoutMarkerPair::Pointer &anchor)
{
    TSText2UpContainerViewController::updateFoldingWithAnchorLayoutMarkerPair(anchor);
    setConnectionsNeedDisplay();
}
