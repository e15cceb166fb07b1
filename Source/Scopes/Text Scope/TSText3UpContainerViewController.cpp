/*
 * Builds and drives three text panes, A, merged and B, each paired with a placeholder. Loading the
 * view makes the panes, joins them to one sync-scroll controller and stacks their views; the
 * setters for shared controllers then hand each new controller to the panes. While the sides are
 * read, a pane shows its own side's text or a placeholder; presentDifferenceData() later replaces
 * all three texts at once with those of the merge. Scrolling goes through the sync-scroll
 * controller, which is switched off for a moment wherever panes must move independently of one
 * another.
 */
#include "TSText3UpContainerViewController.h"

#include "TS3UpSyntaxColours.h"
#include "TSCombinedTextRepOfController.h"

#include "TSArrayController.h"
#include "TSObjectController.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextABOverlayViewController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextRep.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextScopeScrollStateDescriptor.h"
#include "TSUnifiedTextRep.h"
#include "VLClipView.h"
#include "VLComparisonIndex.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLScroller.h"
#include "VLTextStorage.h"
#include "VLTextView.h"
#include "VLTextViewControllerEditingDelegate.h"

#include <QEvent>

#include <algorithm>

// The placeholders' border edges: A's right, the merged pane's bottom, B's left.
static constexpr int kThreeUpPlaceholderEdgeA = 2;
static constexpr int kThreeUpPlaceholderEdgeMerged = 3;
static constexpr int kThreeUpPlaceholderEdgeB = 0;

// Each pane was given the other two as siblings in viewDidLoad(). Emptying those links here means
// no pane still refers to another while they are being destroyed, in whatever order that happens.
// If the view never loaded, the pointers are null and nothing is done.
TSText3UpContainerViewController::~TSText3UpContainerViewController()
{
    for (TSText2UpTextViewController *pane : {m_textViewControllerA.data(), m_textViewControllerMerged.data(), m_textViewControllerB.data()}) {
        if (pane)
            pane->setSiblingTextViewControllers({});
    }
}

QVariantMap TSText3UpContainerViewController::scopeDefaultsOfScope() const
{
    // The parent is known only as a QObject, so the cast looks for the host interface beside it.
    // No parent, a parent of another kind or a host without settings all give an empty map, which
    // the panes receive like any other.
    const auto *scope = dynamic_cast<const TSTextScopeDataControllerHost *>(parent());
    return scope ? scope->scopeDefaults().value_or(QVariantMap()) : QVariantMap();
}

TSText2UpTextViewController *TSText3UpContainerViewController::textViewControllerForSide(const QString &comparisonIndex) const
{
    if (comparisonIndex == VLComparisonIndexAKey)
        return m_textViewControllerA;
    if (comparisonIndex == VLComparisonIndexBKey)
        return m_textViewControllerB;
    // Merged is recognised by a predicate and not by comparing with one key, so whatever index the
    // predicate accepts leads to the middle pane. An index that fits no side gives null, which
    // callers taking an index from outside test before use.
    if (VLComparisonIndexIsMerged(comparisonIndex))
        return m_textViewControllerMerged;
    return nullptr;
}

TSPlaceholderViewController *TSText3UpContainerViewController::placeholderViewControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    if (comparisonIndex == VLComparisonIndexAKey)
        return m_placeholderViewControllerA;
    if (comparisonIndex == VLComparisonIndexBKey)
        return m_placeholderViewControllerB;
    // Uses the same tests as textViewControllerForSide(), so that a pane and its placeholder are
    // found by the same index. showPlaceholder() relies on the two lookups agreeing.
    if (VLComparisonIndexIsMerged(comparisonIndex))
        return m_placeholderViewControllerMerged;
    return nullptr;
}

QList<TSTextViewController *> TSText3UpContainerViewController::textViewControllers() const
{
    QList<TSTextViewController *> panes;
    // A QPointer turns null when its object is deleted, so the list holds live panes only. It is
    // empty until viewDidLoad() has made them, which makes loops over it harmless before then.
    for (TSText2UpTextViewController *pane : {m_textViewControllerA.data(), m_textViewControllerMerged.data(), m_textViewControllerB.data()}) {
        if (pane)
            panes.append(pane);
    }
    return panes;
}

