#pragma once

#include "TS3UpShadowView.h"
#include "TSText3UpLayoutController.h"
#include "TSTextAB3ContainerView.h"
#include "TSTextLayoutSyntaxColours.h"
#include "TSTextPaneContainerViewController.h"

// The base of the three-pane merge layouts: A on the left, the editable
// merged result in the middle under a soft shadow, B on the right, in equal
// columns at least 780 points wide. It lays the panes and their placeholders
// in its three-pane view; shows each side's text or placeholder and then the
// merge (every gutter as wide as the longest text needs, only B with a
// vertical scroller, the merged pane focused); and scrolls every pane to the
// selected change (a merge opens at its first conflict, resolved or not).
// Owned by the text scope's view controller; main thread only.
class TSText3UpContainerViewController : public TSTextPaneContainerViewController
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 780;

    using TSTextPaneContainerViewController::TSTextPaneContainerViewController;
    ~TSText3UpContainerViewController() override;

    int mode() const override { return 3; }
    bool isMergeLayout() const override { return true; }
    // A, merged, B.
    std::span<const VLSide> paneSides() const override;

    TSText2UpTextViewController *textViewControllerMerged() const { return textViewControllerOfSide(VLSideMerged); }
    TSText3UpLayoutController *textLayoutController() const;
    TSTextAB3ContainerView *threePaneContainerView() const { return m_threePaneContainerView; }
    TS3UpShadowView *shadowView() const { return m_shadowView; }

    void presentStringForIndex(const QString &comparisonIndex, bool applyTheme) override;
    void presentViewsForDifferences() override;
    void presentDifferenceData() override;
    void applyHighlightingIfPossible() override;

    using TSTextABViewController::scrollToChangeSelection;
    // A, merged and B each scroll to their marker of the pair.
    void scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop) override;

    void removeObservations() override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TSText3UpLayoutController *makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController) override;
    void paneWasPresented(TSText2UpTextViewController *pane) override;

private:
    void updateTextViewController(TSText2UpTextViewController *pane, const QString &string);

    QPointer<TSTextAB3ContainerView> m_threePaneContainerView;
    QPointer<TS3UpShadowView> m_shadowView;
    TSTextLayoutSyntaxColours m_syntaxColours{*this};
};
