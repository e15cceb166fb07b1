/*
 * Shows a merge as two panes that scroll together, one holding the unified text and the other the
 * editable merged text. viewDidLoad() builds the panes, their placeholders, the sync scroll
 * controller and the container view that lays them out; the setters then pass the scope's
 * controllers on to both panes. presentDifferenceData() puts the texts in, and
 * applyHighlightingIfPossible() colours the unified one from the highlighting of sides A and B.
 * Sides are chosen by name, with A, B and Unified all leading to the unified pane. Stepping to a
 * change or resetting the scroll suspends synchronised scrolling and restores it afterwards.
 */
#include "TS3UpUnifiedContainerViewController.h"

#include "TS3UpShadowView.h"
#include "TS3UpUnifiedMergedTextViewController.h"
#include "TS3UpUnifiedSyncScrollController.h"
#include "TS3UpUnifiedTextViewController.h"
#include "TSArrayController.h"
#include "TSCombinedTextRepOfController.h"
#include "TSObjectController.h"
#include "TSPlainTextRep.h"
#include "TSText1UpLayoutController.h"
#include "TSText3UpDifferenceRep.h"
#include "TSText3UpLayoutController.h"
#include "TSTextAB3UnifiedContainerView.h"
#include "TSTextABOverlayViewController.h"
#include "TSTextDifferenceRep.h"
#include "TSTextLayoutChangeSelection.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextPaneScrolling.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextScopeScrollStateDescriptor.h"
#include "TSTextStorageHighlightingTarget.h"
#include "TSUnifiedSyntaxStyles.h"
#include "TSUnifiedTextOfController.h"
#include "TSUnifiedTextRep.h"
#include "VLClipView.h"
#include "VLComparisonIndex.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLTextStorage.h"
#include "VLTextView.h"
#include "VLTextViewControllerEditingDelegate.h"

#include <QEvent>

#include <algorithm>

// The names under which the panes are registered with the sync scroll controller. Calls to its
// scroll() and its per-pane enabled test have to use these same strings.
static const QString kUnified = QStringLiteral("Unified");
static const QString kMerged = QStringLiteral("Merged");

TS3UpUnifiedContainerViewController::~TS3UpUnifiedContainerViewController() = default;

QVariantMap TS3UpUnifiedContainerViewController::scopeDefaultsOfScope() const
{
    // The defaults come from the parent, if it is a data controller host. A parent of another
    // kind, no parent, or a host without defaults all give an empty map, so callers need no test.
    const auto *scope = dynamic_cast<const TSTextScopeDataControllerHost *>(parent());
    return scope ? scope->scopeDefaults().value_or(QVariantMap()) : QVariantMap();
}

TSText1UpTextViewController *TS3UpUnifiedContainerViewController::makeTextViewController()
{
    // Never shown: it carries the change selection the way the one-pane layouts do.
    auto *pane = new TS3UpUnifiedTextViewController(this);
    pane->setIs3UpScope(true);
    return pane;
}