TSTextViewController *TSText3UpContainerViewController::textViewControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    return textViewControllerForSide(comparisonIndex);
}

VLTextView *TSText3UpContainerViewController::textViewWithComparisonIndex(const QString &comparisonIndex) const
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    return pane ? pane->textView() : nullptr;
}

QList<QKViewController *> TSText3UpContainerViewController::placeholderViewControllers() const
{
    QList<QKViewController *> placeholders;
    for (TSPlaceholderViewController *placeholder :
         {m_placeholderViewControllerA.data(), m_placeholderViewControllerMerged.data(), m_placeholderViewControllerB.data()}) {
        if (placeholder)
            placeholders.append(placeholder);
    }
    return placeholders;
}

TSText3UpLayoutController *TSText3UpContainerViewController::makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController)
{
    // The panes go in as A, B, merged, not in the A, merged, B order of textViewControllers(). All
    // three pointers have the same type, so a swap would compile unnoticed.
    return new TSText3UpLayoutController(m_textViewControllerA, m_textViewControllerB, m_textViewControllerMerged, nullptr,
                                         layoutMarkerController, this);
}

void TSText3UpContainerViewController::viewDidLoad()
{
    TSTextABViewController::viewDidLoad();
    QWidget *container = view();
    container->setMinimumWidth(MinimumWidth);
    const QVariantMap defaults = scopeDefaultsOfScope();

    m_textViewControllerA = makeTextViewController();
    m_textViewControllerA->setComparisonIndex(VLComparisonIndexAKey);
    m_textViewControllerMerged = makeTextViewController();
    m_textViewControllerMerged->setComparisonIndex(VLComparisonIndexMergedKey);
    m_textViewControllerB = makeTextViewController();
    m_textViewControllerB->setComparisonIndex(VLComparisonIndexBKey);
    // Siblings can be linked only after all three panes exist, since each map holds the other two.
    // The keys are the siblings' indexes, not the pane's own.
    m_textViewControllerA->setSiblingTextViewControllers({{VLComparisonIndexBKey, m_textViewControllerB}, {VLComparisonIndexMergedKey, m_textViewControllerMerged}});
    m_textViewControllerB->setSiblingTextViewControllers({{VLComparisonIndexAKey, m_textViewControllerA}, {VLComparisonIndexMergedKey, m_textViewControllerMerged}});
    m_textViewControllerMerged->setSiblingTextViewControllers({{VLComparisonIndexAKey, m_textViewControllerA}, {VLComparisonIndexBKey, m_textViewControllerB}});

    m_syncScrollController = makeSyncScrollController();
    // The settings must reach a pane before its view is first asked for further down, because a
    // pane reads them when its view loads. Pane and sync-scroll controller are introduced to each
    // other in both directions, keyed by the comparison index set above.
    for (TSText2UpTextViewController *pane : {m_textViewControllerA.data(), m_textViewControllerMerged.data(), m_textViewControllerB.data()}) {
        pane->setScopeDefaults(defaults);
        pane->setIs3UpScope(true);
        pane->setSyncScrollController(m_syncScrollController);
        m_syncScrollController->setTextViewController(pane, pane->comparisonIndex());
    }
    // The pane is looked up when the signal arrives, so a side without a pane is ignored. With
    // this object as the context, Qt drops the connection when the object is destroyed.
    connect(m_syncScrollController, &TSSyncScrollController::selectionShouldFollowScroll, this, [this](const QString &side) {
        if (TSText2UpTextViewController *pane = textViewControllerForSide(side))
            pane->updateSelectionInResponseToScroll();
    });
    // Typing in the merged text goes through the scope, which keeps the markers true.
    m_textViewControllerMerged->setTextEditingDelegate(dynamic_cast<VLTextViewControllerEditingDelegate *>(parent()));

    m_placeholderViewControllerA = TSPlaceholderViewController::newViewController();
    m_placeholderViewControllerMerged = TSPlaceholderViewController::newViewController();
    m_placeholderViewControllerB = TSPlaceholderViewController::newViewController();
    const std::pair<TSPlaceholderViewController *, int> placeholderEdges[] = {
        {m_placeholderViewControllerA, kThreeUpPlaceholderEdgeA},
        {m_placeholderViewControllerMerged, kThreeUpPlaceholderEdgeMerged},
        {m_placeholderViewControllerB, kThreeUpPlaceholderEdgeB}};
    for (const auto &[placeholder, edge] : placeholderEdges) {
        // The factory takes no parent, so this call gives the placeholder its owner.
        placeholder->setParent(this);
        placeholder->setHasBorder(true);
        placeholder->setBorderEdge(edge);
    }

    m_threePaneContainerView = new TSTextAB3ContainerView(container);
    m_threePaneContainerView->setDelegate(this);
    // Gives the container its first size; later sizes come from eventFilter().
    m_threePaneContainerView->setGeometry(container->rect());
    m_threePaneContainerView->setContentViewMerged(m_textViewControllerMerged->view());
    m_threePaneContainerView->setPlaceholderViewMerged(m_placeholderViewControllerMerged->view());
    m_threePaneContainerView->setContentViewA(m_textViewControllerA->view());
    m_threePaneContainerView->setPlaceholderViewA(m_placeholderViewControllerA->view());
    m_threePaneContainerView->setContentViewB(m_textViewControllerB->view());
    m_threePaneContainerView->setPlaceholderViewB(m_placeholderViewControllerB->view());
    const QList<QKViewController *> children{m_textViewControllerMerged, m_placeholderViewControllerMerged,
                                             m_textViewControllerA, m_placeholderViewControllerA,
                                             m_textViewControllerB, m_placeholderViewControllerB};
    // Everything starts hidden, and the present...() methods show what is wanted. Raising in list
    // order puts a placeholder above its own pane's text wherever the two share a parent widget,
    // so the order of the list matters.
    for (QKViewController *child : children) {
        addChildViewController(child);
        child->view()->hide();
        child->view()->raise();
    }
    // Only the merged text is made editable here; the sides are just given undo below.
    if (VLTextView *merged = m_textViewControllerMerged->textView()) {
        merged->setEditable(true);
        merged->setAllowsUndo(true);
    }
    for (TSText2UpTextViewController *side : {m_textViewControllerA.data(), m_textViewControllerB.data()})
        side->textView()->setAllowsUndo(true);

    // The shadow comes after the loop above because its raise() must follow those of the panes, or
    // they would cover it. The overlay is raised last of all so that its messages lie over the
    // whole layout.
    m_shadowView = new TS3UpShadowView;
    m_shadowView->setDrawsRightSideShadow(true);
    m_threePaneContainerView->setContentViewMergedShadow(m_shadowView);
    m_shadowView->raise();
    m_threePaneContainerView->show();
    m_threePaneContainerView->raise();
    overlayViewController()->view()->raise();
}

