/*
 * Shows texts A and B in two panes, each with a placeholder beneath it. Text reaches a pane by two
 * routes: presentStringForIndex() shows one side's plain text, and presentDifferenceData() shows
 * both merged texts once a comparison exists. Both try to avoid setting a text the pane already
 * holds, since that would count and lay out its lines again. Work that touches both panes is done
 * with synchronized scrolling switched off, and subclasses swap in their own controllers through
 * the factory methods.
 */
#include "TSText2UpContainerViewController.h"

#include "TSLResponderChain.h"
#include "TSTextLayoutChangeSelection.h"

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
#include "TSTextPaneFolding.h"
#include "TSTextPaneScrolling.h"
#include "TSTextRep.h"
#include "TSTextScopeTheme.h"
#include "VLLineNumbersView.h"
#include "VLScroller.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <algorithm>

TSText2UpContainerViewController::~TSText2UpContainerViewController() = default;

std::span<const VLSide> TSText2UpContainerViewController::paneSides() const
{
    // Static, so that the returned span stays valid after the function ends.
    static constexpr VLSide sides[] = {VLSideA, VLSideB};
    return sides;
}

TSText2UpLayoutController *TSText2UpContainerViewController::textLayoutController() const
{
    // Unchecked cast; an override of makeTextLayoutController() must return this type or one
    // derived from it, as its signature demands.
    return static_cast<TSText2UpLayoutController *>(TSTextPaneContainerViewController::textLayoutController());
}

TSText2UpLayoutController *
TSText2UpContainerViewController::makeTextLayoutController(TSTextLayoutMarkerController *layoutMarkerController)
{
    return new TSText2UpLayoutController(textViewControllerA(), textViewControllerB(), layoutMarkerController, this);
}

void TSText2UpContainerViewController::viewDidLoad()
{
    TSTextPaneContainerViewController::viewDidLoad();
    for (TSText2UpTextViewController *pane : {textViewControllerA(), textViewControllerB()})
        folding().followFoldingRequestsOfPane(pane);

    TSTextABContainerView *container = containerView();
    container->setPlaceholderViewA(placeholderViewControllerA()->view());
    container->setPlaceholderViewB(placeholderViewControllerB()->view());
    container->setContentViewA(textViewControllerA()->view());
    container->setContentViewB(textViewControllerB()->view());
    // Placeholders first, so that the text views lie above them.
    const QList<QKViewController *> children{placeholderViewControllerA(), placeholderViewControllerB(),
                                             textViewControllerA(), textViewControllerB()};
    // The views were handed to the container above; raising them in list order settles which lies
    // on top, and hiding them leaves it to a presentation to show the right one.
    for (QKViewController *child : children) {
        addChildViewController(child);
        child->view()->hide();
        child->view()->raise();
    }
    // Raised last, because the loop has put all four children above the overlay.
    overlayViewController()->view()->raise();
}

void TSText2UpContainerViewController::paneWasPresented(TSText2UpTextViewController *pane)
{
    // Undoes what presentDifferenceData() leaves behind: it hides pane A's vertical scroller and
    // gives both gutters a right border of 1.
    if (VLScrollView *scrollView = pane->scrollView())
        scrollView->setCanShowVerticalScroller(true);
    pane->setGutterRightBorderWidth(0);
}

// Whether the view holds that very string (not merely an equal one): a pane
// that shows a large text already keeps it, without comparing it unit by unit.
static bool holdsString(const VLTextView *textView, const QString &string)
{
    // Copies of a QString share one buffer, so equal data pointers and sizes mean the same text at
    // constant cost. False does not mean that the texts differ: an equal string in another buffer
    // also gives false.
    const QString &held = textView->string();
    return held.constData() == string.constData() && held.size() == string.size();
}

void TSText2UpContainerViewController::updateTextViewController(TSText2UpTextViewController *pane,
                                                                const QString &string, VLLineRangeTable lineRanges)
{
    // A null string means there is no text to show, and the pane keeps what it has. The cheap
    // buffer test comes before the full comparison, which is needed only when the buffers differ.
    if (string.isNull() || holdsString(pane->textView(), string) || string == pane->textView()->string())
        return;
    // The line table is moved into the view, so lineRanges must not be used after this call.
    pane->textView()->setString(string, std::move(lineRanges));
    // The storage has counted the lines while taking the text.
    if (VLLineNumbersView *gutter = pane->lineNumbersView())
        gutter->adjustWidthToFitNumberOfLines(std::max<VLInteger>(1, pane->textView()->textStorage()->numberOfLines()));
}

// The text rep a side's plain-text controller holds; null for none.
static std::shared_ptr<TSTextRep> textRepOfController(const TSObjectController *controller)
{
    // Gives null both for a missing controller and for content that is some other kind of data
    // rep.
    return controller ? std::dynamic_pointer_cast<TSTextRep>(controller->contentAs<std::shared_ptr<TSDataRep>>())
                      : nullptr;
}

// The text a side's plain-text controller holds; a null string for none.
static QString textOfController(const TSObjectController *controller, bool merged)
{
    const std::shared_ptr<TSTextRep> rep = textRepOfController(controller);
    // Without a text rep the caller gets a null string, the same for both kinds of text.
    if (!rep)
        return {};
    return merged ? rep->mergedText() : rep->text();
}

