/*
 * Builds and fills the three-pane merge view. viewDidLoad puts the panes, placeholders and shadow
 * into one container view; presentViewsForDifferences, presentDifferenceData and
 * applyHighlightingIfPossible call view() first so that this has happened. Text arrives in two
 * stages: presentStringForIndex shows a side's own text while the merge is being made, then
 * presentDifferenceData replaces it with the merged texts. Both presentDifferenceData and
 * scrollToChangeSelection turn synchronised scrolling off while they place the panes themselves.
 * removeObservations unlinks the panes and the container before it hands on to the base.
 */
#include "TSText3UpContainerViewController.h"

#include "TS3UpSyntaxColours.h"
#include "TSCombinedTextRepOfController.h"
#include "TSTextLayoutChangeSelection.h"

#include "TSArrayController.h"
#include "TSObjectController.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextABOverlayViewController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextPaneScrolling.h"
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

TSText3UpContainerViewController::~TSText3UpContainerViewController() = default;

std::span<const VLSide> TSText3UpContainerViewController::paneSides() const
{
    // Static, because the returned span only points at the array and would dangle if the array
    // were an ordinary local.
    static constexpr VLSide sides[] = {VLSideA, VLSideMerged, VLSideB};
    return sides;
}

TSText3UpLayoutController *TSText3UpContainerViewController::textLayoutController() const
{
    // The cast relies on the base keeping the object that makeTextLayoutController made; the
    // return type declared there obliges overrides in subclasses to return this type too.
    return static_cast<TSText3UpLayoutController *>(TSTextPaneContainerViewController::textLayoutController());
}

TSText3UpLayoutController *
TSText3UpContainerViewController::makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController)
{
    // The panes go in as A, B, merged, not in the left-to-right order of paneSides. All three have
    // the same type, so the compiler would not notice a swap.
    return new TSText3UpLayoutController(textViewControllerA(), textViewControllerB(), textViewControllerMerged(),
                                         nullptr, layoutMarkerController, this);
}

void TSText3UpContainerViewController::viewDidLoad()
{
    TSTextPaneContainerViewController::viewDidLoad();
    QWidget *container = view();
    container->setMinimumWidth(MinimumWidth);
    TSText2UpTextViewController *paneA = textViewControllerA();
    TSText2UpTextViewController *paneMerged = textViewControllerMerged();
    TSText2UpTextViewController *paneB = textViewControllerB();
    for (TSText2UpTextViewController *pane : {paneA, paneMerged, paneB})
        pane->setIs3UpScope(true);
    // Typing in the merged text goes through the scope's editing, which keeps the markers true.
    if (TSTextScopeDataControllerHost *host = scopeDataHost())
        paneMerged->setTextEditingDelegate(host->mergedTextEditingDelegate());

    TSPlaceholderViewController *placeholderA = placeholderViewControllerA();
    TSPlaceholderViewController *placeholderMerged
        = placeholderViewControllerWithComparisonIndex(VLComparisonIndexMergedKey);
    TSPlaceholderViewController *placeholderB = placeholderViewControllerB();
    const std::pair<TSPlaceholderViewController *, int> placeholderEdges[]
        = {{placeholderA, kThreeUpPlaceholderEdgeA},
           {placeholderMerged, kThreeUpPlaceholderEdgeMerged},
           {placeholderB, kThreeUpPlaceholderEdgeB}};
    for (const auto &[placeholder, edge] : placeholderEdges) {
        placeholder->setHasBorder(true);
        placeholder->setBorderEdge(edge);
    }

    m_threePaneContainerView = new TSTextAB3ContainerView(container);
    m_threePaneContainerView->setDelegate(this);
    // No Qt layout manages this view, so its size is set by hand here and again in eventFilter
    // when the container is resized.
    m_threePaneContainerView->setGeometry(container->rect());
    m_threePaneContainerView->setContentViewMerged(paneMerged->view());
    m_threePaneContainerView->setPlaceholderViewMerged(placeholderMerged->view());
    m_threePaneContainerView->setContentViewA(paneA->view());
    m_threePaneContainerView->setPlaceholderViewA(placeholderA->view());
    m_threePaneContainerView->setContentViewB(paneB->view());
    m_threePaneContainerView->setPlaceholderViewB(placeholderB->view());
    const QList<QKViewController *> children{paneMerged, placeholderMerged, paneA, placeholderA, paneB, placeholderB};
    // All six views start hidden; the present calls later show the text or the placeholder of a
    // side. Each placeholder is raised after the text of its own pane and so lies above it among
    // siblings.
    for (QKViewController *child : children) {
        addChildViewController(child);
        child->view()->hide();
        child->view()->raise();
    }
    if (VLTextView *merged = paneMerged->textView()) {
        merged->setEditable(true);
        merged->setAllowsUndo(true);
    }
    for (TSText2UpTextViewController *side : {paneA, paneB})
        side->textView()->setAllowsUndo(true);

    m_shadowView = new TS3UpShadowView;
    m_shadowView->setDrawsRightSideShadow(true);
    m_threePaneContainerView->setContentViewMergedShadow(m_shadowView);
    m_shadowView->raise();
    m_threePaneContainerView->show();
    m_threePaneContainerView->raise();
    // The overlay was made during the base's load, before the three-pane view existed, so it has
    // to be raised last or that view would cover the progress display.
    overlayViewController()->view()->raise();
}

