#pragma once

#include <QPointF>
#include <QString>

#include <memory>

class TSArrayController;
class TSObjectController;
class TSTextEditController;
class TSTextLayoutMarkerController;
class TSTextLayoutSearch;
class TSTextScopeScrollStateDescriptor;

// What the text scope's data controller asks of the layout it brings up to
// date (the A/B view controller of the Blocks, Fluid or Unified layout, or
// of a three-way merge): its kind, its placeholders and overlay, the texts
// and differences it shows, its scroll position, and the model controllers
// it reads. Side arguments are the comparison indexes "A" and "B". Main
// thread only.
class TSTextABViewControlling
{
public:
    // Panes of the layout: 1 one (unified), 2 two, 3 three; anything else is a kind the data controller does not know.
    virtual int mode() const = 0;
    // The unified layouts (two-way and merge), which search the unified text.
    virtual bool isUnifiedLayout() const = 0;
    // A three-pane or unified merge layout.
    virtual bool isMergeLayout() const = 0;

    // Maximum duration 0: no determinate progress.
    virtual void showProcessingOverlayWithMaximumDuration(double seconds) = 0;
    virtual void hideProcessingOverlay() = 0;

    // One pane.
    virtual void presentLoadingPlaceholderView() = 0;
    virtual void presentDropPlaceholderView() = 0;
    virtual void presentFileDeletedPlaceholderView() = 0;
    // Two or three panes.
    virtual void presentLoadingABPlaceholderView() = 0;
    virtual void presentLoadingPlaceholderWithComparisonIndex(const QString &comparisonIndex) = 0;
    virtual void presentFileDeletedPlaceholderWithComparisonIndex(const QString &comparisonIndex) = 0;
    virtual void presentDropPlaceholderWithComparisonIndex(const QString &comparisonIndex) = 0;
    virtual void clearDiffDependantDisplayForComparisonIndex(const QString &comparisonIndex) = 0;
    virtual void presentTextViewWithComparisonIndex(const QString &comparisonIndex) = 0;
    virtual void presentStringForIndex(const QString &comparisonIndex, bool applyTheme) = 0;

    virtual void presentViewsForDifferences() = 0;
    virtual void presentDifferenceData() = 0;

    // The scroll position now, made fresh.
    virtual std::unique_ptr<TSTextScopeScrollStateDescriptor> currentScrollState() const = 0;
    virtual void scrollComparisonIndex(const QString &comparisonIndex, QPointF point) = 0;
    virtual void scrollToChangeSelection() = 0;
    virtual void scrollToFirstConflict() = 0;
    virtual void resetScrollToZero() = 0;

    // The model controllers it reads; null disconnects.
    virtual void setPlainTextRepController(const QString &comparisonIndex, TSObjectController *controller) = 0;
    virtual void setPlainTextRepControllerMerged(TSObjectController *controller) = 0;
    virtual void setTextDifferenceRepController(TSObjectController *controller) = 0;
    virtual void setEditController(TSTextEditController *controller) = 0;
    virtual void setLayoutMarkerController(TSTextLayoutMarkerController *controller) = 0;
    virtual void setChangeSelectionController(TSArrayController *controller) = 0;
    virtual void setThemeController(TSObjectController *controller) = 0;
    virtual void setFontController(TSObjectController *controller) = 0;
    // The layout's share of the scope's text search, which presents its
    // results; null for a layout that shows no searchable text.
    virtual TSTextLayoutSearch *textSearch() = 0;
    virtual void startObservingLayoutMarkerSelectionChange() = 0;
    virtual void stopObservingLayoutMarkerSelectionChange() = 0;

protected:
    ~TSTextABViewControlling() = default;
};
