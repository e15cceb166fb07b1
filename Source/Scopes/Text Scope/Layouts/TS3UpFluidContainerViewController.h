#pragma once

#include "TSText3UpContainerViewController.h"

#include <QPointer>

class TS3UpFluidConnectionsViewController;
class TS3UpFluidSyncScrollController;

// The Fluid layout of a merge (layout tag 1): A, the merged text and B side
// by side, each flowing freely (no pane is padded), with a 50-point strip
// of connections between A and the merged text and another between the
// merged text and B, each joining every region of the pane on its left to
// the same region in the pane on its right. The strips show from the first
// presentation on and are redrawn after every presentation, rewrap, scroll,
// merge choice and theme change; the gutters get a 1-point right border
// once the merge shows. Owned by the text scope's view controller; main
// thread only.
class TS3UpFluidContainerViewController : public TSText3UpContainerViewController
{
    Q_OBJECT

public:
    using TSText3UpContainerViewController::TSText3UpContainerViewController;
    ~TS3UpFluidContainerViewController() override;

    TS3UpFluidConnectionsViewController *leftConnectionsViewController() const;
    TS3UpFluidConnectionsViewController *rightConnectionsViewController() const;
    TS3UpFluidSyncScrollController *fluidSyncScrollController() const;

    void setLayoutMarkerController(TSTextLayoutMarkerController *controller) override;

    void presentTextViewWithComparisonIndex(const QString &comparisonIndex) override;
    void presentStringForIndex(const QString &comparisonIndex, bool applyTheme) override;
    void presentViewsForDifferences() override;
    void presentDifferenceData() override;
    void presentDropPlaceholderWithComparisonIndex(const QString &comparisonIndex) override;
    void presentLoadingABPlaceholderView() override;
    void updateToolbarDisplayAsResultOfMergeChoiceChange() override;

    void removeObservations() override;

protected:
    void viewDidLoad() override;
    void themeDidChange() override;
    TSText2UpTextViewController *makeTextViewController() override;
    TSSyncScrollController *makeSyncScrollController() override;

private:
    QList<TS3UpFluidConnectionsViewController *> connectionsViewControllers() const;
    // Shown, laid out between the panes and redrawn.
    void showConnectionsViews();
    void setConnectionsNeedDisplay();
    void setGutterRightBorders(double width);

    QPointer<TS3UpFluidConnectionsViewController> m_leftConnectionsViewController;
    QPointer<TS3UpFluidConnectionsViewController> m_rightConnectionsViewController;
};
