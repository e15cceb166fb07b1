/*
 * Runs a side-by-side comparison: two text panes, a placeholder behind each, and a sync scroll
 * controller that ties their scrolling together. viewDidLoad() builds and cross-links these; the
 * setters then pass each shared controller on to both panes and, where it needs it, to the sync
 * scroll controller. A comparison is shown in two steps: presentViewsForDifferences() reveals the
 * panes, then presentDifferenceData() fills them with merged text, folds, themes and turns
 * synchronised scrolling on. Single sides go through presentStringForIndex() or a placeholder
 * method instead. Live resizing suspends layout and scrolling and afterwards restores an anchored
 * position.
 */
#include "TSText2UpContainerViewController.h"

#include "TSLResponderChain.h"

#include "VLComparisonIndex.h"

#include "TSAdditions.h"
#include "TSArrayController.h"
#include "TSObjectController.h"
#include "TSPlaceholderViewController.h"
#include "TSSyncScrollController.h"
#include "TSText2UpLayoutController.h"
#include "TSText2UpTextViewController.h"
#include "TSTextABContainerView.h"
#include "TSTextABOverlayViewController.h"
#include "TSTextRep.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextScopeScrollStateDescriptor.h"
#include "TSTextScopeTheme.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLScroller.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <algorithm>

// Where a change lands when the pane scrolls to it: a quarter down the visible area.

TSText2UpContainerViewController::~TSText2UpContainerViewController() = default;

// Any string other than the two side keys gives null, and so does a side whose pane has not been
// made yet; callers must test the result.
TSText2UpTextViewController *TSText2UpContainerViewController::textViewControllerForSide(const QString &comparisonIndex) const
{
    return comparisonIndex == VLComparisonIndexAKey ? m_textViewControllerA.data()
        : comparisonIndex == VLComparisonIndexBKey  ? m_textViewControllerB.data()
                                 : nullptr;
}

TSPlaceholderViewController *
TSText2UpContainerViewController::placeholderViewControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    return comparisonIndex == VLComparisonIndexAKey ? m_placeholderViewControllerA.data()
        : comparisonIndex == VLComparisonIndexBKey  ? m_placeholderViewControllerB.data()
                                 : nullptr;
}

// Pane A comes before pane B, and missing panes are left out, so callers can use each entry
// untested. Before the view loads the list is empty, which turns their loops into no-ops.
QList<TSTextViewController *> TSText2UpContainerViewController::textViewControllers() const
{
    QList<TSTextViewController *> controllers;
    for (TSText2UpTextViewController *controller : {m_textViewControllerA.data(), m_textViewControllerB.data()}) {
        if (controller)
            controllers.append(controller);
    }
    return controllers;
}

TSTextViewController *TSText2UpContainerViewController::textViewControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    return textViewControllerForSide(comparisonIndex);
}

VLTextView *TSText2UpContainerViewController::textViewWithComparisonIndex(const QString &comparisonIndex) const
{
    TSText2UpTextViewController *controller = textViewControllerForSide(comparisonIndex);
    return controller ? controller->textView() : nullptr;
}

QList<QKViewController *> TSText2UpContainerViewController::placeholderViewControllers() const
{
    QList<QKViewController *> controllers;
    for (TSPlaceholderViewController *controller : {m_placeholderViewControllerA.data(), m_placeholderViewControllerB.data()}) {
        if (controller)
            controllers.append(controller);
    }
    return controllers;
}

// Has to run before the pane's view loads, or the settings come too late. A parent that is no data
// controller host leaves the pane untouched, while a host without defaults hands over an empty
// map.
void TSText2UpContainerViewController::passScopeDefaultsToPane(TSTextViewController *pane) const
{
    // A pane reads the scope's settings (line numbers, wrapping) once, when its view loads.
    if (const auto *scope = dynamic_cast<const TSTextScopeDataControllerHost *>(parent()))
        pane->setScopeDefaults(scope->scopeDefaults().value_or(QVariantMap()));
}

// Needs both panes, so it can run only after viewDidLoad() has made them.
// setLayoutMarkerController() deletes the result itself when it is replaced, rather than leaving
// that to the parent given here.
TSText2UpLayoutController *TSText2UpContainerViewController::makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController)
{
    return new TSText2UpLayoutController(m_textViewControllerA, m_textViewControllerB, layoutMarkerController, this);
}

