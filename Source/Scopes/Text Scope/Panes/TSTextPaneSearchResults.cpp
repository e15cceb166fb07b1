/*
 * Results travel one way: from the search's list into the pane's range controller, and from that
 * controller's signals into the overlay view. followSearchResultsList makes the first link and
 * followPaneResults the second, so both are needed before a step in the search moves the text. The
 * overlay exists only between showOverlay and hideOverlay; without it the pane still mirrors
 * results but neither draws nor scrolls on a change.
 */
#include "TSTextPaneSearchResults.h"

#include "TSTextPaneFolding.h"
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

// Gives one range for each result in the same order, so an index into the search's list also fits
// the pane's.
QList<VLRange> paneSearchRangesOf(const QVariantList &results)
{
    QList<VLRange> ranges;
    ranges.reserve(results.size());
    for (const QVariant &result : results)
        ranges.append(result.value<VLRange>());
    return ranges;
}

// The context is looked up at the moment of the call, so the answer holds only for a slot that
// runs directly inside the search's change; a queued connection would arrive too late to see it.
bool selectionChangeIsToBeIgnored()
{
    const std::shared_ptr<VLKVOContext> context = VLKVOContext::currentContext();
    return context && context->value(TSTextSearchIgnoreSelectionChangeContextKey).toBool();
}

} // namespace

TSTextPaneSearchResults::TSTextPaneSearchResults(TSTextViewController &pane)
    : QObject(&pane)
    , m_pane(pane)
{
}

void TSTextPaneSearchResults::followSearchResultsList(TSArrayController *list)
{
    // For the list already followed, the existing connections keep the pane up to date.
    if (list == m_searchResultsList)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_searchResultsListConnections))
        disconnect(connection);
    m_searchResultsListConnections.clear();
    m_searchResultsList = list;
    VLRangeArrayController *pane = m_pane.searchResultsController();
    if (!list) {
        pane->setArrangedObjects({});
        return;
    }
    // The pane's list mirrors the search's at once, inside the change that
    // the search makes, so that its context (a replacement that must not
    // scroll) reaches the pane.
    const auto mirrorSelection = [pane, list] { pane->setSelectionIndex(list->selectionIndex()); };
    // The ranges go in before the index, because the index counts into the new ranges.
    m_searchResultsListConnections << connect(list, &TSArrayController::arrangedObjectsChanged, this, [pane, list] {
        pane->setArrangedObjects(paneSearchRangesOf(list->arrangedObjects()));
        pane->setSelectionIndex(list->selectionIndex());
    });
    m_searchResultsListConnections << connect(list, &TSArrayController::selectionIndexesChanged, this, mirrorSelection);
    // The signals report later changes only, so the present state is copied once here.
    pane->setArrangedObjects(paneSearchRangesOf(list->arrangedObjects()));
    mirrorSelection();
}

void TSTextPaneSearchResults::followPaneResults()
{
    VLRangeArrayController *results = m_pane.searchResultsController();
    // These handles are what removeObservations disconnects. Call this once until then: assigning
    // replaces the handles without disconnecting the old ones, and each slot would run twice.
    m_paneResultsConnections = {
        connect(results, &VLRangeArrayController::selectionIndexChanged, this,
                &TSTextPaneSearchResults::currentResultDidChange),
        connect(results, &VLRangeArrayController::arrangedObjectsChanged, this,
                &TSTextPaneSearchResults::updateOverlay),
    };
}

void TSTextPaneSearchResults::textWasClicked()
{
    emit hideSearchResultsRequested();
}

void TSTextPaneSearchResults::removeObservations()
{
    // The overlay goes first: emptying the pane's results on the next line can still signal
    // updateOverlay and currentResultDidChange, and both return at once when there is no overlay.
    hideOverlay();
    followSearchResultsList(nullptr);
    for (const QMetaObject::Connection &connection : std::as_const(m_paneResultsConnections))
        disconnect(connection);
    m_paneResultsConnections.clear();
}

TSTextSearchResultsViewController *TSTextPaneSearchResults::overlayViewController() const
{
    return m_overlayViewController;
}

