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
#include "TSTextSearchControllerResultsPresenter.h"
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
class QMenu;
class TSDocument;
class TSArrayController;
class TSChangeStepperToolbarItem;
class TSTextScopeDataControllerHost;
class TSTextToolbarChangeStepperViewController;
class TSToolbarSegmentedControl;
class TSToolbarView;
class TSTextABContainerView;
class TSTextABOverlayViewController;
class TSTextEditController;
class TSLSyntaxHighlightingInformation;
class TSTextLayoutMarkerController;
class TSTextRep;
class TSTextSearchController;
class TSTextViewController;
class VLTextView;

inline const QString TSTextABOverlayViewControllerDisplayOverlayNotification
    = QStringLiteral("TSTextABOverlayViewControllerDisplayOverlayNotification");
inline const QString TSLInteractionRequestedOverlayType = QStringLiteral("TSLInteractionRequestedOverlayType");

// The base of every text layout the text scope shows (one, two or three
// panes): it holds the controllers of the two texts, the difference, edits,
// layout markers, the change selection, theme and font that the data
// controller connects; lays the progress overlay over the panes; reacts to
// change-selection events and to live resizes (a scroll to the change asked
// for during a resize runs when it ends); and edits every pane's text at
// once. What depends on the panes is left to subclasses, whose base versions
// throw std::logic_error. Owned by the text scope's view controller; main
// thread only.
class TSTextABViewController : public TSViewController,
                               public TSTextABViewControlling,
                               public TSLiveResizeViewDelegate,
                               public TSTextSearchControllerResultsPresenter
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
    TSObjectController *themeController() const { return m_themeController; }
    TSObjectController *fontController() const { return m_fontController; }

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
    // The change the change selection holds; null without one.
    TSTextLayoutMarkerPair::Pointer selectedChangePair() const;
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
    // Turns folding on or off; with Alt, folds again the places the user opened and keeps the setting.
    Q_INVOKABLE void toggleFoldedAction(QObject *sender = nullptr);
    // Refolds every pane at once (see TSTextLayoutFolding::refold); also run
    // after every merge choice. A layout that draws between its panes redraws then.
    virtual void updateFoldingWithAnchorLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &anchor);
    // Syntax colouring after the texts changed; the layouts that colour do it.
    virtual void applyHighlightingIfPossible() { }

    // --- Search (TSTextABViewControllerSearch.cpp) ---
    // Each pane follows the results list of its own text, and the layout
    // shows the results of the text the search's source names in its pane,
    // dimming the others.
    TSTextSearchController *textSearchController() const;
    void setTextSearchController(TSTextSearchController *controller) override;
    // The pane that shows the text of a search source (0 A, 1 B, 2 and 4 the
    // merged text, 3 the unified text); null when the layout shows no such text.
    TSTextViewController *textViewControllerForSearchSource(qulonglong source) const;
    // The pane of the current source, or, with none, the last pane, proposes.
    QVariant proposedSelectionForSearchResults(const QVariantList &results) override;
    QVariant proposedSelectionForSearchResults(const QVariantList &results,
                                               TSTextViewController *textViewController) override;
    // With no result in any pane, the results are hidden instead.
    void showSearchResults() override;
    void hideSearchResults() override;
    bool anyPaneHasSearchResults() const;
    // Scrolls the pane of the destination (1 A, 2 the merged text, 3 B) to
    // the line (1 is the text's first; past the end, its last) and gives it
    // the keyboard; a destination the layout does not show does nothing.
    virtual void jumpToLine(qulonglong lineNumber, TSLJumpToLineDestination destination);

    // --- View options and the bottom toolbar's controls (TSTextABViewControllerViewOptions.cpp) ---
    // Segments of the view options control.
    enum ViewOptionSegment : int {
        SyntaxColoringSegment = 0,
        WrapLinesSegment = 1,
        LineNumbersSegment = 2,
        InvisiblesSegment = 3,
        FoldingSegment = 4
    };
    // The view options buttons (syntax colouring, wrapping, line numbers,
    // invisibles and, when asked, collapsing unchanged lines), each sending
    // its own action to the target; the single-file viewer has them too.
    static TSToolbarSegmentedControl *newViewOptionsControl(QObject *target, bool withFolding);
    // Builds the controls once: view options always, ignore whitespace and
    // file processing only for a two-file comparison.
    void setupToolbarControls();
    TSToolbarSegmentedControl *viewOptionsControl() const;
    TSChangeStepperToolbarItem *changeStepperToolbarItem() const;
    TSTextToolbarChangeStepperViewController *changeStepperViewController() const;
    // The strip's groups as the scope hands them on: the view options, then
    // ignore whitespace and file processing where they apply; no centre
    // items; the change stepper alone at the trailing end.
    QList<QWidget *> leadingItemsForToolbar(TSToolbarView *toolbar);
    QList<QWidget *> centerItemsForToolbar(TSToolbarView *toolbar);
    QList<QWidget *> trailingItemsForToolbar(TSToolbarView *toolbar);

    // Each option goes to every pane and into the scope's defaults.
    bool currentShowLineNumbersState() const;
    void setShowLineNumbers(bool show);
    bool currentHideAllInvisiblesState() const;
    void setHideAllInvisibles(bool hide);
    void setShowInvisiblesInChangesOnly(bool changesOnly);
    bool currentLineWrapState() const;
    // Relays the panes out only when the wrapping changes, but always stores the value.
    void wrapLines(bool wraps);
    // The text scope controller that owns this layout, as its data controller's host; null outside one.
    TSTextScopeDataControllerHost *scopeDataHost() const;
    // Colouring is on and the document's language is more than plain text.
    bool highlightsSyntax() const;
    void setShouldHighlightSyntax(bool highlight);
    // The scope's colouring setting changed: segment 0 shows it.
    void syntaxHighlightChanged();
    // The fold segment's picture, tool tip and state.
    void updateFoldingIcon();
    bool isMergeDocument() const;
    // The settings of the keys changed: each reaches the panes.
    void applyScopeDefaultsKeys(const QStringList &keys);

    Q_INVOKABLE void viewOptionsSegmentedControlAction(QObject *sender = nullptr) { }
    Q_INVOKABLE void syntaxColoringAction(QObject *sender = nullptr);
    Q_INVOKABLE virtual void toggleLineWrapAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleShowLineNumbersAction(QObject *sender = nullptr);
    Q_INVOKABLE void toggleHideAllInvisiblesAction(QObject *sender = nullptr);
    // The file processing buttons' and menu items' actions.
    Q_INVOKABLE void toggleIgnoreWhitespaceAction(QObject * = nullptr) { m_fileProcessing->toggleIgnoreWhitespace(); }
    Q_INVOKABLE void toggleNormalizeAction(QObject * = nullptr) { m_fileProcessing->toggleNormalized(); }
    // Opens the representations popover under the File Processing button.
    Q_INVOKABLE void representationsAction(QObject * = nullptr) { m_fileProcessing->showRepresentationsPopover(); }
    TSTextFileProcessing &fileProcessing() { return *m_fileProcessing; }
    const TSTextFileProcessing &fileProcessing() const { return *m_fileProcessing; }

    // The strip is taking the item out (the file processing button keeps its popover for later).
    void toolbarWillRemoveItem(QWidget *item) { m_fileProcessing->toolbarWillRemoveItem(item); }
    // Enables and sets the state of a menu item or toolbar segment by its action.
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *item);
    Q_INVOKABLE bool validateMenuItem(QAction *item);

    void hideTextViewControllers();
    void hidePlaceholderViewControllers();
    void setNeedsDeepDisplay();

    // Begin and end editing once around every pane's text storage.
    void simultaneouslyEdit(const EditStep &edit, const EditStep &beforeEditing = {}, const EditStep &afterEditing = {},
                            const std::function<void()> &completion = {});

    // Change-selection events the layouts route here.
    void changeSelectionControllerSelectionDidChange(bool madeInLineNumbersView);
    void changeSelectionControllerSelectionDidChangeNotification(qsizetype previousIndex, qsizetype currentIndex);
    // True, and the scroll deferred to the end of the live resize, while the first pane's layout is off.
    bool neededToScheduleScrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop);
    // The interaction overlay of the type (1 looped back, 2 stayed first, 3 looped forward, 4 stayed last).
    void showOverlayOfType(int type);

    void viewWillStartLiveResize(TSLiveResizeView *view) override;
    void viewDidEndLiveResize(TSLiveResizeView *view) override;

    void removeObservations() override;

