#pragma once

#include "TS3UpShadowView.h"
#include "TS3UpUnifiedMergedTextViewController.h"
#include "TS3UpUnifiedSyncScrollController.h"
#include "TS3UpUnifiedTextViewController.h"
#include "TSText1UpContainerViewController.h"
#include "TSText1UpLayoutController.h"
#include "TSText3UpLayoutController.h"
#include "TSTextAB3UnifiedContainerView.h"

// The layout a merge opens in: on the left the unified pane (A and B of
// each change one after the other), on the right the editable merged
// result under a soft shadow, the split placed so that both texts get the
// same width. It builds both panes with their placeholders, hands them the
// scope's controllers (with a layout controller per pane), puts the texts
// in, steps through changes in both panes at once, starts on the first
// conflict, and scrolls the panes together. The one-pane base's own pane
// stays hidden; it shares the change selection. Owned by the text scope's
// view controller; main thread only.
class TS3UpUnifiedContainerViewController : public TSText1UpContainerViewController
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 780;

    using TSText1UpContainerViewController::TSText1UpContainerViewController;
    ~TS3UpUnifiedContainerViewController() override;

    int mode() const override { return 3; }
    bool isUnifiedLayout() const override { return true; }
    bool isMergeLayout() const override { return true; }

    TS3UpUnifiedTextViewController *textViewControllerUnified() const { return m_textViewControllerUnified; }
    TS3UpUnifiedMergedTextViewController *textViewControllerMerged() const { return m_textViewControllerMerged; }
    TSPlaceholderViewController *placeholderViewControllerUnified() const { return m_placeholderViewControllerUnified; }
    TSPlaceholderViewController *placeholderViewControllerMerged() const { return m_placeholderViewControllerMerged; }
    TS3UpUnifiedSyncScrollController *syncScrollController() const { return m_syncScrollController; }
    TSTextAB3UnifiedContainerView *unifiedContainerView() const { return m_unifiedContainerView; }
    TS3UpShadowView *shadowView() const { return m_shadowView; }

    // The unified pane, then the merged pane.
    QList<TSTextViewController *> textViewControllers() const override;
    // The unified pane for "A", "B" and "Unified", the merged pane for "Merged".
    TSTextViewController *textViewControllerWithComparisonIndex(const QString &comparisonIndex) const override;
    VLTextView *textViewWithComparisonIndex(const QString &comparisonIndex) const override;
    QList<QKViewController *> placeholderViewControllers() const override;

    void setEditController(TSTextEditController *controller) override;
    void setLayoutMarkerController(TSTextLayoutMarkerController *controller) override;
    void setChangeSelectionController(TSArrayController *controller) override;

    // Both panes shown, the placeholders hidden; no side shows alone.
    void presentBothTextViews();
    void presentLoadingPlaceholderView() override { presentBothTextViews(); }
    void presentLoadingABPlaceholderView() override { presentBothTextViews(); }
    void presentLoadingPlaceholderWithComparisonIndex(const QString &) override { presentBothTextViews(); }
    void presentTextViewWithComparisonIndex(const QString &) override { presentBothTextViews(); }
    void presentViewsForDifferences() override { presentBothTextViews(); }
    // The unified text and the merged text, both gutters as wide as the longer needs.
    void presentDifferenceData() override;
    void applyHighlightingIfPossible() override;

    std::unique_ptr<TSTextScopeScrollStateDescriptor> currentScrollState() const override;
    void scrollComparisonIndex(const QString &comparisonIndex, QPointF point) override;
    void updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair) override;
    using TSTextABViewController::scrollToChangeSelection;
    void scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop) override;
    void resetScrollToZero() override;
    bool syncScrollEnabled() const override;
    void setSyncScrollEnabled(bool enabled) override;
    bool automaticChangeSelectionEnabled() const override;
    void setAutomaticChangeSelectionEnabled(bool enabled) override;

    void removeObservations() override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    TSText1UpTextViewController *makeTextViewController() override;

private:
    QVariantMap scopeDefaultsOfScope() const;

    QPointer<TS3UpUnifiedTextViewController> m_textViewControllerUnified;
    QPointer<TS3UpUnifiedMergedTextViewController> m_textViewControllerMerged;
    QPointer<TSPlaceholderViewController> m_placeholderViewControllerUnified;
    QPointer<TSPlaceholderViewController> m_placeholderViewControllerMerged;
    QPointer<TS3UpUnifiedSyncScrollController> m_syncScrollController;
    QPointer<TSTextAB3UnifiedContainerView> m_unifiedContainerView;
    QPointer<TS3UpShadowView> m_shadowView;
    QPointer<TSText1UpLayoutController> m_unifiedLayoutController;
    QPointer<TSText3UpLayoutController> m_mergedLayoutController;
};