void TS3UpUnifiedContainerViewController::viewDidLoad()
{
    TSText1UpContainerViewController::viewDidLoad();
    QWidget *container = view();
    container->setMinimumWidth(MinimumWidth);
    const QVariantMap defaults = scopeDefaultsOfScope();

    m_textViewControllerUnified = new TS3UpUnifiedTextViewController(this);
    m_textViewControllerMerged = new TS3UpUnifiedMergedTextViewController(this);
    m_textViewControllerMerged->setComparisonIndex(kMerged);
    // Both panes have to exist by now, since textViewControllers() leaves out null ones and a pane
    // created later would miss these settings.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setScopeDefaults(defaults);
        pane->setIs3UpScope(true);
    }
    // Typing in the merged text goes through the scope's editing, which keeps the markers true.
    if (TSTextScopeDataControllerHost *host = scopeDataHost())
        m_textViewControllerMerged->setTextEditingDelegate(host->mergedTextEditingDelegate());
    m_placeholderViewControllerUnified = TSPlaceholderViewController::newViewController();
    m_placeholderViewControllerUnified->setParent(this);
    m_placeholderViewControllerMerged = TSPlaceholderViewController::newViewController();
    m_placeholderViewControllerMerged->setParent(this);

    m_syncScrollController = new TS3UpUnifiedSyncScrollController(this);
    // Pane and sync scroll controller are tied both ways: the pane gets the controller to report
    // to, and the controller gets the pane under its name.
    m_textViewControllerUnified->setSyncScrollController(m_syncScrollController);
    m_syncScrollController->setTextViewController(m_textViewControllerUnified, kUnified);
    m_textViewControllerMerged->setSyncScrollController(m_syncScrollController);
    m_syncScrollController->setTextViewController(m_textViewControllerMerged, kMerged);
    // The signal carries a side name, which is turned back into a pane here; a name that matches
    // no pane is ignored. With this object as context, the connection ends when it is destroyed.
    connect(m_syncScrollController, &TSSyncScrollController::selectionShouldFollowScroll, this,
            [this](const QString &side) {
                if (TSTextViewController *pane = textViewControllerWithComparisonIndex(side))
                    pane->scrolling().updateSelectionInResponseToScroll();
            });

    m_unifiedContainerView = new TSTextAB3UnifiedContainerView(container);
    m_unifiedContainerView->setDelegate(this);
    m_unifiedContainerView->setGeometry(container->rect());
    m_unifiedContainerView->setContentViewMerged(m_textViewControllerMerged->view());
    m_unifiedContainerView->setPlaceholderViewMerged(m_placeholderViewControllerMerged->view());
    m_unifiedContainerView->setContentViewUnified(m_textViewControllerUnified->view());
    m_unifiedContainerView->setPlaceholderViewUnified(m_placeholderViewControllerUnified->view());
    m_unifiedContainerView->setUnifiedLineNumbersView(m_textViewControllerUnified->lineNumbersView());
    m_unifiedContainerView->setMergedLineNumbersView(m_textViewControllerMerged->lineNumbersView());
    const QList<QKViewController *> children{m_placeholderViewControllerMerged, m_placeholderViewControllerUnified,
                                             m_textViewControllerMerged, m_textViewControllerUnified};
    // The children stay hidden until presentBothTextViews() shows the panes. raise() lifts a
    // widget above its siblings, so within a shared parent the text views, being last in the list,
    // end up above the placeholders.
    for (QKViewController *child : children) {
        addChildViewController(child);
        child->view()->hide();
        child->view()->raise();
    }
    if (VLScrollView *scrollView = m_textViewControllerUnified->scrollView())
        scrollView->setCanShowVerticalScroller(false);
    if (VLTextView *merged = m_textViewControllerMerged->textView()) {
        merged->setEditable(true);
        merged->setAllowsUndo(true);
    }
    if (VLTextView *unified = m_textViewControllerUnified->textView())
        unified->setAllowsUndo(true);

    // The stacking is built from the bottom up. The container is raised over the base's own views,
    // and the overlay is raised last; in the opposite order the container would cover it.
    m_shadowView = new TS3UpShadowView;
    m_unifiedContainerView->setContentViewMergedShadow(m_shadowView);
    m_shadowView->raise();
    m_syncScrollController->setContainerShadowView(m_shadowView);
    m_unifiedContainerView->show();
    m_unifiedContainerView->raise();
    overlayViewController()->view()->raise();
}

bool TS3UpUnifiedContainerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The base handles the event first and its answer is returned unchanged, so the extra layout
    // does not consume the resize. A resize that arrives before the container exists is skipped,
    // and viewDidLoad() gives the container the view's current rectangle when it creates it.
    const bool handled = TSText1UpContainerViewController::eventFilter(watched, event);
    // The base fills the view with its placeholders; the two panes' container lays out its own.
    if (watched == view() && event->type() == QEvent::Resize && m_unifiedContainerView) {
        m_unifiedContainerView->setGeometry(view()->rect());
        m_unifiedContainerView->layoutSubviews();
    }
    return handled;
}

void TS3UpUnifiedContainerViewController::removeObservations()
{
    for (TSTextViewController *pane : textViewControllers())
        pane->removeObservations();
    // The container holds this object as its delegate, so the link is cut before the base tears
    // down the rest.
    if (m_unifiedContainerView)
        m_unifiedContainerView->setDelegate(nullptr);
    TSText1UpContainerViewController::removeObservations();
}

QList<TSTextViewController *> TS3UpUnifiedContainerViewController::textViewControllers() const
{
    // The list is empty before viewDidLoad() has built the panes, so loops over it then do
    // nothing. The order is fixed: unified first, merged second.
    QList<TSTextViewController *> panes;
    if (m_textViewControllerUnified)
        panes.append(m_textViewControllerUnified);
    if (m_textViewControllerMerged)
        panes.append(m_textViewControllerMerged);
    return panes;
}