void TSText2UpContainerViewController::viewDidLoad()
{
    TSTextABViewController::viewDidLoad();
    // Both panes must exist before they are made siblings, and each learns its side first, since
    // the side key is how the rest of the class addresses it.
    m_textViewControllerA = makeTextViewControllerA();
    m_textViewControllerA->setComparisonIndex(VLComparisonIndexAKey);
    m_textViewControllerB = makeTextViewControllerB();
    m_textViewControllerB->setComparisonIndex(VLComparisonIndexBKey);
    m_textViewControllerA->setSiblingTextViewController(m_textViewControllerB);
    m_textViewControllerB->setSiblingTextViewController(m_textViewControllerA);
    followFoldingRequestsOfPane(m_textViewControllerA);
    followFoldingRequestsOfPane(m_textViewControllerB);

    // Linked both ways: the panes report to the sync scroll controller, and it scrolls them in
    // turn.
    m_syncScrollController = makeSyncScrollController();
    m_textViewControllerA->setSyncScrollController(m_syncScrollController);
    m_textViewControllerB->setSyncScrollController(m_syncScrollController);
    m_syncScrollController->setTextViewControllerA(m_textViewControllerA);
    m_syncScrollController->setTextViewControllerB(m_textViewControllerB);
    // The pane is looked up when the signal arrives, not captured, so a side without a pane is
    // ignored. With this object as context, the connection ends when the container is destroyed.
    connect(m_syncScrollController, &TSSyncScrollController::selectionShouldFollowScroll, this, [this](const QString &side) {
        if (TSText2UpTextViewController *pane = textViewControllerForSide(side))
            pane->updateSelectionInResponseToScroll();
    });

    m_placeholderViewControllerA = TSPlaceholderViewController::newViewController();
    m_placeholderViewControllerA->setParent(this);
    m_placeholderViewControllerB = TSPlaceholderViewController::newViewController();
    m_placeholderViewControllerB->setParent(this);

    TSTextABContainerView *container = containerView();
    container->setPlaceholderViewA(m_placeholderViewControllerA->view());
    container->setPlaceholderViewB(m_placeholderViewControllerB->view());
    container->setContentViewA(m_textViewControllerA->view());
    container->setContentViewB(m_textViewControllerB->view());
    // Placeholders first, so that the text views lie above them.
    const QList<QKViewController *> children{m_placeholderViewControllerA, m_placeholderViewControllerB,
                                             m_textViewControllerA, m_textViewControllerB};
    // Each raise() puts the child above those before it. All start hidden; the present methods
    // decide which of them appear.
    for (QKViewController *child : children) {
        addChildViewController(child);
        child->view()->hide();
        child->view()->raise();
    }
    // Raised last, because the loop has just put the panes above it.
    overlayViewController()->view()->raise();
}

void TSText2UpContainerViewController::removeObservations()
{
    // The sync scroll controller is missing if the view never loaded. Otherwise it has to let go
    // of panes and scroll views before they are torn down.
    if (m_syncScrollController) {
        m_syncScrollController->setTextViewControllerA(nullptr);
        m_syncScrollController->setTextViewControllerB(nullptr);
        m_syncScrollController->setScrollViewA(nullptr);
        m_syncScrollController->setScrollViewB(nullptr);
    }
    setPlainTextRepController(VLComparisonIndexAKey, nullptr);
    setPlainTextRepController(VLComparisonIndexBKey, nullptr);
    // Goes through the setter, so the panes drop the selection controller as well.
    setChangeSelectionController(nullptr);
    TSTextABViewController::removeObservations();
}

// The base class stores the controller first; then each existing pane and the sync scroll
// controller receive the same one, so that all of them work on one set of edits.
void TSText2UpContainerViewController::setEditController(TSTextEditController *controller)
{
    if (controller == editController())
        return;
    TSTextABViewController::setEditController(controller);
    for (TSTextViewController *pane : textViewControllers())
        pane->setEditController(controller);
    if (m_syncScrollController)
        m_syncScrollController->setEditController(controller);
}