bool TSText3UpContainerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The base goes first, so that its own resize work is finished before the three panes are laid
    // out. Its answer is returned unchanged: handling the resize here does not stop the event.
    const bool handled = TSTextABViewController::eventFilter(watched, event);
    // The base fills the view with its own container; the three panes' container lays out its own.
    if (watched == view() && event->type() == QEvent::Resize && m_threePaneContainerView) {
        // The test for the container matters because the view can be resized before viewDidLoad()
        // has made it, for instance by the minimum width set there. Setting the geometry sizes the
        // container; the explicit layout call then places the columns even if the size turns out
        // to be the same.
        m_threePaneContainerView->setGeometry(view()->rect());
        m_threePaneContainerView->layoutSubviews();
    }
    return handled;
}

// Takes the wiring apart from the outside in: first the panes, then the container's link back to
// this object, then the shared controllers, and the base last. It can run when the view was never
// loaded, since the pane list is then empty and the other pointers are tested.
void TSText3UpContainerViewController::removeObservations()
{
    for (TSTextViewController *pane : textViewControllers())
        pane->removeObservations();
    if (m_threePaneContainerView)
        m_threePaneContainerView->setDelegate(nullptr);
    if (m_syncScrollController) {
        for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexBKey}) {
            m_syncScrollController->setTextViewController(nullptr, side);
            m_syncScrollController->setScrollView(nullptr, side);
        }
    }
    setPlainTextRepController(VLComparisonIndexAKey, nullptr);
    setPlainTextRepController(VLComparisonIndexBKey, nullptr);
    setPlainTextRepControllerMerged(nullptr);
    setChangeSelectionController(nullptr);
    TSTextABViewController::removeObservations();
}