TSTextViewController *
TS3UpUnifiedContainerViewController::textViewControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    // Both sides of a change live in the unified text, so "A" and "B" give the same pane as
    // "Unified". A name of no known kind gives null, and textViewWithComparisonIndex() passes that
    // null on.
    if (VLComparisonIndexIsMerged(comparisonIndex))
        return m_textViewControllerMerged;
    if (VLComparisonIndexIsAB(comparisonIndex) || VLComparisonIndexIsUnified(comparisonIndex))
        return m_textViewControllerUnified;
    return nullptr;
}

VLTextView *TS3UpUnifiedContainerViewController::textViewWithComparisonIndex(const QString &comparisonIndex) const
{
    TSTextViewController *pane = textViewControllerWithComparisonIndex(comparisonIndex);
    return pane ? pane->textView() : nullptr;
}

QList<QKViewController *> TS3UpUnifiedContainerViewController::placeholderViewControllers() const
{
    QList<QKViewController *> placeholders;
    for (TSPlaceholderViewController *placeholder :
         {m_placeholderViewControllerUnified.data(), m_placeholderViewControllerMerged.data()})
        if (placeholder)
            placeholders.append(placeholder);
    return placeholders;
}

void TS3UpUnifiedContainerViewController::setEditController(TSTextEditController *controller)
{
    if (controller == editController())
        return;
    // Loads the view if needed, so that the panes and the sync scroll controller used below exist.
    view();
    TSText1UpContainerViewController::setEditController(controller);
    for (TSTextViewController *pane : textViewControllers())
        pane->setEditController(controller);
    m_syncScrollController->setEditController(controller);
}

void TS3UpUnifiedContainerViewController::setLayoutMarkerController(TSTextLayoutMarkerController *controller)
{
    if (controller == layoutMarkerController())
        return;
    view();
    TSText1UpContainerViewController::setLayoutMarkerController(controller);
    // The panes and the sync scroll controller let go of the old layout controllers before these
    // are deleted, so none is left with a dangling pointer. The QPointer fields turn null on
    // deletion, and deleting a null one is harmless, so the first call works too. With a null
    // controller the method stops there, and both panes stay without a layout controller.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutMarkerController(nullptr);
        pane->setTextLayoutController(nullptr);
    }
    m_syncScrollController->setLayoutMarkerController(nullptr);
    m_syncScrollController->setTextLayoutController(nullptr);
    delete m_unifiedLayoutController;
    delete m_mergedLayoutController;
    if (!controller)
        return;

    // One edit or marker has a place in both texts, and the selectors tell a layout controller
    // which to read. This one takes the unified ranges, so it works on positions in the unified
    // text.
    m_unifiedLayoutController = new TSText1UpLayoutController(m_textViewControllerUnified, controller, this);
    m_unifiedLayoutController->setEditRangeSelector(&VLTextEdit::unifiedCharacterRange);
    m_unifiedLayoutController->setEditLineRangeSelector(&VLTextEdit::unifiedLineRange);
    m_unifiedLayoutController->setLayoutMarkerRangeSelector(&TSTextLayoutMarker::mergedUnifiedRange);
    // The merged pane's controller reads the plain character and line ranges and the marker's
    // merged range. The first two arguments are null, and the merged and unified panes are passed
    // after them.
    m_mergedLayoutController = new TSText3UpLayoutController(nullptr, nullptr, m_textViewControllerMerged,
                                                             m_textViewControllerUnified, controller, this);
    m_mergedLayoutController->setEditRangeSelector(&VLTextEdit::characterRange);
    m_mergedLayoutController->setEditLineRangeSelector(&VLTextEdit::lineRange);
    m_mergedLayoutController->setLayoutMarkerRangeSelector(&TSTextLayoutMarker::mergedRange);

    m_textViewControllerUnified->setTextLayoutController(m_unifiedLayoutController);
    m_textViewControllerUnified->setLayoutMarkerController(controller);
    m_textViewControllerMerged->setTextLayoutController(m_mergedLayoutController);
    m_textViewControllerMerged->setLayoutMarkerController(controller);
    m_syncScrollController->setLayoutMarkerController(controller);
    // The sync scroll controller works with the merged pane's layout controller, not the unified
    // one.
    m_syncScrollController->setTextLayoutController(m_mergedLayoutController);
}

void TS3UpUnifiedContainerViewController::setChangeSelectionController(TSArrayController *controller)
{
    if (controller == changeSelectionController())
        return;
    // The panes leave the old controller before the base switches over, and get the new one only
    // once the base has it, so no pane runs ahead of the base.
    for (TSTextViewController *pane : textViewControllers())
        pane->setChangeSelectionController(nullptr);
    TSText1UpContainerViewController::setChangeSelectionController(controller);
    for (TSTextViewController *pane : textViewControllers())
        pane->setChangeSelectionController(controller);
}