void TSText2UpContainerViewController::presentStringForIndex(const QString &comparisonIndex, bool applyTheme)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    if (!pane)
        return;
    const std::shared_ptr<TSTextRep> rep
        = textRepOfController(plainTextRepControllerWithComparisonIndex(comparisonIndex));
    // With no rep the text is null, and updateTextViewController() leaves the pane's text alone;
    // the theme and the border below are still applied.
    const QString text = rep ? rep->text() : QString();
    // A large file's lines were counted where it was read.
    updateTextViewController(pane, text, rep ? rep->takeLineRangesOfText(text) : VLLineRangeTable());
    if (applyTheme)
        pane->updateThemeDisplay();
    pane->setGutterRightBorderWidth(1);
}

void TSText2UpContainerViewController::presentViewsForDifferences()
{
    hidePlaceholderViewControllers();
    // A side without a pane is skipped, and the other one is still presented.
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

void TSText2UpContainerViewController::presentDifferenceData()
{
    TSText2UpTextViewController *paneA = textViewControllerA();
    TSText2UpTextViewController *paneB = textViewControllerB();
    // Returns before scrolling is disabled below, so an early exit cannot leave it switched off.
    if (!paneA || !paneB)
        return;
    // Off while texts, folds and selections change, so that a scroll in one pane is not carried
    // over to the other while their contents do not yet belong together.
    syncScrollController()->setSyncScrollingEnabled(false);
    for (TSText2UpTextViewController *pane : {paneA, paneB}) {
        const TSObjectController *controller = plainTextRepControllerWithComparisonIndex(pane->comparisonIndex());
        const QString text = textOfController(controller, true);
        // A large file's lines were counted where it was read, not here.
        const std::shared_ptr<TSTextRep> rep = textRepOfController(controller);
        // Tests only the buffer: an equal text in another buffer is set again, which costs a new
        // layout but gives the same result. A side without a text rep is not skipped, so it does
        // not keep showing its former text.
        if (!holdsString(pane->textView(), text))
            pane->textView()->setString(text, rep ? rep->takeLineRangesOfText(text) : VLLineRangeTable());
    }
    // Both gutters are sized for the longer text, so they match: with 98 lines in A and 1204 in B,
    // each gets the width for 1204. The 1 covers two texts that count no lines.
    const VLInteger lineCount = std::max<VLInteger>(
        {1, paneA->textView()->textStorage()->numberOfLines(), paneB->textView()->textStorage()->numberOfLines()});

    // Folding settings go in first, because updateFolding() in the callback below works from them.
    folding().passFoldingSettingsToPanes();
    simultaneouslyEdit(
        [](TSTextViewController *pane, int, bool) {
            // Folds are computed after both texts are in place. The selection then returns to the
            // start, as the old range referred to the former text.
            pane->folding().updateFolding(true);
            pane->textView()->setSelectedRange(VLRange{0, 0});
        },
        {},
        [lineCount](TSTextViewController *pane, int, bool) {
            // Uses the shared lineCount, not the pane's own count, which would bring back gutters
            // of different widths.
            if (VLLineNumbersView *gutter = pane->lineNumbersView())
                gutter->adjustWidthToFitNumberOfLines(lineCount);
            pane->updateThemeDisplay();
        });

    // Only pane B shows a vertical scroller while a comparison is shown.
    if (VLScrollView *scrollView = paneA->scrollView())
        scrollView->setCanShowVerticalScroller(false);
    // Switched on again once both panes hold their final text and folding.
    syncScrollController()->setSyncScrollingEnabled(true);
    // The keyboard moves to pane A only if the focused widget does not ask to keep it, so that
    // someone typing elsewhere in the window is not interrupted by a finished comparison. The
    // window is looked up only for a loaded view.
    if (!focusWidgetWantsToKeepFocus(isViewLoaded() ? view()->window() : nullptr))
        paneA->textView()->setFocus();
    for (TSText2UpTextViewController *pane : {paneA, paneB})
        pane->setGutterRightBorderWidth(1);
}

void TSText2UpContainerViewController::scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair,
                                                               bool didLoop)
{
    // When the scroll has to be scheduled, this call ends without resizing or scrolling.
    if (!pair || changeSelection().neededToScheduleScrollToChangeSelection(pair, didLoop))
        return;
    changeSelection().sizePanesToFitThroughChange(*pair);
    // Picks the side that has text, A first: for an insertion, with length 0 in A and 12 in B,
    // pane B is scrolled to its marker.
    const bool sideA = pair->markerA() && pair->markerA()->range().length > 0;
    TSText2UpTextViewController *pane
        = textViewControllerForSide(sideA ? VLComparisonIndexAKey : VLComparisonIndexBKey);
    if (!pane)
        return;
    // Only one pane is scrolled here; the other is left to the synchronized scrolling that
    // presentDifferenceData() switched on.
    pane->scrolling().scrollToLayoutMarker(sideA ? pair->markerA() : pair->markerB());
    if (didLoop) {
        TSArrayController *changes = changeSelectionController();
        // After a wrap, direction -1 selects overlay type 1, and anything else, including no
        // selection controller, selects 3.
        showOverlayOfType(changes && changes->selectionChangeDirection() == -1 ? 1 : 3);
    }
}