void TSText3UpContainerViewController::setEditController(TSTextEditController *controller)
{
    if (controller == editController())
        return;
    // Loads the view if need be, because the panes and the sync-scroll controller are made there
    // and the controller is used below without a test. This happens for a null controller too.
    view();
    // The old controller is taken from every user before the base stores the new one. Handing the
    // new one out pane by pane without this step would leave some panes on the old controller and
    // some on the new during the change.
    for (TSTextViewController *pane : textViewControllers())
        pane->setEditController(nullptr);
    m_syncScrollController->setEditController(nullptr);
    TSTextABViewController::setEditController(controller);
    for (TSTextViewController *pane : textViewControllers())
        pane->setEditController(controller);
    m_syncScrollController->setEditController(controller);
}

void TSText3UpContainerViewController::setLayoutMarkerController(TSTextLayoutMarkerController *controller)
{
    if (controller == layoutMarkerController())
        return;
    view();
    // A layout controller belongs to one layout-marker controller, so a new one is made at each
    // change. The member is cleared first so that textLayoutController() cannot return the old
    // object while it is being detached.
    TSText3UpLayoutController *former = m_textLayoutController;
    m_textLayoutController = nullptr;
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutMarkerController(nullptr);
        pane->setTextLayoutController(nullptr);
    }
    m_syncScrollController->setLayoutMarkerController(nullptr);
    m_syncScrollController->setTextLayoutController(nullptr);
    // Deleted only after the panes and the sync-scroll controller have let go of it; earlier, they
    // could still call into a freed object. On the first call it is null and the delete does
    // nothing.
    delete former;

    TSTextABViewController::setLayoutMarkerController(controller);
    if (controller) {
        m_textLayoutController = makeTextLayoutController(controller);
        // These selectors tell the layout controller which ranges to read: an edit's character and
        // line ranges, and a marker's mergedRange. They are set before any pane receives the
        // controller, so that no pane uses it half set up.
        m_textLayoutController->setEditRangeSelector(&VLTextEdit::characterRange);
        m_textLayoutController->setEditLineRangeSelector(&VLTextEdit::lineRange);
        m_textLayoutController->setLayoutMarkerRangeSelector(&TSTextLayoutMarker::mergedRange);
    }
    // With a null controller no layout controller was made, so the panes and the sync-scroll
    // controller are given null for both.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutMarkerController(controller);
        pane->setTextLayoutController(m_textLayoutController);
    }
    m_syncScrollController->setLayoutMarkerController(controller);
    m_syncScrollController->setTextLayoutController(m_textLayoutController);
}

void TSText3UpContainerViewController::setChangeSelectionController(TSArrayController *controller)
{
    if (controller == changeSelectionController())
        return;
    // Unlike the two setters above, this one does not load the view. Without panes both loops are
    // empty and only the base keeps the controller, so removeObservations() can pass null here
    // without building the layout.
    for (TSTextViewController *pane : textViewControllers())
        pane->setChangeSelectionController(nullptr);
    TSTextABViewController::setChangeSelectionController(controller);
    for (TSTextViewController *pane : textViewControllers())
        pane->setChangeSelectionController(controller);
}

void TSText3UpContainerViewController::presentLoadingABPlaceholderView()
{
    view();
    // No placeholder is shown during loading: the text panes appear at once, with whatever text
    // they hold, and are filled as the sides arrive.
    hidePlaceholderViewControllers();
    for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexBKey, VLComparisonIndexMergedKey})
        presentTextViewWithComparisonIndex(side);
}