void TSTextPaneSearchResults::showOverlay(bool showsResults)
{
    VLScrollView *scroll = m_pane.scrollView();
    if (!scroll)
        return;
    // Built on the first call only; later calls skip to the mode switch below, so switching
    // between dimming and showing results keeps the same view.
    if (!m_overlayViewController) {
        m_overlayViewController = new TSTextSearchResultsViewController(&m_pane);
        m_pane.addChildViewController(m_overlayViewController);
        // Over the text but under the scroll view's overlay layer, which
        // would take the clicks that must reach the text.
        TSTextSearchResultsView *resultsView = m_overlayViewController->searchResultsView();
        resultsView->setTextView(m_pane.textView());
        resultsView->setParent(scroll);
        resultsView->setGeometry(scroll->rect());
        resultsView->show();
        resultsView->raise();
        scroll->overlayView()->raise();
        // The results view is placed by hand over the scroll view, so eventFilter has to resize it
        // along with it.
        scroll->installEventFilter(this);
        // The view stays put while the text scrolls beneath it, so what it has drawn is out of
        // date after each move. The connection ends when the view is deleted.
        connect(scroll->contentView(), &VLClipView::boundsDidChange, resultsView,
                &TSTextSearchResultsView::invalidateContent);
    }
    m_overlayViewController->searchResultsView()->setShowsSearchResults(showsResults);
    // A new view knows nothing yet, and no signal is due to fill it.
    updateOverlay();
}

bool TSTextPaneSearchResults::eventFilter(QObject *watched, QEvent *event)
{
    if (m_overlayViewController && watched == m_pane.scrollView() && event->type() == QEvent::Resize)
        m_overlayViewController->searchResultsView()->setGeometry(m_pane.scrollView()->rect());
    // The base returns false, so the scroll view still handles its own resize.
    return QObject::eventFilter(watched, event);
}

void TSTextPaneSearchResults::hideOverlay()
{
    if (!m_overlayViewController)
        return;
    if (m_pane.scrollView())
        m_pane.scrollView()->removeEventFilter(this);
    // The view is a child of the scroll view. It is deleted while the controller that hands it out
    // still exists, and the controller follows.
    delete m_overlayViewController->searchResultsView();
    m_overlayViewController->removeFromParentViewController();
    delete m_overlayViewController.data();
    m_overlayViewController = nullptr;
}

// Hands over the whole state each time instead of a difference, so it may be called in any order
// and repeatedly. Folded ranges are read afresh on each call.
void TSTextPaneSearchResults::updateOverlay()
{
    if (!m_overlayViewController)
        return;
    TSTextSearchResultsView *resultsView = m_overlayViewController->searchResultsView();
    resultsView->setResultRanges(m_pane.searchResultsController()->arrangedObjects());
    resultsView->setSelectedIndex(m_pane.searchResultsController()->selectionIndex());
    resultsView->setFoldedCharacterRanges(m_pane.folding().foldedRangesWithoutLastLineEndings());
    resultsView->update();
}

void TSTextPaneSearchResults::scrollToCurrentResult()
{
    scrollToResultAtIndex(m_pane.searchResultsController()->selectionIndex());
}

void TSTextPaneSearchResults::scrollToResultAtIndex(qsizetype index)
{
    const QList<VLRange> results = m_pane.searchResultsController()->arrangedObjects();
    // With three results, 2 scrolls to the last, while 3 and the -1 of an empty selection do
    // nothing.
    if (index < 0 || index >= results.size() || !m_pane.textView())
        return;
    m_pane.textView()->scrollRangeToVisibleCentred(results[index]);
}

// Takes the first match in list order, so the results must be sorted by location. With the first
// visible character at 120, results at 40, 130 and 300 give 130. One that starts at 115 and
// reaches into view is passed over.
QVariant TSTextPaneSearchResults::proposedSelection(const QVariantList &results) const
{
    if (!m_pane.textView())
        return {};
    const VLInteger firstVisible = m_pane.textView()->visibleCharactersRange().location;
    for (const QVariant &result : results) {
        if (result.value<VLRange>().location >= firstVisible)
            return result;
    }
    return {};
}

void TSTextPaneSearchResults::currentResultDidChange()
{
    // A new search's results replace the list without scrolling when the search picks the result itself.
    if (!m_overlayViewController || selectionChangeIsToBeIgnored())
        return;
    if (m_overlayViewController->searchResultsView()->showsSearchResults() && m_pane.textView()) {
        // Taken before scrolling, to tell below whether the step really moved the text.
        const QRectF visibleBefore = m_pane.textView()->visibleRect();
        updateOverlay();
        scrollToCurrentResult();
        // Only the search's list knows that a step went round the end; the pane's controller is
        // merely told an index.
        const bool looped = m_searchResultsList && m_searchResultsList->didLoopSelection();
        // Of five results, a step from index 4 round to 0 asks for type 1, and one from 0 round to
        // 4 for type 3. When the text did not move, as with a lone result already in place,
        // nothing is asked for.
        if (looped && !m_pane.searchResultsController()->arrangedObjects().isEmpty()
            && m_pane.textView()->visibleRect() != visibleBefore)
            emit interactionOverlayRequested(m_pane.searchResultsController()->selectionIndex() == 0 ? 1 : 3);
    }
    // Also reached when the overlay only dims the pane, in which case nothing scrolls.
    updateOverlay();
}
