#pragma once

#include "TSText2UpContainerViewController.h"

#include <QPointer>

class TSFluidConnectionsViewController;
class TSFluidSyncScrollController;

// The Fluid layout (layout tag 1): texts A and B side by side, each flowing
// freely (a change of three lines facing one takes three lines on one side
// and one on the other), with the connections view in a 50-point strip
// between them tying each change of A to its counterpart in B. The strip is
// shown from the first presentation on and redrawn after every presentation,
// folding, merge choice and theme change; the panes scroll together through
// the change under their probe band. Owned by the text scope's view
// controller; main thread only.
class TSFluidContainerViewController : public TSText2UpContainerViewController
{
    Q_OBJECT

public:
    using TSText2UpContainerViewController::TSText2UpContainerViewController;
    ~TSFluidContainerViewController() override;

    TSFluidConnectionsViewController *connectionsViewController() const;
    TSFluidSyncScrollController *fluidSyncScrollController() const;

    void setLayoutMarkerController(TSTextLayoutMarkerController *controller) override;

    void presentTextViewWithComparisonIndex(const QString &comparisonIndex) override;
    void presentViewsForDifferences() override;
    void presentDifferenceData() override;
    void presentDropPlaceholderWithComparisonIndex(const QString &comparisonIndex) override;
    void presentLoadingABPlaceholderView() override;
    void updateToolbarDisplayAsResultOfMergeChoiceChange() override;
    void updateFoldingWithAnchorLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &anchor) override;

    void removeObservations() override;

protected:
    void viewDidLoad() override;
    void themeDidChange() override;
    TSText2UpTextViewController *makeTextViewController() override;
    TSSyncScrollController *makeSyncScrollController() override;

private:
    // Shown, laid out between the panes and redrawn.
    void showConnectionsView();
    void setConnectionsNeedDisplay();

    QPointer<TSFluidConnectionsViewController> m_connectionsViewController;
};
