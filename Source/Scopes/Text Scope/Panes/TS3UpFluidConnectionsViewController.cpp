/*
 * Supplies the connections view between two panes of the merge with its regions, their rects,
 * colours and connection points. viewDidLoad() registers this object as the view's merge
 * datasource and delegate, and removeObservations() or the destructor takes it out again. Regions
 * and rects come from the merge layout controller, so nothing is connected until
 * setMergeLayoutController() has been given one. Colours come from the outer pane's markers, and
 * the choice of connection point from the marker pairs.
 */
#include "TS3UpFluidConnectionsViewController.h"

// The pane headers read the text view through weak pointers: it must be complete first.
#include "VLTextView.h"

#include "TS3UpFluidConnectionsView.h"
#include "TS3UpPaneColours.h"
#include "TSText2UpTextViewController.h"
#include "TSText3UpLayoutController.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTheme.h"

#include <algorithm>

TS3UpFluidConnectionsViewController::~TS3UpFluidConnectionsViewController()
{
    // The view is asked for only if it was loaded, so that tearing down does not create one.
    // Clearing both pointers keeps a view that lives longer from calling a deleted controller.
    if (TS3UpFluidConnectionsView *view
        = isViewLoaded() ? qobject_cast<TS3UpFluidConnectionsView *>(this->view()) : nullptr) {
        view->setMergeDatasource(nullptr);
        view->setMergeDelegate(nullptr);
    }
}

void TS3UpFluidConnectionsViewController::loadView()
{
    setView(new TS3UpFluidConnectionsView);
}

TS3UpFluidConnectionsView *TS3UpFluidConnectionsViewController::mergeConnectionsView()
{
    return qobject_cast<TS3UpFluidConnectionsView *>(view());
}

void TS3UpFluidConnectionsViewController::viewDidLoad()
{
    TSFluidConnectionsViewController::viewDidLoad();
    mergeConnectionsView()->setMergeDatasource(this);
    mergeConnectionsView()->setMergeDelegate(this);
}

// May run before the destructor or without a loaded view; clearing the pointers twice does no
// harm.
void TS3UpFluidConnectionsViewController::removeObservations()
{
    if (TS3UpFluidConnectionsView *view = isViewLoaded() ? mergeConnectionsView() : nullptr) {
        view->setMergeDatasource(nullptr);
        view->setMergeDelegate(nullptr);
    }
    TSFluidConnectionsViewController::removeObservations();
}

// Null is allowed: the view then gets no triplets and empty rects.
void TS3UpFluidConnectionsViewController::setMergeLayoutController(TSText3UpLayoutController *controller)
{
    m_mergeLayoutController = controller;
}

// Searches only the two panes this view connects, either of which may be unset; an index belonging
// to neither gives null.
TSText2UpTextViewController *
TS3UpFluidConnectionsViewController::paneWithComparisonIndex(const QString &comparisonIndex) const
{
    for (TSText2UpTextViewController *pane : {textViewControllerA(), textViewControllerB()})
        if (pane && pane->comparisonIndex() == comparisonIndex)
            return pane;
    return nullptr;
}

QList<TSTextLayoutMarkerTriplet::Pointer>
TS3UpFluidConnectionsViewController::visibleInequalityLayoutMarkerTripletsForConnectionsView(
    TS3UpFluidConnectionsView *)
{
    return m_mergeLayoutController
        ? m_mergeLayoutController->visibleLayoutMarkerTripletsWithType(TSTextLayoutMarkerTypeChange, true)
        : QList<TSTextLayoutMarkerTriplet::Pointer>();
}

VLTextView *TS3UpFluidConnectionsViewController::textViewAForConnectionsView(TS3UpFluidConnectionsView *)
{
    return textViewControllerA() ? textViewControllerA()->textView() : nullptr;
}

