#pragma once

#include "TSLJumpToLine.h"
#include "TSLOverlayTimer.h"
#include "TSLiveResizeViewDelegate.h"
#include "TSObjectController.h"
#include "TSTextABViewControlling.h"
#include "TSTextFileProcessing.h"
#include "TSTextFilter.h"
#include "TSTextLayoutFolding.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSViewController.h"
#include "VLRange.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

class QAction;
class TSDocument;
class TSArrayController;
class TSTextScopeDataControllerHost;
class TSTextABContainerView;
class TSTextABOverlayViewController;
class TSTextEditController;
class TSTextLayoutMarkerController;
class TSTextLayoutChangeSelection;
class TSTextLayoutSearch;
class TSTextLayoutViewOptions;
class TSTextViewController;
class VLTextView;

inline const QString TSTextABOverlayViewControllerDisplayOverlayNotification
    = QStringLiteral("TSTextABOverlayViewControllerDisplayOverlayNotification");
inline const QString TSLInteractionRequestedOverlayType = QStringLiteral("TSLInteractionRequestedOverlayType");

// The base of every text layout the text scope shows (one, two or three
// panes): it holds the controllers of the two texts, the difference, edits,
// layout markers, the change selection, theme and font that the data
// controller connects; lays the progress overlay over the panes; runs a
// scroll asked for during a live resize when it ends; and edits every pane's
// text at once. Its parts follow the change selection, the search, the view
// options and folding. What depends on the panes is left to subclasses, whose
// base versions throw std::logic_error. Owned by the text scope's view
// controller; main thread only.
class TSTextABViewController : public TSViewController, public TSTextABViewControlling, public TSLiveResizeViewDelegate
{
    Q_OBJECT

public:
    // One step of simultaneouslyEdit(): the pane, its place and whether more panes follow.
    using EditStep = std::function<void(TSTextViewController *, int index, bool more)>;

    explicit TSTextABViewController(QObject *parent = nullptr,
                                    TSLOverlayTimerFactory overlayTimerFactory = TSLOverlayEventLoopTimerFactory());
    ~TSTextABViewController() override;

    TSTextABContainerView *containerView();
    TSTextABOverlayViewController *overlayViewController() const { return m_overlayViewController; }

    TSObjectController *plainTextRepControllerA() const { return m_plainTextRepControllerA; }
    TSObjectController *plainTextRepControllerB() const { return m_plainTextRepControllerB; }
    TSObjectController *plainTextRepControllerWithComparisonIndex(const QString &comparisonIndex) const;
    TSObjectController *textDifferenceRepController() const { return m_textDifferenceRepController; }
    TSTextEditController *editController() const;
    TSTextLayoutMarkerController *layoutMarkerController() const;
    TSArrayController *changeSelectionController() const;

    // TSTextABViewControlling: the models.
    void setPlainTextRepController(const QString &comparisonIndex, TSObjectController *controller) override;
    void setPlainTextRepControllerMerged(TSObjectController *controller) override
    {
        m_plainTextRepControllerMerged = controller;
    }
    // The merge's difference rep; null in a two-file comparison.
    TSObjectController *plainTextRepControllerMerged() const { return m_plainTextRepControllerMerged; }
    void setTextDifferenceRepController(TSObjectController *controller) override;
    void setEditController(TSTextEditController *controller) override;
    void setLayoutMarkerController(TSTextLayoutMarkerController *controller) override;
    void setChangeSelectionController(TSArrayController *controller) override;
    void setThemeController(TSObjectController *controller) override;
    void setFontController(TSObjectController *controller) override;

    // 0 unless a layout answers otherwise.
    int mode() const override { return 0; }
    bool isUnifiedLayout() const override { return false; }
    bool isMergeLayout() const override { return false; }

    void showProcessingOverlayWithMaximumDuration(double seconds) override;
    void hideProcessingOverlay() override;

    // Operations of the other layout kinds do nothing here.
    void presentLoadingPlaceholderView() override { }
    void presentDropPlaceholderView() override { }
    void presentFileDeletedPlaceholderView() override { }
    void presentLoadingABPlaceholderView() override { }
    void presentLoadingPlaceholderWithComparisonIndex(const QString &) override { }
    void presentFileDeletedPlaceholderWithComparisonIndex(const QString &) override { }
    void presentDropPlaceholderWithComparisonIndex(const QString &) override { }
    void clearDiffDependantDisplayForComparisonIndex(const QString &) override { }
    void presentTextViewWithComparisonIndex(const QString &) override { }
    void presentStringForIndex(const QString &, bool) override { }
    // Defaults: no scroll state, no scrolling to a point.
    std::unique_ptr<TSTextScopeScrollStateDescriptor> currentScrollState() const override;
    void scrollComparisonIndex(const QString &comparisonIndex, QPointF point) override { }