void TSText2UpContainerViewController::setLayoutMarkerController(TSTextLayoutMarkerController *controller)
{
    if (controller == layoutMarkerController())
        return;
    // Loads the view if needed, which runs viewDidLoad() and creates the panes and the sync scroll
    // controller. The code below uses the latter without testing it.
    view();
    TSText2UpLayoutController *former = m_textLayoutController;
    // The order matters: the field, both panes and the sync scroll controller all let go of the
    // former layout controller before it is deleted, so none keeps a dangling pointer.
    m_textLayoutController = nullptr;
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutMarkerController(nullptr);
        pane->setTextLayoutController(nullptr);
    }
    m_syncScrollController->setLayoutMarkerController(nullptr);
    m_syncScrollController->setTextLayoutController(nullptr);
    delete former;

    TSTextABViewController::setLayoutMarkerController(controller);
    // With a null controller no layout controller is made, and the calls below hand out null for
    // both.
    if (controller) {
        m_textLayoutController = makeTextLayoutController(controller);
        // Each pane holds just its own side's text, so edits are read by per-side ranges and
        // markers by mergedRange, not by the unified ranges a one-text pane uses.
        m_textLayoutController->setEditRangeSelector(&VLTextEdit::characterRange);
        m_textLayoutController->setEditLineRangeSelector(&VLTextEdit::lineRange);
        m_textLayoutController->setLayoutMarkerRangeSelector(&TSTextLayoutMarker::mergedRange);
    }
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutMarkerController(controller);
        pane->setTextLayoutController(m_textLayoutController);
    }
    m_syncScrollController->setLayoutMarkerController(controller);
    m_syncScrollController->setTextLayoutController(m_textLayoutController);
}

void TSText2UpContainerViewController::setChangeSelectionController(TSArrayController *controller)
{
    if (controller == changeSelectionController())
        return;
    TSTextABViewController::setChangeSelectionController(controller);
    for (TSTextViewController *pane : textViewControllers())
        pane->setChangeSelectionController(controller);
}

// Shows the text panes rather than a placeholder and leaves their present text in place, so that
// the earlier content stays visible during loading.
void TSText2UpContainerViewController::presentLoadingABPlaceholderView()
{
    hidePlaceholderViewControllers();
    presentTextViewWithComparisonIndex(VLComparisonIndexAKey);
    presentTextViewWithComparisonIndex(VLComparisonIndexBKey);
}

void TSText2UpContainerViewController::presentLoadingPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    if (TSPlaceholderViewController *placeholder = placeholderViewControllerWithComparisonIndex(comparisonIndex))
        placeholder->view()->hide();
    presentTextViewWithComparisonIndex(comparisonIndex);
}

void TSText2UpContainerViewController::presentTextViewWithComparisonIndex(const QString &comparisonIndex)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    if (!pane)
        return;
    // Also undoes what a shown comparison left behind: pane A's vertical scroller, switched off by
    // presentDifferenceData(), is allowed again.
    pane->view()->show();
    if (VLScrollView *scrollView = pane->scrollView()) {
        scrollView->setCanShowVerticalScroller(true);
        scrollView->verticalScroller()->update();
    }
    pane->invalidateTextLayout();
    pane->textView()->update();
    // The border stays off until presentStringForIndex() or presentDifferenceData() has dealt with
    // the text and sets it to 1.
    pane->setGutterRightBorderWidth(0);
}

// Whether the view holds that very string (not merely an equal one): a pane
// that shows a large text already keeps it, without comparing it unit by unit.
static bool holdsString(const VLTextView *textView, const QString &string)
{
    // Copies of a QString share one buffer, so the same address and size prove the same text at
    // constant cost. False proves nothing: two separately built copies of "abc" are equal but fail
    // here, so a caller that needs equality must still compare.
    const QString &held = textView->string();
    return held.constData() == string.constData() && held.size() == string.size();
}

void TSText2UpContainerViewController::updateTextViewController(TSText2UpTextViewController *pane, const QString &string,
                                                               VLLineRangeTable lineRanges)
{
    // A null string means there is no text to show and leaves the pane as it is. The cheap
    // identity test comes first, so the full comparison runs only for strings with separate
    // buffers. An unchanged text skips both the new layout and the gutter's resizing.
    if (string.isNull() || holdsString(pane->textView(), string) || string == pane->textView()->string())
        return;
    pane->textView()->setString(string, std::move(lineRanges));
    // The storage has counted the lines while taking the text.
    if (VLLineNumbersView *gutter = pane->lineNumbersView())
        gutter->adjustWidthToFitNumberOfLines(std::max<VLUInteger>(1, pane->textView()->textStorage()->numberOfLines()));
}