void TSText3UpContainerViewController::presentLoadingPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    // Takes away a placeholder left from an earlier state of this side, such as a missing file,
    // before the text pane takes its place. The other sides are left alone.
    if (TSPlaceholderViewController *placeholder = placeholderViewControllerWithComparisonIndex(comparisonIndex))
        placeholder->view()->hide();
    presentTextViewWithComparisonIndex(comparisonIndex);
}

// Shows the pane but does not hide its placeholder; callers must do that first, or both would be
// visible. A pane exists only after viewDidLoad() has run, so past the null test the container
// exists as well.
void TSText3UpContainerViewController::presentTextViewWithComparisonIndex(const QString &comparisonIndex)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    if (!pane)
        return;
    pane->view()->show();
    if (VLScrollView *scrollView = pane->scrollView())
        scrollView->verticalScroller()->update();
    pane->invalidateTextLayout();
    pane->textView()->update();
    m_threePaneContainerView->layoutSubviews();
}

void TSText3UpContainerViewController::updateTextViewController(TSText2UpTextViewController *pane, const QString &string)
{
    // A null string means there is no text to show and leaves the pane as it is, whereas an empty
    // but non-null string replaces older text. Text equal to what is shown is not set again, which
    // spares a new layout.
    if (string.isNull() || string == pane->textView()->string())
        return;
    // The line count is the number of newlines plus one, so "a\nb\n" counts as three lines, the
    // last one empty. The gutter is sized before the text is set, so that its width is settled
    // when the new text arrives.
    if (VLLineNumbersView *gutter = pane->lineNumbersView())
        gutter->adjustWidthToFitNumberOfLines(std::max<VLUInteger>(1, VLUInteger(string.count(u'\n')) + 1));
    pane->textView()->setString(string);
}

// The text a side's controller holds: its own (shown while the merge is
// made) or its merged text; a null string for none.
static QString threeUpTextOfController(const TSObjectController *controller, bool merged)
{
    // The content is stored under its general data type, so it is cast to the text type. No
    // controller, no content and content that is not text all end as a null string, which both
    // callers take as "nothing to show yet".
    const auto rep = controller ? std::dynamic_pointer_cast<TSTextRep>(controller->contentAs<std::shared_ptr<TSDataRep>>()) : nullptr;
    if (!rep)
        return {};
    return merged ? rep->mergedText() : rep->text();
}

// The text of the merge's result; a null string before the merge is made.
void TSText3UpContainerViewController::presentStringForIndex(const QString &comparisonIndex, bool applyTheme)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    // The merged pane is never filled from here; its text comes only from presentDifferenceData(),
    // once the merge exists.
    if (!pane || VLComparisonIndexIsMerged(comparisonIndex))
        return;
    // Passing false asks for the side's own text. If the side is not read yet the result is null
    // and the pane keeps its present text, but the theme can still be applied below.
    updateTextViewController(pane, threeUpTextOfController(plainTextRepControllerWithComparisonIndex(comparisonIndex), false));
    if (applyTheme)
        pane->updateThemeDisplay();
}

void TSText3UpContainerViewController::showPlaceholder(const QString &comparisonIndex, int mode)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    TSPlaceholderViewController *placeholder = placeholderViewControllerWithComparisonIndex(comparisonIndex);
    if (!pane || !placeholder)
        return;
    // The text is emptied as well as hidden, so that nothing of a former file is left in the pane
    // for later code to find, such as the test for text in currentScrollState(). The mode is set
    // before the placeholder appears, so it never shows with the former one.
    pane->view()->hide();
    pane->textView()->setString(QString());
    placeholder->setPlaceholderViewControllerMode(mode);
    placeholder->view()->show();
}

void TSText3UpContainerViewController::presentFileDeletedPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    showPlaceholder(comparisonIndex, TSPlaceholderViewController::ItemMissing);
}

