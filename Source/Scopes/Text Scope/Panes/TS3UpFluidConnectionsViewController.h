#pragma once

#include "TS3UpFluidConnectionsViewDatasource.h"
#include "TS3UpFluidConnectionsViewDelegate.h"
#include "TSFluidConnectionsViewController.h"

#include <QPointer>

class TS3UpFluidConnectionsView;
class TSText3UpLayoutController;

// The controller of one strip of the Fluid merge: the merge data source and
// delegate of its connections view, with the side-by-side strip's theme,
// panes and search overlay. The left strip joins A (its pane A) to the
// merged text (its pane B), the right strip the merged text to B. It lists
// the regions in view in any pane, places their blocks from the layout's
// geometry, colours every connection of a region as the outer pane's gutter
// colours it (A's for the left strip, B's for the right one), so that a
// merge choice recolours both strips, and asks for a curve from the blocks'
// middles where a change stands in a word-compared region or beside another
// change. Owned by the Fluid merge container; main thread only.
class TS3UpFluidConnectionsViewController : public TSFluidConnectionsViewController,
                                            public TS3UpFluidConnectionsViewDatasource,
                                            public TS3UpFluidConnectionsViewDelegate
{
    Q_OBJECT

public:
    using TSFluidConnectionsViewController::TSFluidConnectionsViewController;
    ~TS3UpFluidConnectionsViewController() override;

    TS3UpFluidConnectionsView *mergeConnectionsView();

    bool isLeftConnectionsView() const override { return m_isLeftConnectionsView; }
    void setIsLeftConnectionsView(bool left) { m_isLeftConnectionsView = left; }
    TSText3UpLayoutController *mergeLayoutController() const { return m_mergeLayoutController; }
    void setMergeLayoutController(TSText3UpLayoutController *controller);
    // The one of the two panes that shows the side; null for another side.
    TSText2UpTextViewController *paneWithComparisonIndex(const QString &comparisonIndex) const;

    // Whether the curve of the change whose pair stands at the index joins
    // the blocks' middles: yes unless both neighbours are unchanged text. The
    // text's start and end count as unchanged text.
    static bool changeNeighboursCallForCentring(const TSTextLayoutMarkerPairList &pairs, qsizetype index);

    // TS3UpFluidConnectionsViewDatasource
    QList<TSTextLayoutMarkerTriplet::Pointer>
    visibleInequalityLayoutMarkerTripletsForConnectionsView(TS3UpFluidConnectionsView *view) override;
    VLTextView *textViewAForConnectionsView(TS3UpFluidConnectionsView *view) override;
    VLTextView *textViewBForConnectionsView(TS3UpFluidConnectionsView *view) override;
    // TS3UpFluidConnectionsViewDelegate
    QRectF connectionsViewLineFragmentUnionRectForLayoutMarker(TS3UpFluidConnectionsView *view,
                                                               const TSTextLayoutMarker::Pointer &marker) override;
    QColor connectionsViewConnectionColorForLayoutMarkerTriplet(TS3UpFluidConnectionsView *view,
                                                                const TSTextLayoutMarkerTriplet &triplet) override;
    bool
    connectionsViewShouldCenterConnectionPointForLayoutMarkerTriplet(TS3UpFluidConnectionsView *view,
                                                                     const TSTextLayoutMarkerTriplet &triplet) override;

    void removeObservations() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    bool m_isLeftConnectionsView = false;
    QPointer<TSText3UpLayoutController> m_mergeLayoutController;
};