// The text rep a side's plain-text controller holds; null for none.
static std::shared_ptr<TSTextRep> textRepOfController(const TSObjectController *controller)
{
    // The cast gives null for a rep that is not text, so such a side is handled like one without
    // content.
    return controller ? std::dynamic_pointer_cast<TSTextRep>(controller->contentAs<std::shared_ptr<TSDataRep>>()) : nullptr;
}

// The text a side's plain-text controller holds; a null string for none.
static QString textOfController(const TSObjectController *controller, bool merged)
{
    const std::shared_ptr<TSTextRep> rep = textRepOfController(controller);
    if (!rep)
        return {};
    // The merged text is what a comparison displays; the plain text is what a side shows on its
    // own.
    return merged ? rep->mergedText() : rep->text();
}

// Shows one side on its own, outside a comparison, and therefore uses text() and not mergedText().
// Without a text rep the string is null and the pane keeps what it holds, but the theme and border
// are still applied.
void TSText2UpContainerViewController::presentStringForIndex(const QString &comparisonIndex, bool applyTheme)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    if (!pane)
        return;
    const std::shared_ptr<TSTextRep> rep = textRepOfController(plainTextRepControllerWithComparisonIndex(comparisonIndex));
    const QString text = rep ? rep->text() : QString();
    // A large file's lines were counted where it was read.
    updateTextViewController(pane, text, rep ? rep->takeLineRangesOfText(text) : VLLineRangeTable());
    if (applyTheme)
        pane->updateThemeDisplay();
    pane->setGutterRightBorderWidth(1);
}

void TSText2UpContainerViewController::showPlaceholderViewController(const QString &comparisonIndex, int mode)
{
    TSPlaceholderViewController *placeholder = placeholderViewControllerWithComparisonIndex(comparisonIndex);
    if (!placeholder)
        return;
    // The mode is set before the view appears, so it never shows the message of an earlier state.
    placeholder->setPlaceholderViewControllerMode(mode);
    placeholder->view()->show();
}

void TSText2UpContainerViewController::presentFileDeletedPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    if (!pane)
        return;
    pane->view()->hide();
    // Emptied as well as hidden: currentScrollState() goes by whether the panes hold text, and a
    // leftover text would pass for a shown one.
    pane->textView()->setString(QString());
    showPlaceholderViewController(comparisonIndex, TSPlaceholderViewController::ItemMissing);
}

// Takes the same steps as for a deleted file, but with the mode that invites a drop. A side
// without a pane gets no placeholder either.
void TSText2UpContainerViewController::presentDropPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    if (!pane)
        return;
    pane->view()->hide();
    pane->textView()->setString(QString());
    showPlaceholderViewController(comparisonIndex, TSPlaceholderViewController::DropFilesHere);
}

// Keeps the text and refreshes what depends on the comparison: the layout is invalidated, and
// text, scroller and gutter repaint with the current theme.
void TSText2UpContainerViewController::clearDiffDependantDisplayForComparisonIndex(const QString &comparisonIndex)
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

// The first step of showing a comparison. It compares against the merged text, since that is the
// string presentDifferenceData() sets next.
void TSText2UpContainerViewController::presentViewsForDifferences()
{
    hidePlaceholderViewControllers();
    for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexBKey}) {
        if (TSText2UpTextViewController *pane = textViewControllerForSide(side)) {
            // A pane that already shows the text of this comparison (shown
            // while it ran) keeps it: emptying it would only make it count
            // the lines and lay them out once more.
            if (!holdsString(pane->textView(), textOfController(plainTextRepControllerWithComparisonIndex(side), true)))
                pane->textView()->setString(QString());
            presentTextViewWithComparisonIndex(side);
        }
    }
}