bool TSText3UpContainerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Goes past the immediate base to TSTextABViewController, which fits the overlay to the new
    // size and raises it. The result is returned unchanged, so the resize is not swallowed here.
    const bool handled = TSTextABViewController::eventFilter(watched, event);
    // The base fills the view with its own container; the three panes' container lays out its own.
    if (watched == view() && event->type() == QEvent::Resize && m_threePaneContainerView) {
        // The base installs this filter before viewDidLoad makes the three-pane view, so a resize
        // can arrive while the pointer is still null; hence the check above.
        m_threePaneContainerView->setGeometry(view()->rect());
        m_threePaneContainerView->layoutSubviews();
    }
    return handled;
}

void TSText3UpContainerViewController::removeObservations()
{
    for (TSTextViewController *pane : textViewControllers())
        pane->removeObservations();
    // Null when the view was never loaded. The delegate is this object, so the link is cut while
    // it still exists.
    if (m_threePaneContainerView)
        m_threePaneContainerView->setDelegate(nullptr);
    setPlainTextRepControllerMerged(nullptr);
    TSTextPaneContainerViewController::removeObservations();
}

void TSText3UpContainerViewController::paneWasPresented(TSText2UpTextViewController *)
{
    // Whichever pane was presented, the columns are laid out together, so the argument is not
    // needed. The view must be loaded by then, as the pointer is not checked.
    m_threePaneContainerView->layoutSubviews();
}

void TSText3UpContainerViewController::updateTextViewController(TSText2UpTextViewController *pane,
                                                                const QString &string)
{
    // A null string means that there is no text yet and leaves the pane as it is; an empty string
    // is not null and does clear it. Equal text is not set again.
    if (string.isNull() || string == pane->textView()->string())
        return;
    // Lines are newlines plus one: "a\nb" gives 2 and "a\nb\n" gives 3, the empty last line
    // included. The string itself is counted because the pane still holds its old text at this
    // point.
    if (VLLineNumbersView *gutter = pane->lineNumbersView())
        gutter->adjustWidthToFitNumberOfLines(std::max<VLInteger>(1, VLInteger(string.count(u'\n')) + 1));
    pane->textView()->setString(string);
}

// The text a side's controller holds: its own (shown while the merge is
// made) or its merged text; a null string for none.
static QString threeUpTextOfController(const TSObjectController *controller, bool merged)
{
    // A missing controller and a rep that is not a TSTextRep both end as a null string, which the
    // callers take as "nothing to show yet".
    const auto rep = controller
        ? std::dynamic_pointer_cast<TSTextRep>(controller->contentAs<std::shared_ptr<TSDataRep>>())
        : nullptr;
    if (!rep)
        return {};
    return merged ? rep->mergedText() : rep->text();
}

// The text of the merge's result; a null string before the merge is made.
void TSText3UpContainerViewController::presentStringForIndex(const QString &comparisonIndex, bool applyTheme)
{
    // Serves sides A and B. The merged index returns early, since that pane gets its text in
    // presentDifferenceData, and so does an index that has no pane.
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    if (!pane || VLComparisonIndexIsMerged(comparisonIndex))
        return;
    // Passing false picks the side's own text rather than its merged form.
    updateTextViewController(
        pane, threeUpTextOfController(plainTextRepControllerWithComparisonIndex(comparisonIndex), false));
    if (applyTheme)
        pane->updateThemeDisplay();
}

void TSText3UpContainerViewController::presentViewsForDifferences()
{
    view();
    hidePlaceholderViewControllers();
    for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexBKey, VLComparisonIndexMergedKey}) {
        // Emptied before it is shown, so that text from an earlier comparison does not appear in
        // the meantime. Set directly, because updateTextViewController ignores a null string.
        textViewWithComparisonIndex(side)->setString(QString());
        presentTextViewWithComparisonIndex(side);
    }
}

