#pragma once

#include "TS3UpShadowView.h"
#include "TSLiveResizeScrollInfo.h"
#include "TSPlaceholderViewController.h"
#include "TSSyncScrollController.h"
#include "TSText2UpTextViewController.h"
#include "TSText3UpLayoutController.h"
#include "TSTextAB3ContainerView.h"
#include "TSTextABViewController.h"

#include <optional>

// The base of the three-pane merge layouts: A on the left, the editable
// merged result in the middle under a soft shadow, B on the right, in equal
// columns at least 780 points wide. It builds the panes (each with the two
// others as siblings), their placeholders and the sync-scroll and layout
// controllers through make...() hooks that a layout overrides; passes the
// data controller's controllers to the panes; shows each side's text or
// placeholder and then the merge (every gutter as wide as the longest text
// needs, only B with a vertical scroller, the merged pane focused); scrolls
// every pane to the selected change (a merge opens at its first conflict,
// resolved or not); reports and restores the scroll state; and keeps the
// top line in place over a live resize. Owned by the text scope's view
// controller; main thread only.
class TSText3UpContainerViewController : public TSTextABViewController
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 780;

    using TSTextABViewController::TSTextABViewController;
    ~TSText3UpContainerViewController() override;

    int mode() const override { return 3; }
    bool isMergeLayout() const override { return true; }

    TSText2UpTextViewController *textViewControllerA() const { return m_textViewControllerA; }
    TSText2UpTextViewController *textViewControllerMerged() const { return m_textViewControllerMerged; }
    TSText2UpTextViewController *textViewControllerB() const { return m_textViewControllerB; }
    TSPlaceholderViewController *placeholderViewControllerWithComparisonIndex(const QString &comparisonIndex) const;
    TSSyncScrollController *syncScrollController() const { return m_syncScrollController; }
    TSText3UpLayoutController *textLayoutController() const { return m_textLayoutController; }
    TSTextAB3ContainerView *threePaneContainerView() const { return m_threePaneContainerView; }
    TS3UpShadowView *shadowView() const { return m_shadowView; }
    const std::optional<TSLiveResizeScrollInfo> &scrollInfo() const { return m_scrollInfo; }

    // A, merged, B.
    QList<TSTextViewController *> textViewControllers() const override;
    // The pane of "A", "B" or "Merged"; null for any other index.
    TSTextViewController *textViewControllerWithComparisonIndex(const QString &comparisonIndex) const override;
    VLTextView *textViewWithComparisonIndex(const QString &comparisonIndex) const override;
    QList<QKViewController *> placeholderViewControllers() const override;

    void setEditController(TSTextEditController *controller) override;
    void setLayoutMarkerController(TSTextLayoutMarkerController *controller) override;
    void setChangeSelectionController(TSArrayController *controller) override;

    void presentLoadingABPlaceholderView() override;
    void presentLoadingPlaceholderWithComparisonIndex(const QString &comparisonIndex) override;
    void presentTextViewWithComparisonIndex(const QString &comparisonIndex) override;
    void presentStringForIndex(const QString &comparisonIndex, bool applyTheme) override;
    void presentFileDeletedPlaceholderWithComparisonIndex(const QString &comparisonIndex) override;
    void presentDropPlaceholderWithComparisonIndex(const QString &comparisonIndex) override;
    void clearDiffDependantDisplayForComparisonIndex(const QString &comparisonIndex) override;
    void presentViewsForDifferences() override;
    void presentDifferenceData() override;
    void applyHighlightingIfPossible() override;

    std::unique_ptr<TSTextScopeScrollStateDescriptor> currentScrollState() const override;
    void scrollComparisonIndex(const QString &comparisonIndex, QPointF point) override;
    using TSTextABViewController::scrollToChangeSelection;
    // A, merged and B each scroll to their marker of the pair.
    void scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop) override;
    // A, B and the merged pane to the top.
    void resetScrollToZero() override;
    bool syncScrollEnabled() const override;
    void setSyncScrollEnabled(bool enabled) override;
    bool automaticChangeSelectionEnabled() const override;
    void setAutomaticChangeSelectionEnabled(bool enabled) override;
    void updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair) override;

    void viewWillStartLiveResize(TSLiveResizeView *view) override;
    void viewDidEndLiveResize(TSLiveResizeView *view) override;

    void removeObservations() override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The layout's classes.
    virtual TSText2UpTextViewController *makeTextViewController() = 0;
    // The controller follows the merged pane too (its setSyncScrollingEnabled() sets "Merged").
    virtual TSSyncScrollController *makeSyncScrollController() = 0;
    virtual TSText3UpLayoutController *makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController);

    TSText2UpTextViewController *textViewControllerForSide(const QString &comparisonIndex) const;

private:
    QVariantMap scopeDefaultsOfScope() const;
    void showPlaceholder(const QString &comparisonIndex, int mode);
    void updateTextViewController(TSText2UpTextViewController *pane, const QString &string);

    QPointer<TSText2UpTextViewController> m_textViewControllerA;
    QPointer<TSText2UpTextViewController> m_textViewControllerMerged;
    QPointer<TSText2UpTextViewController> m_textViewControllerB;
    QPointer<TSPlaceholderViewController> m_placeholderViewControllerA;
    QPointer<TSPlaceholderViewController> m_placeholderViewControllerMerged;
    QPointer<TSPlaceholderViewController> m_placeholderViewControllerB;
    QPointer<TSSyncScrollController> m_syncScrollController;
    QPointer<TSText3UpLayoutController> m_textLayoutController;
    QPointer<TSTextAB3ContainerView> m_threePaneContainerView;
    QPointer<TS3UpShadowView> m_shadowView;
    std::optional<TSLiveResizeScrollInfo> m_scrollInfo;
};