// The second step of showing a comparison. Both panes must exist, because line count, folding and
// gutter width are settled for the two together.
void TSText2UpContainerViewController::presentDifferenceData()
{
    if (!m_textViewControllerA || !m_textViewControllerB)
        return;
    // While the texts are being replaced the panes are out of step, and a scroll in one must not
    // move the other.
    m_syncScrollController->setSyncScrollingEnabled(false);
    for (TSText2UpTextViewController *pane : {m_textViewControllerA.data(), m_textViewControllerB.data()}) {
        const TSObjectController *controller = plainTextRepControllerWithComparisonIndex(
            pane == m_textViewControllerA ? VLComparisonIndexAKey : VLComparisonIndexBKey);
        const QString text = textOfController(controller, true);
        // A large file's lines were counted where it was read, not here.
        const std::shared_ptr<TSTextRep> rep = textRepOfController(controller);
        // A null text is passed on too, unlike in updateTextViewController(), so a side without
        // content does not go on showing an earlier text.
        if (!holdsString(pane->textView(), text))
            pane->textView()->setString(text, rep ? rep->takeLineRangesOfText(text) : VLLineRangeTable());
    }
    // Both gutters are sized for the longer side so that they stay equally wide: with 980 lines in
    // A and 1020 in B, each is fitted to 1020.
    const VLUInteger lineCount = std::max<VLUInteger>({1, m_textViewControllerA->textView()->textStorage()->numberOfLines(),
                                                       m_textViewControllerB->textView()->textStorage()->numberOfLines()});

    // Comes before updateFolding(), which is to work with the current settings.
    passFoldingSettingsToPanes();
    simultaneouslyEdit(
        [](TSTextViewController *pane, int, bool) {
            pane->updateFolding(true);
            // A selection kept from a former text could reach past the end of the new one, so both
            // panes start at the beginning.
            pane->textView()->setSelectedRange(VLRange{0, 0});
        },
        {},
        [lineCount](TSTextViewController *pane, int, bool) {
            if (VLLineNumbersView *gutter = pane->lineNumbersView())
                gutter->adjustWidthToFitNumberOfLines(lineCount);
            pane->updateThemeDisplay();
        });

    // Only pane B shows a vertical scroller while a comparison is shown.
    if (VLScrollView *scrollView = m_textViewControllerA->scrollView())
        scrollView->setCanShowVerticalScroller(false);
    // Turned on whatever it was before, unlike in resetScrollToZero(), which restores the earlier
    // setting.
    m_syncScrollController->setSyncScrollingEnabled(true);
    // Focus moves to pane A unless the window's focused widget wants to keep it, so that typing
    // elsewhere is not interrupted when a comparison finishes.
    if (!focusWidgetWantsToKeepFocus(isViewLoaded() ? view()->window() : nullptr))
        m_textViewControllerA->textView()->setFocus();
    for (TSText2UpTextViewController *pane : {m_textViewControllerA.data(), m_textViewControllerB.data()})
        pane->setGutterRightBorderWidth(1);
}

std::unique_ptr<TSTextScopeScrollStateDescriptor> TSText2UpContainerViewController::currentScrollState() const
{
    auto state = std::make_unique<TSTextScopeScrollStateDescriptor>();
    VLTextView *textA = textViewWithComparisonIndex(VLComparisonIndexAKey);
    VLTextView *textB = textViewWithComparisonIndex(VLComparisonIndexBKey);
    // One side with text is enough, as with an added or deleted file. With both empty, the
    // positions keep their defaults; the selected change is recorded independently of this.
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

void TSText2UpContainerViewController::scrollComparisonIndex(const QString &comparisonIndex, QPointF point)
{
    VLTextView *textView = textViewWithComparisonIndex(comparisonIndex);
    if (!textView || !m_syncScrollController)
        return;
    // The text around the target is laid out first, because a scroll into text without layout
    // could miss its place.
    textView->layoutManager()->ensureLayoutForCharacterRange(visibleRangeForClipViewOrigin(textView, point));
    m_syncScrollController->scroll(comparisonIndex, point);
}

void TSText2UpContainerViewController::scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair, bool didLoop)
{
    // When the scroll has been put off, nothing else happens here, including the overlay for a
    // wrapped selection.
    if (!pair || neededToScheduleScrollToChangeSelection(pair, didLoop))
        return;
    // Done before scrolling, since a change of size afterwards would shift the target.
    sizePanesToFitThroughChange(*pair);
    // Pane A leads when its marker covers text. For a pure insertion, with length 0 in A and 12 in
    // B, pane B is used because only it has characters to scroll to.
    const bool sideA = pair->markerA() && pair->markerA()->range().length > 0;
    TSText2UpTextViewController *pane = textViewControllerForSide(sideA ? VLComparisonIndexAKey : VLComparisonIndexBKey);
    if (!pane)
        return;
    pane->scrollTextViewToLayoutMarker(sideA ? pair->markerA() : pair->markerB());
    if (didLoop) {
        TSArrayController *changes = changeSelectionController();
        // Shown only when the selection wrapped round: type 1 when moving backwards (direction
        // -1), type 3 otherwise, including when there is no selection controller.
        showOverlayOfType(changes && changes->selectionChangeDirection() == -1 ? 1 : 3);
    }
}

