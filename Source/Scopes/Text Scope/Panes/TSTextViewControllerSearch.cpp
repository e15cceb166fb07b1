// A pane's share of a text search: it follows one results list of the
// search, lays the results overlay over its text while a layout shows the
// search, and scrolls to the current result.

#include "TSTextViewController.h"

#include "TSTextSearchController.h"
#include "TSTextSearchResultsView.h"
#include "TSTextSearchResultsViewController.h"
#include "VLClipView.h"
#include "VLKVOContext.h"
#include "VLRangeArrayController.h"
#include "VLScrollView.h"
#include "VLScrollViewOverlayView.h"

#include <QEvent>

namespace {

// Keeps one range for each result, in the same order, so that a selection index of the search's
// list points at the same entry in the pane's. A variant that holds no range still takes its
// place, as a default-made VLRange.
QList<VLRange> paneSearchRangesOf(const QVariantList &results)
{
    QList<VLRange> ranges;
    ranges.reserve(results.size());
    for (const QVariant &result : results)
        ranges.append(result.value<VLRange>());
    return ranges;
}

// Gives an empty list both when there is no folding and when the folding has no character set yet,
// so callers need not tell the two apart.
QList<VLRange> foldedRangesOf(const std::shared_ptr<const TSLineFolding> &folding)
{
    if (!folding || !folding->charactersWithoutLastLineEndingIndexSet())
        return {};
    const VLCharacterIndexSet &folded = *folding->charactersWithoutLastLineEndingIndexSet();
    return QList<VLRange>(folded.begin(), folded.end());
}

// Reads the flag from the context current at the time of the call, so it answers correctly only
// while the change that set the context is still being delivered. A queued connection would lose
// it.
bool selectionChangeIsToBeIgnored()
{
    const std::shared_ptr<VLKVOContext> context = VLKVOContext::currentContext();
    return context && context->value(TSTextSearchIgnoreSelectionChangeContextKey).toBool();
}

} // namespace

void TSTextViewController::followSearchResultsList(TSArrayController *list)
{
    // Following the same list again must not connect a second time, or every change would be
    // mirrored twice.
    if (list == m_searchResultsList)
        return;
    // The connections capture the old list, so they have to go before the new one is stored. Left
    // in place, a change in the old list would overwrite the pane's results.
    for (const QMetaObject::Connection &connection : std::as_const(m_searchResultsListConnections))
        disconnect(connection);
    m_searchResultsListConnections.clear();
    m_searchResultsList = list;
    VLRangeArrayController *pane = searchResultsController();
    // With no list the pane is emptied and nothing is connected.
    if (!list) {
        pane->setArrangedObjects({});
        return;
    }
    // The pane's list mirrors the search's at once, inside the change that
    // the search makes, so that its context (a replacement that must not
    // scroll) reaches the pane.
    const auto mirrorSelection = [pane, list] { pane->setSelectionIndex(list->selectionIndex()); };
    // The ranges go in before the index, because the index counts in the new ranges. Set first, it
    // would be applied to the old ones.
    m_searchResultsListConnections << connect(list, &TSArrayController::arrangedObjectsChanged, this, [pane, list] {
        pane->setArrangedObjects(paneSearchRangesOf(list->arrangedObjects()));
        pane->setSelectionIndex(list->selectionIndex());
    });
    m_searchResultsListConnections << connect(list, &TSArrayController::selectionIndexesChanged, this, mirrorSelection);
    // The signals tell only of later changes, so the present state is copied by hand once, in the
    // same order.
    pane->setArrangedObjects(paneSearchRangesOf(list->arrangedObjects()));
    mirrorSelection();
}

TSTextSearchResultsViewController *TSTextViewController::searchResultsViewController() const
{
    return m_searchResultsViewController;
}

void TSTextViewController::showSearchResultsOverlay(bool showsResults)
{
    VLScrollView *scroll = scrollView();
    if (!scroll)
        return;
    // The overlay is built on the first call only. Later calls just set the flag and refresh the
    // content, so the event filter and the connection are made once for each overlay.
    if (!m_searchResultsViewController) {
        m_searchResultsViewController = new TSTextSearchResultsViewController(this);
        addChildViewController(m_searchResultsViewController);
        // Over the text but under the scroll view's overlay layer, which
        // would take the clicks that must reach the text.
        TSTextSearchResultsView *resultsView = m_searchResultsViewController->searchResultsView();
        resultsView->setTextView(textView());
        resultsView->setParent(scroll);
        resultsView->setGeometry(scroll->rect());
        resultsView->show();
        // The order of the two raises matters: the results view goes above the text first, then
        // the overlay layer goes above it again.
        resultsView->raise();
        scroll->overlayView()->raise();
        scroll->installEventFilter(this);
        // The results view is a child of the scroll view and stays put while the text moves
        // beneath it, so each scroll makes its drawn content stale.
        connect(scroll->contentView(), &VLClipView::boundsDidChange, resultsView,
                &TSTextSearchResultsView::invalidateContent);
    }
    m_searchResultsViewController->searchResultsView()->setShowsSearchResults(showsResults);
    updateSearchResultsOverlay();
}

