/*
 * Puts two strips of connections into a three-pane merge and keeps them in step with the panes.
 * viewDidLoad() lets the base build the panes, then creates the strips and ties each to its two
 * neighbouring panes, the sync scroll controller and the text search. The present methods run the
 * base step first and then show the strips, set gutter borders, or both. Changes of marker
 * controller, theme and merge choice reach the strips through connectionsViewControllers(), which
 * leaves out a strip that does not exist.
 */
#include "TS3UpFluidContainerViewController.h"

#include "TS3UpFluidConnectionsViewController.h"
#include "TS3UpFluidSyncScrollController.h"
#include "TS3UpFluidTextViewController.h"
#include "TSTextLayoutSearch.h"
#include "VLComparisonIndex.h"

TS3UpFluidContainerViewController::~TS3UpFluidContainerViewController() = default;

TS3UpFluidConnectionsViewController *TS3UpFluidContainerViewController::leftConnectionsViewController() const
{
    return m_leftConnectionsViewController;
}

TS3UpFluidConnectionsViewController *TS3UpFluidContainerViewController::rightConnectionsViewController() const
{
    return m_rightConnectionsViewController;
}

TS3UpFluidSyncScrollController *TS3UpFluidContainerViewController::fluidSyncScrollController() const
{
    // The base hands this controller out by its general type. The cast gives null for a null
    // pointer or another type, which is why callers test the result before using it.
    return qobject_cast<TS3UpFluidSyncScrollController *>(syncScrollController());
}

QList<TS3UpFluidConnectionsViewController *> TS3UpFluidContainerViewController::connectionsViewControllers() const
{
    QList<TS3UpFluidConnectionsViewController *> controllers;
    // The fields are QPointers, which turn null when their object is destroyed, so the list holds
    // two strips, one or none, the left one first. Callers can therefore loop over it before
    // viewDidLoad() or during teardown without null tests of their own.
    for (TS3UpFluidConnectionsViewController *controller :
         {m_leftConnectionsViewController.data(), m_rightConnectionsViewController.data()})
        if (controller)
            controllers << controller;
    return controllers;
}

TSText2UpTextViewController *TS3UpFluidContainerViewController::makeTextViewController()
{
    // viewDidLoad() casts the panes to this type with an unchecked static_cast, so a class
    // returned here must derive from it.
    return new TS3UpFluidTextViewController(this);
}

TSSyncScrollController *TS3UpFluidContainerViewController::makeSyncScrollController()
{
    return new TS3UpFluidSyncScrollController(this);
}

void TS3UpFluidContainerViewController::viewDidLoad()
{
    // The base call comes first because the panes, the layout controller, the shadow view and the
    // sync scroll controller are all read below.
    TSText3UpContainerViewController::viewDidLoad();
    m_leftConnectionsViewController = new TS3UpFluidConnectionsViewController(this);
    m_leftConnectionsViewController->setIsLeftConnectionsView(true);
    addChildViewController(m_leftConnectionsViewController);
    m_rightConnectionsViewController = new TS3UpFluidConnectionsViewController(this);
    addChildViewController(m_rightConnectionsViewController);

    auto *paneA = static_cast<TS3UpFluidTextViewController *>(textViewControllerA());
    auto *paneMerged = static_cast<TS3UpFluidTextViewController *>(textViewControllerMerged());
    auto *paneB = static_cast<TS3UpFluidTextViewController *>(textViewControllerB());
    // To a strip, A and B mean the panes on its left and right, not the sides of the merge. The
    // left strip has pane A as its A and the merged pane as its B; the right strip has the merged
    // pane as its A. The merged pane is therefore the one tied to two strips.
    paneA->setRightConnectionsViewController(m_leftConnectionsViewController);
    paneMerged->setLeftConnectionsViewController(m_leftConnectionsViewController);
    paneMerged->setRightConnectionsViewController(m_rightConnectionsViewController);
    paneB->setLeftConnectionsViewController(m_rightConnectionsViewController);
    m_leftConnectionsViewController->setTextViewControllerA(paneA);
    m_leftConnectionsViewController->setTextViewControllerB(paneMerged);
    m_rightConnectionsViewController->setTextViewControllerA(paneMerged);
    m_rightConnectionsViewController->setTextViewControllerB(paneB);
    for (TS3UpFluidConnectionsViewController *connections : connectionsViewControllers()) {
        connections->setLayoutMarkerController(layoutMarkerController());
        connections->setMergeLayoutController(textLayoutController());
        connections->setTheme(paneA->theme());
    }
    if (TS3UpFluidSyncScrollController *sync = fluidSyncScrollController()) {
        sync->setLeftConnectionsViewController(m_leftConnectionsViewController);
        sync->setRightConnectionsViewController(m_rightConnectionsViewController);
        sync->setContainerShadowView(shadowView());
    }

    QWidget *left = m_leftConnectionsViewController->view();
    QWidget *right = m_rightConnectionsViewController->view();
    left->hide();
    right->hide();
    threePaneContainerView()->setConnectionsViewA(left);
    threePaneContainerView()->setConnectionsViewB(right);
    // Above the merged pane (and its shadow), the right strip above the left one.
    left->raise();
    right->raise();
    // The strips mark the matches between the panes while the panes show results.
    for (TS3UpFluidConnectionsViewController *strip : connectionsViewControllers()) {
        // The strip is the receiver, so Qt drops both connections by itself when the strip is
        // destroyed.
        connect(textSearch(), &TSTextLayoutSearch::searchResultsShown, strip,
                &TSFluidConnectionsViewController::showSearchResultsOverlay);
        connect(textSearch(), &TSTextLayoutSearch::searchResultsHidden, strip,
                &TSFluidConnectionsViewController::hideSearchResultsOverlay);
    }
}