void TSText2UpContainerViewController::resetScrollToZero()
{
    if (!m_syncScrollController)
        return;
    // Synchronisation is suspended so that each side reaches the origin by its own call rather
    // than dragging the other along. The former setting is then restored: if it was off, it stays
    // off.
    const bool wasSynchronised = m_syncScrollController->isSyncScrollingEnabled();
    m_syncScrollController->setSyncScrollingEnabled(false);
    m_syncScrollController->scroll(VLComparisonIndexAKey, QPointF(0, 0));
    m_syncScrollController->scroll(VLComparisonIndexBKey, QPointF(0, 0));
    m_syncScrollController->setSyncScrollingEnabled(wasSynchronised);
}

// Reads as false until the view has loaded; setting it before then has no effect.
bool TSText2UpContainerViewController::syncScrollEnabled() const
{
    return m_syncScrollController && m_syncScrollController->isSyncScrollingEnabled();
}

void TSText2UpContainerViewController::setSyncScrollEnabled(bool enabled)
{
    if (m_syncScrollController)
        m_syncScrollController->setSyncScrollingEnabled(enabled);
}

bool TSText2UpContainerViewController::automaticChangeSelectionEnabled() const
{
    return m_syncScrollController && m_syncScrollController->selectsWhileScrolling();
}

void TSText2UpContainerViewController::setAutomaticChangeSelectionEnabled(bool enabled)
{
    if (m_syncScrollController)
        m_syncScrollController->setSelectsWhileScrolling(enabled);
}

void TSText2UpContainerViewController::updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair)
{
    if (!pair)
        return;
    // The marker's own side key picks the pane, not its place in the pair. A change may lack one
    // of the markers, and that one is skipped.
    for (const TSTextLayoutMarker::Pointer &marker : {pair->markerA(), pair->markerB()}) {
        if (!marker)
            continue;
        if (TSText2UpTextViewController *pane = textViewControllerForSide(marker->comparisonIndex()))
            pane->updateDisplayForLayoutMarker(marker);
    }
}

void TSText2UpContainerViewController::viewWillStartLiveResize(TSLiveResizeView *view)
{
    TSTextABViewController::viewWillStartLiveResize(view);
    // The anchor is taken while layout and scrolling still work; once they are suspended, the
    // visible position can no longer be relied on.
    m_scrollInfo = TSLiveResizeScrollInfo::anchorForSides({{VLComparisonIndexAKey, textViewWithComparisonIndex(VLComparisonIndexAKey)},
                                                           {VLComparisonIndexBKey, textViewWithComparisonIndex(VLComparisonIndexBKey)}});
    // Spares a full layout for each intermediate size while the user drags.
    for (TSTextViewController *pane : textViewControllers())
        pane->setLayoutEnabled(false);
    if (m_syncScrollController)
        m_syncScrollController->setScrollingEnabled(false);
}

void TSText2UpContainerViewController::viewDidEndLiveResize(TSLiveResizeView *view)
{
    // Layout is enabled before it is invalidated, so that the panes can be laid out at their final
    // width.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutEnabled(true);
        pane->invalidateTextLayout();
    }
    // Has to precede the restoring scroll, which goes through this same controller.
    if (m_syncScrollController)
        m_syncScrollController->setScrollingEnabled(true);
    if (m_scrollInfo && m_syncScrollController) {
        // The point is worked out anew from the anchor, since other line breaks at the new width
        // make the old offset meaningless. Scrolling the anchored side is enough when the panes
        // are synchronised.
        if (VLTextView *anchored = textViewWithComparisonIndex(m_scrollInfo->comparisonIndex()))
            m_syncScrollController->scroll(m_scrollInfo->comparisonIndex(), m_scrollInfo->restoredScrollPoint(anchored));
    }
    for (TSTextViewController *pane : textViewControllers()) {
        pane->textView()->update();
        if (VLLineNumbersView *gutter = pane->lineNumbersView())
            gutter->update();
    }
    // The drawing between the panes depends on where their lines now lie, so it is refreshed after
    // the scroll.
    if (QWidget *connection = containerView()->connectionView())
        connection->update();
    // The base class goes last here and first at the start, so its part of the resize encloses
    // this one.
    TSTextABViewController::viewDidEndLiveResize(view);
}