void TSText3UpContainerViewController::presentDropPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    showPlaceholder(comparisonIndex, TSPlaceholderViewController::DropFilesHere);
}

// Leaves the pane's text in place. The layout is made invalid and the scroller, text and gutter
// are drawn anew, so that nothing painted for an earlier comparison stays on screen.
void TSText3UpContainerViewController::clearDiffDependantDisplayForComparisonIndex(const QString &comparisonIndex)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    if (!pane)
        return;
    if (VLScrollView *scrollView = pane->scrollView())
        scrollView->verticalScroller()->update();
    pane->invalidateTextLayout();
    pane->textView()->update();
    pane->updateThemeDisplay();
    if (VLLineNumbersView *gutter = pane->lineNumbersView())
        gutter->update();
}

void TSText3UpContainerViewController::presentViewsForDifferences()
{
    view();
    hidePlaceholderViewControllers();
    // Empties all three panes before showing them, so that texts of an earlier comparison are not
    // seen while the new merge is on its way. The view() call above ensures that each text view
    // exists, as the result is not tested here.
    for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexBKey, VLComparisonIndexMergedKey}) {
        textViewWithComparisonIndex(side)->setString(QString());
        presentTextViewWithComparisonIndex(side);
    }
}

void TSText3UpContainerViewController::presentDifferenceData()
{
    view();
    // Off while the texts are replaced: for a moment the panes hold texts that do not belong
    // together, and one following another would scroll by positions that mean nothing.
    m_syncScrollController->setSyncScrollingEnabled(false);
    // Passing true picks the sides' merged texts, not the texts that presentStringForIndex() shows
    // while the merge is made.
    const QString textA = threeUpTextOfController(plainTextRepControllerA(), true);
    const QString textB = threeUpTextOfController(plainTextRepControllerB(), true);
    const auto combined = TSCombinedTextRepOfController(plainTextRepControllerMerged());
    const QString merged = combined ? combined->mergedText() : QString();
    // All three texts are needed before any pane is changed, so the panes never show a mixture of
    // old and new. The test is for null and not for empty: a merge whose result is an empty file
    // is still shown.
    if (textA.isNull() || textB.isNull() || merged.isNull())
        return;
    m_textViewControllerA->textView()->setString(textA);
    m_textViewControllerB->textView()->setString(textB);
    m_textViewControllerMerged->textView()->setString(merged);
    // Takes the largest count of the three, starting from one. With 95 lines in A, 1200 in the
    // merge and 1180 in B it goes 1, 95, 1200, 1200, and every gutter is made for 1200 lines.
    VLUInteger lineCount = 1;
    for (TSTextViewController *pane : textViewControllers())
        lineCount = std::max(lineCount, pane->textView()->textStorage()->numberOfLines());
    // Every gutter as wide as the longest text needs, so that the three texts get the same room.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->invalidateTextLayout();
        if (VLLineNumbersView *gutter = pane->lineNumbersView())
            gutter->adjustWidthToFitNumberOfLines(lineCount);
        pane->updateThemeDisplay();
        pane->textView()->setSelectedRange(VLRange{0, 0});
    }
    // Only the right-most pane shows a vertical scroller.
    for (TSText2UpTextViewController *pane : {m_textViewControllerA.data(), m_textViewControllerMerged.data()}) {
        if (VLScrollView *scrollView = pane->scrollView())
            scrollView->setCanShowVerticalScroller(false);
    }
    m_threePaneContainerView->layoutSubviews();
    // Turned on whatever the setting was before the call, unlike in resetScrollToZero(), which
    // puts the former setting back. It comes after the layout so that the panes are in place when
    // following begins.
    m_syncScrollController->setSyncScrollingEnabled(true);
    colourMergeAndFollowItsHighlighting();
    m_textViewControllerMerged->textView()->setFocus();
}

