#pragma once

#include "TSFluidConnectionsViewDatasource.h"
#include "TSFluidConnectionsViewDelegate.h"
#include "TSTextScopeTheme.h"
#include "TSViewController.h"

#include <QPointer>

#include <memory>

class TSFluidConnectionsView;
class TSText2UpLayoutController;
class TSTextLayoutMarkerController;
class TSText2UpTextViewController;

// The controller of the strip between the Fluid layout's panes: the data
// source and delegate of its connections view. It lists the changes in view
// in either pane, places their blocks from the layout's geometry, colours
// each connection as the gutter colours the change, and asks for a curve
// from the blocks' middles where a change stands in a word-compared region
// or beside another change. Over the strip lies an empty overlay view, shown
// while either pane shows search results. The theme arrives through
// setTheme(). Owned by the Fluid container; main thread only.
class TSFluidConnectionsViewController : public TSViewController,
                                         public TSFluidConnectionsViewDatasource,
                                         public TSFluidConnectionsViewDelegate
{
    Q_OBJECT

public:
    using TSViewController::TSViewController;
    ~TSFluidConnectionsViewController() override;

    TSFluidConnectionsView *connectionsView();
    QWidget *searchResultsView() const { return m_searchResultsView; }

    TSTextLayoutMarkerController *layoutMarkerController() const;
    void setLayoutMarkerController(TSTextLayoutMarkerController *controller);
    TSText2UpLayoutController *textLayoutController() const;
    void setTextLayoutController(TSText2UpLayoutController *controller);
    TSText2UpTextViewController *textViewControllerA() const;
    void setTextViewControllerA(TSText2UpTextViewController *controller);
    TSText2UpTextViewController *textViewControllerB() const;
    void setTextViewControllerB(TSText2UpTextViewController *controller);
    // The pane of "A"; the pane of B for any other index.
    TSText2UpTextViewController *textViewControllerWithComparisonIndex(const QString &comparisonIndex) const;

    // The shown theme (the default theme until one is set); setting one recolours the strip.
    std::shared_ptr<const TSTextScopeTheme> theme() const;
    void setTheme(std::shared_ptr<const TSTextScopeTheme> theme);

    void showSearchResultsOverlay();
    void hideSearchResultsOverlay();

    // TSFluidConnectionsViewDatasource
    TSTextLayoutMarkerPairList
    visibleInequalityLayoutMarkerPairsForConnectionsView(TSFluidConnectionsView *view) override;
    VLTextView *textViewAForConnectionsView(TSFluidConnectionsView *view) override;
    VLTextView *textViewBForConnectionsView(TSFluidConnectionsView *view) override;
    // TSFluidConnectionsViewDelegate
    QRectF connectionsViewLineFragmentUnionRectForLayoutMarker(TSFluidConnectionsView *view,
                                                               const TSTextLayoutMarker::Pointer &marker) override;
    // The border colour of the marker of A, or of B when A's is an empty one-sided marker.
    QColor connectionsViewConnectionColorForLayoutMarkerPair(TSFluidConnectionsView *view,
                                                             const TSTextLayoutMarkerPair &pair) override;
    bool connectionsViewShouldCenterConnectionPointForLayoutMarkerPair(TSFluidConnectionsView *view,
                                                                       const TSTextLayoutMarkerPair &pair) override;

    void removeObservations() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void applyTheme();

    QPointer<TSTextLayoutMarkerController> m_layoutMarkerController;
    QPointer<TSText2UpLayoutController> m_textLayoutController;
    QPointer<TSText2UpTextViewController> m_textViewControllerA;
    QPointer<TSText2UpTextViewController> m_textViewControllerB;
    QPointer<QWidget> m_searchResultsView;
    std::shared_ptr<const TSTextScopeTheme> m_theme;
};
