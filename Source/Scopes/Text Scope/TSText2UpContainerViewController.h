#pragma once

#include "TSLiveResizeScrollInfo.h"
#include "TSPlaceholderViewController.h"
#include "TSSyncScrollController.h"
#include "TSText2UpTextViewController.h"
#include "TSText2UpLayoutController.h"
#include "TSTextABViewController.h"
#include "VLLineRangeTable.h"
#include "VLRange.h"

#include <optional>
#include <vector>


// The base of the side-by-side text layouts (Blocks, Fluid): side A on the
// left, side B on the right. It builds both panes, a placeholder per side,
// the synchronised-scroll controller and the two-text layout controller
// through make...() hooks that the layouts override; passes the data
// controller's controllers on to the panes; shows a loaded text, a
// placeholder or the comparison in each pane (a pane's gutter gets its right
// border once it shows text, none while it waits); reports and restores the
// scroll state; and keeps the top line in place over a live resize.
// Abstract: only its layouts are made. Owned by the text scope's view
// controller; main thread only.
class TSText2UpContainerViewController : public TSTextABViewController
{
    Q_OBJECT

public:
    using TSTextABViewController::TSTextABViewController;
    ~TSText2UpContainerViewController() override;

    int mode() const override { return 2; }

    TSText2UpTextViewController *textViewControllerA() const { return m_textViewControllerA; }
    TSText2UpTextViewController *textViewControllerB() const { return m_textViewControllerB; }
    TSPlaceholderViewController *placeholderViewControllerA() const { return m_placeholderViewControllerA; }
    TSPlaceholderViewController *placeholderViewControllerB() const { return m_placeholderViewControllerB; }
    TSPlaceholderViewController *placeholderViewControllerWithComparisonIndex(const QString &comparisonIndex) const;
    // Made when the view loads.
    TSSyncScrollController *syncScrollController() const { return m_syncScrollController; }
    // Made for the current layout-marker controller; null without one.
    TSText2UpLayoutController *textLayoutController() const { return m_textLayoutController; }
    const std::optional<TSLiveResizeScrollInfo> &scrollInfo() const { return m_scrollInfo; }

    QList<TSTextViewController *> textViewControllers() const override;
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

    std::unique_ptr<TSTextScopeScrollStateDescriptor> currentScrollState() const override;
    void scrollComparisonIndex(const QString &comparisonIndex, QPointF point) override;
    using TSTextABViewController::scrollToChangeSelection;
    void scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop) override;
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

    // The layout's classes; the panes get their comparison index, sibling and
    // sync-scroll controller from here.
    virtual TSText2UpTextViewController *makeTextViewControllerA() = 0;
    virtual TSText2UpTextViewController *makeTextViewControllerB() = 0;
    virtual TSSyncScrollController *makeSyncScrollController() = 0;
    virtual TSText2UpLayoutController *makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController);

    TSText2UpTextViewController *textViewControllerForSide(const QString &comparisonIndex) const;
    // The settings of the scope that owns the layout, for a pane to read when its view loads.
    void passScopeDefaultsToPane(TSTextViewController *pane) const;
    void showPlaceholderViewController(const QString &comparisonIndex, int mode);

private:
    // lineRanges: the string's line table when it was already made, else empty.
    void updateTextViewController(TSText2UpTextViewController *controller, const QString &string,
                                  VLLineRangeTable lineRanges);

    QPointer<TSText2UpTextViewController> m_textViewControllerA;
    QPointer<TSText2UpTextViewController> m_textViewControllerB;
    QPointer<TSPlaceholderViewController> m_placeholderViewControllerA;
    QPointer<TSPlaceholderViewController> m_placeholderViewControllerB;
    QPointer<TSSyncScrollController> m_syncScrollController;
    QPointer<TSText2UpLayoutController> m_textLayoutController;
    std::optional<TSLiveResizeScrollInfo> m_scrollInfo;
};