void TSText3UpContainerViewController::applyHighlightingIfPossible()
{
    view();
    // Panes A and B show their sides as compared, so each takes its side's
    // colours whole, whatever was chosen.
    const auto sideA = highlightingOfSide(VLComparisonIndexAKey);
    const auto sideB = highlightingOfSide(VLComparisonIndexBKey);
    // Both sides must have their highlighting before either is coloured, so A and B change
    // together and not one after the other. The theme is updated in every case, and for the merged
    // pane too, though no colours are copied into it here.
    if (sideA && sideB) {
        TS3UpSyntaxColours::copyIntoPane(*sideA, *m_textViewControllerA->textStorage());
        TS3UpSyntaxColours::copyIntoPane(*sideB, *m_textViewControllerB->textStorage());
    }
    for (TSTextViewController *pane : textViewControllers())
        pane->updateThemeDisplay();
}

std::unique_ptr<TSTextScopeScrollStateDescriptor> TSText3UpContainerViewController::currentScrollState() const
{
    auto state = std::make_unique<TSTextScopeScrollStateDescriptor>();
    VLTextView *textA = textViewWithComparisonIndex(VLComparisonIndexAKey);
    VLTextView *textB = textViewWithComparisonIndex(VLComparisonIndexBKey);
    // Positions are recorded only if at least one side has text; otherwise those fields keep their
    // initial values. The selected change is recorded separately below, with or without text. The
    // merged pane's own position is not part of the state.
    if (textA && textB && (!textA->string().isEmpty() || !textB->string().isEmpty())) {
        state->textViewOriginA = m_textViewControllerA->scrollView()->contentView()->boundsOrigin();
        state->textViewOriginB = m_textViewControllerB->scrollView()->contentView()->boundsOrigin();
        state->visibleRangeA = textA->visibleCharactersRange();
        state->visibleRangeB = textB->visibleCharactersRange();
    }
    if (TSArrayController *changes = changeSelectionController())
        state->selectedLayoutMarkerPairIndex = changes->selectionIndex();
    return state;
}

void TSText3UpContainerViewController::scrollComparisonIndex(const QString &comparisonIndex, QPointF point)
{
    VLTextView *textView = textViewWithComparisonIndex(comparisonIndex);
    if (!textView || !m_syncScrollController)
        return;
    // The text that will be visible at the target point is laid out before the scroll, so that the
    // target rests on real line positions. The scroll then goes through the sync-scroll
    // controller, not straight to the pane.
    textView->layoutManager()->ensureLayoutForCharacterRange(visibleRangeForClipViewOrigin(textView, point));
    m_syncScrollController->scroll(comparisonIndex, point);
}

void TSText3UpContainerViewController::scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop)
{
    // A true answer from the base ends the call with no pane moved; the scroll is left for later.
    if (!pair || neededToScheduleScrollToChangeSelection(pair, didLoop))
        return;
    // The pair gives the markers of A and B directly, while the merged one is fetched by a helper.
    // Any of the three may be null, and that pane then stays where it is.
    const std::pair<TSText2UpTextViewController *, TSTextLayoutMarker::Pointer> targets[] = {
        {m_textViewControllerA, pair->markerA()},
        {m_textViewControllerMerged, TSMergedMarkerOfPair(*pair)},
        {m_textViewControllerB, pair->markerB()}};
    // Each pane puts the change at its own reading position. Panes that followed
    // one another meanwhile would be placed by whichever region lies under the
    // scrolled pane's band, an earlier change of other height included.
    const bool wasSynchronised = syncScrollEnabled();
    setSyncScrollEnabled(false);
    for (const auto &[pane, marker] : targets) {
        if (pane && marker)
            pane->scrollTextViewToLayoutMarker(marker);
    }
    setSyncScrollEnabled(wasSynchronised);
    if (didLoop) {
        // A direction of -1 picks overlay type 1. Any other direction, or no controller to ask,
        // picks type 3.
        TSArrayController *changes = changeSelectionController();
        showOverlayOfType(changes && changes->selectionChangeDirection() == -1 ? 1 : 3);
    }
}