signals:
    // The document view controller presents the interaction overlay of the type.
    void interactionOverlayRequested(int type);

protected:
    // Each pane lays out its text through a screenful below the change and
    // takes the height of what it then lays out: panes folded anew (a switch
    // of layout with unchanged lines collapsed) estimate a folded run by all
    // its characters until it is laid out, and a scroll to a change near the
    // end would otherwise stand past the end of the text.
    void sizePanesToFitThroughChange(const TSTextLayoutMarkerPair &pair);
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Called when the theme controller's content changes: every pane takes the new theme.
    virtual void themeDidChange();
    // The document's content type that selects the syntax highlighting; empty without a scope.
    QString preferredContentTypeOfScope() const;
    // The syntax highlighting of side "A" or "B" for that content type, when the side has been coloured.
    std::shared_ptr<TSLSyntaxHighlightingInformation> highlightingOfSide(const QString &comparisonIndex) const;
    // A merge layout's syntax colours now (the sides' through
    // applyHighlightingIfPossible(), the merged text's on the merged pane),
    // and again whenever the highlighting of a side or of the merged text arrives.
    void colourMergeAndFollowItsHighlighting();

private:
    // Enabled and state of an action, as the validation table gives them.
    std::pair<bool, bool> validationForAction(const QByteArray &action) const;
    void stopFollowingTextSearchController();
    void mergeHighlightingDidBecomeAvailable(TSTextRep *rep);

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
    QList<QMetaObject::Connection> m_changeSelectionConnections;
    TSTextABOverlayViewController *m_overlayViewController = nullptr;
    QPointer<TSTextSearchController> m_textSearchController;
    QList<QMetaObject::Connection> m_textSearchConnections;
    std::function<void()> m_performOnEndLiveResizeBlock;
    QPointer<TSToolbarSegmentedControl> m_viewOptionsControl;
    std::unique_ptr<TSTextFileProcessing> m_fileProcessing = std::make_unique<TSTextFileProcessing>(*this);
    std::unique_ptr<TSTextLayoutFolding> m_folding = std::make_unique<TSTextLayoutFolding>(*this);
    QPointer<TSChangeStepperToolbarItem> m_changeStepperToolbarItem;
    QPointer<TSTextToolbarChangeStepperViewController> m_changeStepperViewController;
};