void TS3UpUnifiedContainerViewController::presentBothTextViews()
{
    // The header's loading and view presentations all end here, so repeated calls must be
    // harmless: hiding, showing and laying out again give the same result. The layout comes last,
    // when it is settled which views are visible.
    view();
    hidePlaceholderViewControllers();
    for (TSTextViewController *pane : textViewControllers())
        pane->view()->show();
    m_unifiedContainerView->layoutSubviews();
}

void TS3UpUnifiedContainerViewController::presentDifferenceData()
{
    view();
    // Synchronised scrolling is off while the texts are replaced, so that a pane with its new text
    // does not drag along one that still has the old. It is switched on at the end whatever its
    // state was before.
    m_syncScrollController->setSyncScrollingEnabled(false);
    VLTextView *unified = m_textViewControllerUnified->textView();
    VLTextView *merged = m_textViewControllerMerged->textView();
    unified->setString(TSUnifiedTextOfController(textDifferenceRepController()));
    // Without a combined text the merged pane is emptied, so it does not keep the text of an
    // earlier merge.
    const auto combined = TSCombinedTextRepOfController(plainTextRepControllerMerged());
    merged->setString(combined ? combined->mergedText() : QString());
    // Both gutters as wide as the longer text needs, so that the split gives both texts the same room.
    const VLInteger lineCount
        = std::max<VLInteger>({1, unified->textStorage()->numberOfLines(), merged->textStorage()->numberOfLines()});
    // With 1200 lines in the unified text and 95 in the merged one, both gutters are sized for
    // 1200. The 1 in the maximum keeps the count at one or more when both texts are empty.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->invalidateTextLayout();
        if (VLLineNumbersView *gutter = pane->lineNumbersView())
            gutter->adjustWidthToFitNumberOfLines(lineCount);
        pane->updateThemeDisplay();
    }
    // Colouring waits until both strings are in, since it applies to the text now in the panes.
    // The layout further down has to follow the gutter change, because the split depends on the
    // gutter widths.
    syntaxColours().colourMergeAndFollowItsHighlighting();
    unified->setSelectedRange(VLRange{0, 0});
    unified->setFocus();
    m_unifiedContainerView->layoutSubviews();
    m_syncScrollController->setSyncScrollingEnabled(true);
}

void TS3UpUnifiedContainerViewController::applyHighlightingIfPossible()
{
    view();
    const auto sideA = syntaxColours().highlightingOfSide(VLComparisonIndexAKey);
    const auto sideB = syntaxColours().highlightingOfSide(VLComparisonIndexBKey);
    // The copy needs the highlighting of both sides and the markers that place their text in the
    // unified one. If any of the three is missing, the unified text keeps its colours and only the
    // theme display is refreshed.
    if (sideA && sideB && layoutMarkerController()) {
        TSTextStorageHighlightingTarget target(*m_textViewControllerUnified->textStorage());
        TSUnifiedSyntaxStyles::copyIntoUnifiedText(layoutMarkerController()->layoutMarkerPairs(), *sideA, *sideB,
                                                   target, TSUnifiedSyntaxStyles::Choices::KeepBothSides);
    }
    for (TSTextViewController *pane : textViewControllers())
        pane->updateThemeDisplay();
}

std::unique_ptr<TSTextScopeScrollStateDescriptor> TS3UpUnifiedContainerViewController::currentScrollState() const
{
    auto state = std::make_unique<TSTextScopeScrollStateDescriptor>();
    VLTextView *unified = textViewWithComparisonIndex(kUnified);
    // The unified pane stands for both sides, so its origin and visible range are stored under A
    // and B alike. With an empty text these fields keep their defaults, while the selected change
    // is still recorded if there is a selection controller. The merged pane's position is not
    // stored.
    if (unified && !unified->string().isEmpty()) {
        state->textViewOriginA = m_textViewControllerUnified->scrollView()->contentView()->boundsOrigin();
        state->textViewOriginB = state->textViewOriginA;
        state->visibleRangeA = unified->visibleCharactersRange();
        state->visibleRangeB = state->visibleRangeA;
    }
    if (TSArrayController *changes = changeSelectionController())
        state->selectedLayoutMarkerPairIndex = changes->selectionIndex();
    return state;
}