    // Each layout's own; the base throws std::logic_error.
    virtual QList<TSTextViewController *> textViewControllers() const;
    virtual TSTextViewController *textViewControllerWithComparisonIndex(const QString &comparisonIndex) const;
    virtual VLTextView *textViewWithComparisonIndex(const QString &comparisonIndex) const;
    virtual QList<QKViewController *> placeholderViewControllers() const;
    virtual void updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair);
    virtual bool syncScrollEnabled() const;
    virtual void setSyncScrollEnabled(bool enabled);
    virtual bool automaticChangeSelectionEnabled() const;
    virtual void setAutomaticChangeSelectionEnabled(bool enabled);
    virtual void scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop);
    // Scrolls to the selected change, if any.
    void scrollToChangeSelection() override;
    // Selects the first pair that was a conflict (even if resolved since) and
    // scrolls to it; else scrolls to the current selection. Asked of merge layouts.
    void scrollToFirstConflict() override;
    // Follows the change selection, and what the layouts' scrolls to a change share.
    TSTextLayoutChangeSelection &changeSelection() const { return *m_changeSelection; }
    void resetScrollToZero() override;
    void presentViewsForDifferences() override;
    void presentDifferenceData() override;
    void startObservingLayoutMarkerSelectionChange() override;
    void stopObservingLayoutMarkerSelectionChange() override;

    // A merge choice changed: the change stepper's summary and badge follow it;
    // the merge layouts also redraw what the choice moved.
    virtual void updateToolbarDisplayAsResultOfMergeChoiceChange();
    // --- Folding unchanged lines ---
    TSTextLayoutFolding &folding() const { return *m_folding; }
    // Refolds every pane at once (see TSTextLayoutFolding::refold); also run
    // after every merge choice. A layout that draws between its panes redraws then.
    virtual void updateFoldingWithAnchorLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &anchor);
    // Syntax colouring after the texts changed; the layouts that colour do it.
    virtual void applyHighlightingIfPossible() { }

    // The panes' share of the scope's text search.
    TSTextLayoutSearch *textSearch() override { return m_search.get(); }
    // Scrolls the pane of the destination (1 A, 2 the merged text, 3 B) to
    // the line (1 is the text's first; past the end, its last) and gives it
    // the keyboard; a destination the layout does not show does nothing.
    virtual void jumpToLine(qulonglong lineNumber, TSLJumpToLineDestination destination);

    // The strip's controls and the view options behind them.
    TSTextLayoutViewOptions &viewOptions() const { return *m_viewOptions; }
    TSTextFileProcessing &fileProcessing() { return *m_fileProcessing; }
    // The text scope controller that owns this layout, as its data controller's host; null outside one.
    TSTextScopeDataControllerHost *scopeDataHost() const;
    bool isMergeDocument() const;
    // The Processing submenu's Normalize JSON item, which the window validates here.
    Q_INVOKABLE void toggleNormalizeAction(QObject * = nullptr) { m_fileProcessing->toggleNormalized(); }
    // Enables and sets the state of a menu item by its action.
    Q_INVOKABLE bool validateMenuItem(QAction *item);

    void hidePlaceholderViewControllers();
    void setNeedsDeepDisplay();

    // Begin and end editing once around every pane's text storage.
    void simultaneouslyEdit(const EditStep &edit, const EditStep &beforeEditing = {}, const EditStep &afterEditing = {},
                            const std::function<void()> &completion = {});

    // The interaction overlay of the type (1 looped back, 2 stayed first, 3 looped forward, 4 stayed last).
    void showOverlayOfType(int type);

    // Runs the block once the live resize under way ends, in place of one asked for before.
    void performWhenLiveResizeEnds(std::function<void()> block);
    void viewWillStartLiveResize(TSLiveResizeView *view) override;
    void viewDidEndLiveResize(TSLiveResizeView *view) override;

    void removeObservations() override;

signals:
    // The document view controller presents the interaction overlay of the type.
    void interactionOverlayRequested(int type);

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Called when the theme controller's content changes: every pane takes the new theme.
    virtual void themeDidChange();

private:
    TSLOverlayTimerFactory m_overlayTimerFactory;
    QPointer<TSObjectController> m_plainTextRepControllerA;
    QPointer<TSObjectController> m_plainTextRepControllerB;
    QPointer<TSObjectController> m_plainTextRepControllerMerged;
    QPointer<TSObjectController> m_textDifferenceRepController;
    QPointer<QObject> m_editController;
    QPointer<QObject> m_layoutMarkerController;
    QPointer<QObject> m_changeSelectionController;
    QPointer<TSObjectController> m_themeController;
    QPointer<TSObjectController> m_fontController;
    QMetaObject::Connection m_themeConnection;
    TSTextABOverlayViewController *m_overlayViewController = nullptr;
    std::unique_ptr<TSTextLayoutSearch> m_search;
    std::unique_ptr<TSTextLayoutChangeSelection> m_changeSelection;
    std::function<void()> m_performOnEndLiveResizeBlock;
    std::unique_ptr<TSTextFileProcessing> m_fileProcessing = std::make_unique<TSTextFileProcessing>(*this);
    std::unique_ptr<TSTextLayoutFolding> m_folding = std::make_unique<TSTextLayoutFolding>(*this);
    std::unique_ptr<TSTextLayoutViewOptions> m_viewOptions;
};