void TSText3UpContainerViewController::resetScrollToZero()
{
    if (!m_syncScrollController)
        return;
    // Each pane is sent to the top by its own call. With following on, the first move would
    // already drag the others along, so it is off for the three calls and then returns to its
    // former setting.
    const bool wasSynchronised = m_syncScrollController->isSyncScrollingEnabled();
    m_syncScrollController->setSyncScrollingEnabled(false);
    for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexBKey, VLComparisonIndexMergedKey})
        m_syncScrollController->scroll(side, QPointF(0, 0));
    m_syncScrollController->setSyncScrollingEnabled(wasSynchronised);
}

bool TSText3UpContainerViewController::syncScrollEnabled() const
{
    return m_syncScrollController && m_syncScrollController->isSyncScrollingEnabled();
}

void TSText3UpContainerViewController::setSyncScrollEnabled(bool enabled)
{
    // Before the view loads there is no controller: the setting reads as false and setting it has
    // no effect. The same holds for automatic selection below.
    if (m_syncScrollController)
        m_syncScrollController->setSyncScrollingEnabled(enabled);
}

bool TSText3UpContainerViewController::automaticChangeSelectionEnabled() const
{
    return m_syncScrollController && m_syncScrollController->selectsWhileScrolling();
}

void TSText3UpContainerViewController::setAutomaticChangeSelectionEnabled(bool enabled)
{
    if (m_syncScrollController)
        m_syncScrollController->setSelectsWhileScrolling(enabled);
}

void TSText3UpContainerViewController::updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair)
{
    if (!pair)
        return;
    for (const TSTextLayoutMarker::Pointer &marker : {pair->markerA(), TSMergedMarkerOfPair(*pair), pair->markerB()}) {
        if (!marker)
            continue;
        // The pane is chosen by the index the marker itself carries, not by its place in the list.
        // A marker whose index fits no pane is passed over.
        if (TSText2UpTextViewController *pane = textViewControllerForSide(marker->comparisonIndex()))
            pane->updateDisplayForLayoutMarker(marker);
    }
}

void TSText3UpContainerViewController::viewWillStartLiveResize(TSLiveResizeView *view)
{
    TSTextABViewController::viewWillStartLiveResize(view);
    // The anchor is taken first, while the layout is still the one on screen; after layout is
    // disabled and the width changes, the old top line could no longer be read off. Only A and B
    // are offered as anchors.
    m_scrollInfo = TSLiveResizeScrollInfo::anchorForSides({{VLComparisonIndexAKey, textViewWithComparisonIndex(VLComparisonIndexAKey)},
                                                           {VLComparisonIndexBKey, textViewWithComparisonIndex(VLComparisonIndexBKey)}});
    // With layout and scrolling off, the panes do not wrap their text anew or chase each other at
    // every step of the drag. Both must be turned on again in viewDidEndLiveResize().
    for (TSTextViewController *pane : textViewControllers())
        pane->setLayoutEnabled(false);
    if (m_syncScrollController)
        m_syncScrollController->setScrollingEnabled(false);
}

void TSText3UpContainerViewController::viewDidEndLiveResize(TSLiveResizeView *view)
{
    // Layout comes back before anything else and is made invalid, since lines may wrap differently
    // at the new width and the point to restore has to be worked out from the new layout.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutEnabled(true);
        pane->invalidateTextLayout();
    }
    if (m_syncScrollController)
        m_syncScrollController->setScrollingEnabled(true);
    // Scrolling has been enabled just above, as this restoring scroll goes through the same
    // controller. Without an anchor the panes stay where they are. The anchor is not cleared
    // afterwards; the next live resize replaces it.
    if (m_scrollInfo && m_syncScrollController) {
        if (VLTextView *anchored = textViewWithComparisonIndex(m_scrollInfo->comparisonIndex()))
            m_syncScrollController->scroll(m_scrollInfo->comparisonIndex(), m_scrollInfo->restoredScrollPoint(anchored));
    }
    for (TSTextViewController *pane : textViewControllers()) {
        pane->textView()->update();
        if (VLLineNumbersView *gutter = pane->lineNumbersView())
            gutter->update();
    }
    // The base is told last here but first in viewWillStartLiveResize(), so its own live-resize
    // state encloses the work on the panes.
    TSTextABViewController::viewDidEndLiveResize(view);
}