VLTextView *TS3UpFluidConnectionsViewController::textViewBForConnectionsView(TS3UpFluidConnectionsView *)
{
    return textViewControllerB() ? textViewControllerB()->textView() : nullptr;
}

QRectF TS3UpFluidConnectionsViewController::connectionsViewLineFragmentUnionRectForLayoutMarker(
    TS3UpFluidConnectionsView *, const TSTextLayoutMarker::Pointer &marker)
{
    if (!m_mergeLayoutController || !marker)
        return {};
    // The selector is a pointer to a member function of the marker: the layout controller picks
    // which of the marker's ranges is measured, and the call on the marker fetches it.
    return m_mergeLayoutController->lineFragmentRectUnionForRange(
        (*marker.*m_mergeLayoutController->layoutMarkerRangeSelector())(), marker);
}

QColor TS3UpFluidConnectionsViewController::connectionsViewConnectionColorForLayoutMarkerTriplet(
    TS3UpFluidConnectionsView *, const TSTextLayoutMarkerTriplet &triplet)
{
    // The outer pane is A for the left connections view and B for the other, so the merged pane's
    // marker does not set the colour. A missing marker, pane or theme gives an invalid colour.
    const TSTextLayoutMarker::Pointer outer = m_isLeftConnectionsView ? triplet.markerA() : triplet.markerB();
    const TSText2UpTextViewController *pane = outer ? paneWithComparisonIndex(outer->comparisonIndex()) : nullptr;
    if (!pane)
        return {};
    // The gutter's member of the region: conflict state, selection and merge choice decide it.
    const TSTextLayoutMarkerTheme *member = TS3UpPaneColours::regionTheme(*pane, *outer, true);
    return member ? member->borderColor : QColor();
}

// True when at least one neighbour of the pair is something other than an equality; the ends of
// the list count as equal. For equality, change, equality, index 1 gives false. For change,
// change, equality, index 0 gives true, because the pair after it is a change. A lone pair gives
// false, and so does an index outside the list.
bool TS3UpFluidConnectionsViewController::changeNeighboursCallForCentring(const TSTextLayoutMarkerPairList &pairs,
                                                                          qsizetype index)
{
    if (index < 0 || index >= pairs.size())
        return false;
    const bool equalBefore = index == 0 || pairs.at(index - 1)->type() == TSTextLayoutMarkerTypeEquality;
    const bool equalAfter = index + 1 == pairs.size() || pairs.at(index + 1)->type() == TSTextLayoutMarkerTypeEquality;
    return !(equalBefore && equalAfter);
}

// The pair of the triplet's A marker decides. Inside a word diff region a pair that is no change
// is centred at once; a change, in such a region or not, depends on its neighbours; anything else
// is not centred.
bool TS3UpFluidConnectionsViewController::connectionsViewShouldCenterConnectionPointForLayoutMarkerTriplet(
    TS3UpFluidConnectionsView *, const TSTextLayoutMarkerTriplet &triplet)
{
    const TSTextLayoutMarker::Pointer markerA = triplet.markerA();
    const auto pair = markerA ? TSTextLayoutMarkerPair::ofMarker(*markerA) : nullptr;
    if (!pair)
        return false;
    const TSTextLayoutMarker::Pointer pairMarkerA = pair->markerA();
    const bool change = pairMarkerA && TSTextLayoutMarkerIsChange(*pairMarkerA);
    if (pair->isInWordDiffRegion() && !change)
        return true;
    if (!change || !layoutMarkerController())
        return false;
    const TSTextLayoutMarkerPairList &pairs = layoutMarkerController()->layoutMarkerPairs();
    // The pair is found by identity, not by equal content, since its position is what gives the
    // neighbours. A pair that is not in the current list is not centred.
    const auto found = std::ranges::find_if(pairs, [&pair](const auto &p) { return p.get() == pair.get(); });
    return found != pairs.end() && changeNeighboursCallForCentring(pairs, found - pairs.begin());
}