void TS3UpFluidContainerViewController::removeObservations()
{
    // The sync scroll controller lets go of the strips before they stop observing, so it no longer
    // reaches them while the rest is torn down.
    if (TS3UpFluidSyncScrollController *sync = fluidSyncScrollController()) {
        sync->setLeftConnectionsViewController(nullptr);
        sync->setRightConnectionsViewController(nullptr);
    }
    for (TS3UpFluidConnectionsViewController *connections : connectionsViewControllers())
        connections->removeObservations();
    TSText3UpContainerViewController::removeObservations();
}

void TS3UpFluidContainerViewController::setLayoutMarkerController(TSTextLayoutMarkerController *controller)
{
    if (controller == layoutMarkerController())
        return;
    // Called for its effect: loading the view runs viewDidLoad(), which creates the strips that
    // both loops below go through.
    view();
    for (TS3UpFluidConnectionsViewController *connections : connectionsViewControllers()) {
        // The strips drop both controllers before the base switches over, so they hold no old
        // pointer during the change. textLayoutController() is read again after the base call,
        // because that call can replace it.
        connections->setLayoutMarkerController(nullptr);
        connections->setMergeLayoutController(nullptr);
    }
    TSText3UpContainerViewController::setLayoutMarkerController(controller);
    for (TS3UpFluidConnectionsViewController *connections : connectionsViewControllers()) {
        connections->setLayoutMarkerController(controller);
        connections->setMergeLayoutController(textLayoutController());
    }
}

void TS3UpFluidContainerViewController::themeDidChange()
{
    // The base goes first so that pane A already has the new theme when it is copied to the
    // strips. Without a pane A there is nothing to copy yet; viewDidLoad() passes the theme on
    // when it builds the strips.
    TSText3UpContainerViewController::themeDidChange();
    if (!textViewControllerA())
        return;
    for (TS3UpFluidConnectionsViewController *connections : connectionsViewControllers())
        connections->setTheme(textViewControllerA()->theme());
}

void TS3UpFluidContainerViewController::setConnectionsNeedDisplay()
{
    // The isViewLoaded() test keeps a mere redraw request from loading a strip's view. update()
    // only schedules a paint, and Qt merges repeated requests, so frequent calls cost little.
    for (TS3UpFluidConnectionsViewController *connections : connectionsViewControllers())
        if (connections->isViewLoaded())
            connections->view()->update();
}

void TS3UpFluidContainerViewController::showConnectionsViews()
{
    // Showing a strip that is already visible changes nothing, so each presentation can call this.
    // The layout runs before the redraw is requested, so the strips are painted at their new
    // place.
    for (TS3UpFluidConnectionsViewController *connections : connectionsViewControllers())
        connections->view()->show();
    threePaneContainerView()->layoutSubviews();
    setConnectionsNeedDisplay();
}

void TS3UpFluidContainerViewController::setGutterRightBorders(double width)
{
    for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexMergedKey, VLComparisonIndexBKey})
        if (TSText2UpTextViewController *pane = textViewControllerForSide(side))
            pane->setGutterRightBorderWidth(width);
}

void TS3UpFluidContainerViewController::presentTextViewWithComparisonIndex(const QString &comparisonIndex)
{
    TSText3UpContainerViewController::presentTextViewWithComparisonIndex(comparisonIndex);
    showConnectionsViews();
    // Only the presented side is changed here. If all three borders are 1 and A is presented, this
    // line sets A to 0 and leaves the merged pane and B alone; presentStringForIndex() sets a side
    // back to 1.
    if (TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex))
        pane->setGutterRightBorderWidth(0);
}

void TS3UpFluidContainerViewController::presentStringForIndex(const QString &comparisonIndex, bool applyTheme)
{
    TSText3UpContainerViewController::presentStringForIndex(comparisonIndex, applyTheme);
    if (TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex))
        pane->setGutterRightBorderWidth(1);
}

void TS3UpFluidContainerViewController::presentViewsForDifferences()
{
    TSText3UpContainerViewController::presentViewsForDifferences();
    showConnectionsViews();
}

void TS3UpFluidContainerViewController::presentDifferenceData()
{
    TSText3UpContainerViewController::presentDifferenceData();
    // The borders are set for all three sides at once here, while the loading placeholder below
    // sets the same three to 0.
    showConnectionsViews();
    setGutterRightBorders(1);
}

void TS3UpFluidContainerViewController::presentDropPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    TSText3UpContainerViewController::presentDropPlaceholderWithComparisonIndex(comparisonIndex);
    showConnectionsViews();
}

void TS3UpFluidContainerViewController::presentLoadingABPlaceholderView()
{
    TSText3UpContainerViewController::presentLoadingABPlaceholderView();
    showConnectionsViews();
    setGutterRightBorders(0);
}

void TS3UpFluidContainerViewController::updateToolbarDisplayAsResultOfMergeChoiceChange()
{
    TSText3UpContainerViewController::updateToolbarDisplayAsResultOfMergeChoiceChange();
    // The connections' colours follow the merge choices.
    setConnectionsNeedDisplay();
}