bool TSTextViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The overlay has no layout of its own and follows the scroll view's size here. The event is
    // only observed and still goes on to the base class.
    if (m_searchResultsViewController && watched == scrollView() && event->type() == QEvent::Resize)
        m_searchResultsViewController->searchResultsView()->setGeometry(scrollView()->rect());
    return VLTextViewController::eventFilter(watched, event);
}

void TSTextViewController::hideSearchResultsOverlay()
{
    if (!m_searchResultsViewController)
        return;
    if (scrollView())
        scrollView()->removeEventFilter(this);
    // The view is reached through its controller, so it is deleted while the controller still
    // exists. Deleting it also ends the bounds connection, whose receiver it is. The pointer is
    // cleared at the end so that a later show builds a new overlay.
    delete m_searchResultsViewController->searchResultsView();
    m_searchResultsViewController->removeFromParentViewController();
    delete m_searchResultsViewController.data();
    m_searchResultsViewController = nullptr;
}

// Hands over the whole state on each call, ranges before the selected index that counts in them.
// Without an overlay it does nothing, so change handlers may call it at any time.
void TSTextViewController::updateSearchResultsOverlay()
{
    if (!m_searchResultsViewController)
        return;
    TSTextSearchResultsView *resultsView = m_searchResultsViewController->searchResultsView();
    resultsView->setResultRanges(searchResultsController()->arrangedObjects());
    resultsView->setSelectedIndex(searchResultsController()->selectionIndex());
    resultsView->setFoldedCharacterRanges(foldedRangesOf(m_currentLineFolding));
    resultsView->update();
}

void TSTextViewController::scrollTextViewToCurrentSearchResult()
{
    scrollTextViewToSearchResultAtIndex(searchResultsController()->selectionIndex());
}

void TSTextViewController::scrollTextViewToSearchResultAtIndex(qsizetype index)
{
    const QList<VLRange> results = searchResultsController()->arrangedObjects();
    // With three results the indexes 0 to 2 pass; a negative index, as for no selection, leaves
    // the text where it is.
    if (index < 0 || index >= results.size() || !textView())
        return;
    textView()->scrollRangeToVisibleCentred(results[index]);
}

QVariant TSTextViewController::proposedSelectionForSearchResults(const QVariantList &results) const
{
    if (!textView())
        return {};
    // Proposes the first listed result that starts at or after the first visible character. With
    // 100 as that character and results at 40, 120 and 300, it is the one at 120. A result that
    // starts above the view is passed over even if it reaches into it, and when all start above,
    // the answer is an invalid variant.
    const VLInteger firstVisible = textView()->visibleCharactersRange().location;
    for (const QVariant &result : results) {
        if (result.value<VLRange>().location >= firstVisible)
            return result;
    }
    return {};
}

void TSTextViewController::searchResultsControllerArrangedObjectsDidChange()
{
    updateSearchResultsOverlay();
}

void TSTextViewController::searchResultsControllerSelectionIndexDidChange()
{
    // A new search's results replace the list without scrolling when the search picks the result itself.
    if (!m_searchResultsViewController || selectionChangeIsToBeIgnored())
        return;
    if (m_searchResultsViewController->searchResultsView()->showsSearchResults() && textView()) {
        // Taken before the scroll, as it is compared afterwards to learn whether the view moved.
        const QRectF visibleBefore = textView()->visibleRect();
        updateSearchResultsOverlay();
        scrollTextViewToCurrentSearchResult();
        const bool looped = m_searchResultsList && m_searchResultsList->didLoopSelection();
        // A loop is announced only if it moved the text; going round among results that are all in
        // view stays silent. The signal carries 1 when the selection landed on the first result
        // and 3 otherwise.
        if (looped && !searchResultsController()->arrangedObjects().isEmpty()
            && textView()->visibleRect() != visibleBefore)
            emit interactionOverlayRequested(searchResultsController()->selectionIndex() == 0 ? 1 : 3);
    }
    updateSearchResultsOverlay();
}
