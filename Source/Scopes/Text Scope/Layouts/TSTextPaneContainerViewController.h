#pragma once

#include "TSLiveResizeScrollInfo.h"
#include "TSPlaceholderViewController.h"
#include "TSSyncScrollController.h"
#include "TSText2UpTextViewController.h"
#include "TSTextABViewController.h"
#include "VLSide.h"

#include <array>
#include <optional>
#include <span>

class TSTextLayoutController;

// The base of the text layouts that show each side in a pane of its own
// (the side-by-side layouts, A and B; the merge layouts, A, the merged
// result and B). A layout names its sides; this class keeps one pane and one
// placeholder per side, indexed by the side, and does for every side alike
// what does not depend on how the panes are arranged: it builds the panes
// (each with the others as siblings and with the scope's settings), their
// placeholders and the sync-scroll controller through make...() hooks;
// passes the data controller's controllers on to the panes and remakes the
// layout controller with the marker controller; shows a pane or its
// placeholder; reports and restores the scroll state; and keeps the top line
// in place over a live resize. Abstract. Owned by the text scope's view
// controller; main thread only.
class TSTextPaneContainerViewController : public TSTextABViewController
{
    Q_OBJECT

public:
    using TSTextABViewController::TSTextABViewController;
    ~TSTextPaneContainerViewController() override;

    // The sides that have a pane, left to right.
    virtual std::span<const VLSide> paneSides() const = 0;
    // Null for a side without a pane, and before the view loads.
    TSText2UpTextViewController *textViewControllerOfSide(VLSide side) const { return m_panes[side]; }
    TSText2UpTextViewController *textViewControllerA() const { return textViewControllerOfSide(VLSideA); }
    TSText2UpTextViewController *textViewControllerB() const { return textViewControllerOfSide(VLSideB); }
    TSPlaceholderViewController *placeholderViewControllerA() const { return m_placeholders[VLSideA]; }
    TSPlaceholderViewController *placeholderViewControllerB() const { return m_placeholders[VLSideB]; }
    TSPlaceholderViewController *placeholderViewControllerWithComparisonIndex(const QString &comparisonIndex) const;
    // Made when the view loads.
    TSSyncScrollController *syncScrollController() const { return m_syncScrollController; }
    // Made for the current layout-marker controller; null without one.
    TSTextLayoutController *textLayoutController() const { return m_textLayoutController; }
    const std::optional<TSLiveResizeScrollInfo> &scrollInfo() const { return m_scrollInfo; }

    // In the order of paneSides().
    QList<TSTextViewController *> textViewControllers() const override;
    // The pane of a side's comparison index; null for any other index.
    TSTextViewController *textViewControllerWithComparisonIndex(const QString &comparisonIndex) const override;
    VLTextView *textViewWithComparisonIndex(const QString &comparisonIndex) const override;
    QList<QKViewController *> placeholderViewControllers() const override;

    void setEditController(TSTextEditController *controller) override;
    void setLayoutMarkerController(TSTextLayoutMarkerController *controller) override;
    void setChangeSelectionController(TSArrayController *controller) override;

    void presentLoadingABPlaceholderView() override;
    void presentLoadingPlaceholderWithComparisonIndex(const QString &comparisonIndex) override;
    void presentTextViewWithComparisonIndex(const QString &comparisonIndex) override;
    void presentFileDeletedPlaceholderWithComparisonIndex(const QString &comparisonIndex) override;
    void presentDropPlaceholderWithComparisonIndex(const QString &comparisonIndex) override;
    void clearDiffDependantDisplayForComparisonIndex(const QString &comparisonIndex) override;

    std::unique_ptr<TSTextScopeScrollStateDescriptor> currentScrollState() const override;
    void scrollComparisonIndex(const QString &comparisonIndex, QPointF point) override;
    // Every pane to the top.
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
    // Makes the panes, their placeholders and the sync-scroll controller; the
    // layout arranges them after.
    void viewDidLoad() override;

    // The layout's classes; a pane gets its comparison index, siblings,
    // settings and sync-scroll controller from here.
    virtual TSText2UpTextViewController *makeTextViewController() = 0;
    virtual TSSyncScrollController *makeSyncScrollController() = 0;
    virtual TSTextLayoutController *makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController) = 0;
    // What the layout adds once a pane is shown.
    virtual void paneWasPresented(TSText2UpTextViewController *pane) = 0;

    TSText2UpTextViewController *textViewControllerForSide(const QString &comparisonIndex) const;
    // The pane shows nothing and the side's placeholder shows in the mode.
    void showPlaceholder(const QString &comparisonIndex, int mode);

private:
    std::array<QPointer<TSText2UpTextViewController>, VLSideCount> m_panes;
    std::array<QPointer<TSPlaceholderViewController>, VLSideCount> m_placeholders;
    QPointer<TSSyncScrollController> m_syncScrollController;
    QPointer<TSTextLayoutController> m_textLayoutController;
    std::optional<TSLiveResizeScrollInfo> m_scrollInfo;
};