void TS3UpUnifiedContainerViewController::scrollComparisonIndex(const QString &comparisonIndex, QPointF point)
{
    // Any name other than the merged one goes to the unified pane, even one for which
    // textViewControllerWithComparisonIndex() would give null.
    const QString pane = VLComparisonIndexIsMerged(comparisonIndex) ? kMerged : kUnified;
    VLTextView *textView = textViewWithComparisonIndex(pane);
    if (!textView || !m_syncScrollController)
        return;
    // The text around the target is laid out before scrolling there. For point (0, 5000) and a
    // visible area 400 high, that covers heights 5000 to 5400.
    textView->layoutManager()->ensureLayoutForRect(QRectF(point, textView->visibleRect().size()));
    m_syncScrollController->scroll(pane, point);
}

void TS3UpUnifiedContainerViewController::updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair)
{
    if (!pair || !m_textViewControllerUnified)
        return;
    // A pair can carry up to three markers, and each one present is refreshed in both panes.
    for (const TSTextLayoutMarker::Pointer &marker : {pair->markerA(), pair->markerB(), TSMergedMarkerOfPair(*pair)}) {
        if (!marker)
            continue;
        m_textViewControllerUnified->updateDisplayForLayoutMarker(marker);
        m_textViewControllerMerged->updateDisplayForLayoutMarker(marker);
    }
}

void TS3UpUnifiedContainerViewController::scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair,
                                                                  bool didLoop)
{
    // The scheduling test comes last, so it runs only with a pair and a pane at hand. When it
    // answers true, the scroll is left for later and nothing moves now.
    if (!pair || !m_textViewControllerUnified
        || changeSelection().neededToScheduleScrollToChangeSelection(pair, didLoop))
        return;
    // Both panes put the change at their own reading position: following one
    // another meanwhile, they would line up on the first change under the
    // band, which need not be this one.
    const bool wasSynchronised = syncScrollEnabled();
    setSyncScrollEnabled(false);
    // The unified pane goes by the A marker. The merged pane moves only if the pair has a merged
    // marker and otherwise stays where it is.
    m_textViewControllerUnified->scrolling().scrollToLayoutMarker(pair->markerA());
    if (const TSTextLayoutMarker::Pointer merged = TSMergedMarkerOfPair(*pair))
        m_textViewControllerMerged->scrolling().scrollToLayoutMarker(merged);
    setSyncScrollEnabled(wasSynchronised);
    if (didLoop) {
        TSArrayController *changes = changeSelectionController();
        // The && binds tighter than the ?:, so type 1 needs both a controller and a direction of
        // -1. Any other direction, or no controller at all, gives type 3.
        showOverlayOfType(changes && changes->selectionChangeDirection() == -1 ? 1 : 3);
    }
}

void TS3UpUnifiedContainerViewController::resetScrollToZero()
{
    if (!m_syncScrollController)
        return;
    // With synchronising off, each pane is sent to the top by its own call and neither scroll sets
    // off the other. The earlier state is put back afterwards.
    const bool wasSynchronised = syncScrollEnabled();
    m_syncScrollController->setSyncScrollingEnabled(false);
    m_syncScrollController->scroll(kUnified, QPointF(0, 0));
    m_syncScrollController->scroll(kMerged, QPointF(0, 0));
    m_syncScrollController->setSyncScrollingEnabled(wasSynchronised);
}

bool TS3UpUnifiedContainerViewController::syncScrollEnabled() const
{
    // True only if synchronising is on for both panes; one on and one off counts as off. Before
    // the view has loaded there is no controller, and the answer is false.
    return m_syncScrollController && m_syncScrollController->isSyncScrollingEnabledWithComparisonIndex(kUnified)
        && m_syncScrollController->isSyncScrollingEnabledWithComparisonIndex(kMerged);
}

void TS3UpUnifiedContainerViewController::setSyncScrollEnabled(bool enabled)
{
    if (m_syncScrollController)
        m_syncScrollController->setSyncScrollingEnabled(enabled);
}

bool TS3UpUnifiedContainerViewController::automaticChangeSelectionEnabled() const
{
    // The setting is kept in the sync scroll controller alone, with no copy here. Until that
    // controller exists this reads false, and the setter below does nothing.
    return m_syncScrollController && m_syncScrollController->selectsWhileScrolling();
}

void TS3UpUnifiedContainerViewController::setAutomaticChangeSelectionEnabled(bool enabled)
{
    if (m_syncScrollController)
        m_syncScrollController->setSelectsWhileScrolling(enabled);
}