void TSText3UpContainerViewController::presentDifferenceData()
{
    view();
    // While the texts are replaced one by one the panes do not match, and a scroll in one must not
    // drag the others along.
    syncScrollController()->setSyncScrollingEnabled(false);
    const QString textA = threeUpTextOfController(plainTextRepControllerA(), true);
    const QString textB = threeUpTextOfController(plainTextRepControllerB(), true);
    const auto combined = TSCombinedTextRepOfController(plainTextRepControllerMerged());
    const QString merged = combined ? combined->mergedText() : QString();
    // All three texts or none: if one is missing, no pane is changed, so a new text never stands
    // beside an old one. A text that is empty but not null still counts.
    if (textA.isNull() || textB.isNull() || merged.isNull())
        return;
    textViewControllerA()->textView()->setString(textA);
    textViewControllerB()->textView()->setString(textB);
    textViewControllerMerged()->textView()->setString(merged);
    // Read after the new texts are set, since the count comes from the text storage. With 90, 1200
    // and 1100 lines, each gutter is made wide enough for 1200.
    VLInteger lineCount = 1;
    for (TSTextViewController *pane : textViewControllers())
        lineCount = std::max(lineCount, pane->textView()->textStorage()->numberOfLines());
    // Every gutter as wide as the longest text needs, so that the three texts get the same room.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->invalidateTextLayout();
        if (VLLineNumbersView *gutter = pane->lineNumbersView())
            gutter->adjustWidthToFitNumberOfLines(lineCount);
        pane->updateThemeDisplay();
        // The caret goes to the start, so no range from an earlier, longer text is left pointing
        // past the end.
        pane->textView()->setSelectedRange(VLRange{0, 0});
    }
    // Only the right-most pane shows a vertical scroller.
    for (TSText2UpTextViewController *pane : {textViewControllerA(), textViewControllerMerged()}) {
        if (VLScrollView *scrollView = pane->scrollView())
            scrollView->setCanShowVerticalScroller(false);
    }
    m_threePaneContainerView->layoutSubviews();
    // Turned on after the final layout, when the panes have their new texts and sizes.
    syncScrollController()->setSyncScrollingEnabled(true);
    m_syntaxColours.colourMergeAndFollowItsHighlighting();
    textViewControllerMerged()->textView()->setFocus();
}

void TSText3UpContainerViewController::applyHighlightingIfPossible()
{
    view();
    // Panes A and B show their sides as compared, so each takes its side's
    // colours whole, whatever was chosen.
    const auto sideA = m_syntaxColours.highlightingOfSide(VLComparisonIndexAKey);
    const auto sideB = m_syntaxColours.highlightingOfSide(VLComparisonIndexBKey);
    // Both sides are coloured or neither is, so A and B do not differ in style while one
    // highlighting is still missing. The theme is refreshed in either case.
    if (sideA && sideB) {
        TS3UpSyntaxColours::copyIntoPane(*sideA, *textViewControllerA()->textStorage());
        TS3UpSyntaxColours::copyIntoPane(*sideB, *textViewControllerB()->textStorage());
    }
    for (TSTextViewController *pane : textViewControllers())
        pane->updateThemeDisplay();
}

void TSText3UpContainerViewController::scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair,
                                                               bool didLoop)
{
    // A true result ends this call without scrolling; no pane has been touched by then.
    if (!pair || changeSelection().neededToScheduleScrollToChangeSelection(pair, didLoop))
        return;
    const std::pair<TSText2UpTextViewController *, TSTextLayoutMarker::Pointer> targets[]
        = {{textViewControllerA(), pair->markerA()},
           {textViewControllerMerged(), TSMergedMarkerOfPair(*pair)},
           {textViewControllerB(), pair->markerB()}};
    // Each pane puts the change at its own reading position. Panes that followed
    // one another meanwhile would be placed by whichever region lies under the
    // scrolled pane's band, an earlier change of other height included.
    const bool wasSynchronised = syncScrollEnabled();
    setSyncScrollEnabled(false);
    for (const auto &[pane, marker] : targets) {
        // A pane whose marker is null stays where it is while the others scroll.
        if (pane && marker)
            pane->scrolling().scrollToLayoutMarker(marker);
    }
    // Puts back the earlier state instead of turning it on, so that synchronised scrolling that
    // was off stays off.
    setSyncScrollEnabled(wasSynchronised);
    if (didLoop) {
        TSArrayController *changes = changeSelectionController();
        // The condition before the question mark is the whole "changes and direction is -1" test:
        // direction -1 asks for type 1, while other directions and a missing controller ask for
        // type 3.
        showOverlayOfType(changes && changes->selectionChangeDirection() == -1 ? 1 : 3);
    }
}
