/*
 * Shows the results of a text search in the panes of a layout. Setting a search controller gives
 * each pane the result list of its own side and connects the signals that show or hide the
 * display; replacing it first undoes all of that. The controller's search source names the active
 * pane, whose current match is scrolled to. Showing falls back to hiding when no pane has results,
 * and both announce their outcome by a signal.
 */
#include "TSTextLayoutSearch.h"

#include "TSArrayController.h"
#include "TSTextABViewController.h"
#include "TSTextPaneSearchResults.h"
#include "TSTextSearchController.h"
#include "TSTextViewController.h"
#include "VLComparisonIndex.h"
#include "VLKVOContext.h"
#include "VLLineNumbersView.h"
#include "VLRangeArrayController.h"
#include "VLTextView.h"

#include <algorithm>

namespace {

// The text of a search source, as the panes name their texts.
QString comparisonIndexOfSearchSource(qulonglong source)
{
    switch (source) {
    case 0:
        return VLComparisonIndexAKey;
    case 1:
        return VLComparisonIndexBKey;
    // Sources 2 and 4 share the merged text. A number not listed gives an empty name, which the
    // lookup treats as no pane.
    case 2:
    case 4:
        return VLComparisonIndexMergedKey;
    case 3:
        return VLComparisonIndexUnifiedKey;
    default:
        return {};
    }
}

TSArrayController *searchResultsListOfPane(const TSTextSearchController &search, const TSTextViewController &pane)
{
    const QString side = pane.comparisonIndex();
    if (VLComparisonIndexIsA(side))
        return search.resultsControllerA();
    if (VLComparisonIndexIsB(side))
        return search.resultsControllerB();
    if (VLComparisonIndexIsMerged(side))
        return search.resultsControllerMerged();
    if (VLComparisonIndexIsUnified(side))
        return search.resultsControllerUnified();
    // A side that matches none of the four has no list, and its pane then follows null.
    return nullptr;
}

bool paneHasSearchResults(const TSTextViewController *pane)
{
    return !pane->searchResultsController()->arrangedObjects().isEmpty();
}

bool searchDisplayUpdateIsSuppressed()
{
    const std::shared_ptr<VLKVOContext> context = VLKVOContext::currentContext();
    // Without a context, or with one that lacks the key, updates go ahead.
    return context && context->value(QStringLiteral("noSearchDisplayUpdate")).toBool();
}

} // namespace

TSTextLayoutSearch::TSTextLayoutSearch(TSTextABViewController &layout)
    : m_layout(layout)
{
}

TSTextSearchController *TSTextLayoutSearch::textSearchController() const
{
    return m_textSearchController;
}

void TSTextLayoutSearch::setTextSearchController(TSTextSearchController *controller)
{
    // Setting the same controller again keeps the connections and does not redraw or scroll.
    if (controller == m_textSearchController)
        return;
    // Has to run before the new connections are added to the same list, or the old controller's
    // signals would go on changing the display.
    stopFollowingTextSearchController();
    m_textSearchController = controller;
    if (!controller)
        return;
    // The result is dropped; the view is asked for first so that a layout that creates its panes
    // along with it has them for the loop.
    m_layout.view();
    for (TSTextViewController *pane : m_layout.textViewControllers()) {
        TSArrayController *list = searchResultsListOfPane(*controller, *pane);
        pane->searchResults().followSearchResultsList(list);
        if (list) {
            // One emptied list is not enough to hide: if A drops to 0 while B still has 3 results,
            // the display stays until B is empty too.
            m_textSearchConnections << connect(list, &TSArrayController::arrangedObjectsChanged, this, [this] {
                if (!anyPaneHasSearchResults())
                    hideSearchResults();
            });
        }
        // A request from one pane hides the results in all of them.
        m_textSearchConnections << connect(&pane->searchResults(), &TSTextPaneSearchResults::hideSearchResultsRequested,
                                           this, &TSTextLayoutSearch::hideSearchResults);
        m_textSearchConnections << connect(&pane->searchResults(),
                                           &TSTextPaneSearchResults::interactionOverlayRequested, &m_layout,
                                           &TSTextABViewController::showOverlayOfType);
    }
    // Taking the selected text as the search string moves the source without redrawing the search.
    m_textSearchConnections << connect(controller, &TSTextSearchController::searchSourceChanged, this, [this] {
        if (!searchDisplayUpdateIsSuppressed())
            showSearchResults();
    });
    // The signals report only later changes, so results the controller already holds are shown
    // here.
    showSearchResults();
}

void TSTextLayoutSearch::stopFollowingTextSearchController()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_textSearchConnections))
        disconnect(connection);
    m_textSearchConnections.clear();
    // Each pane lets go of its list as well, since disconnecting here ends only the connections
    // this object made.
    for (TSTextViewController *pane : m_layout.textViewControllers())
        pane->searchResults().followSearchResultsList(nullptr);
}

TSTextViewController *TSTextLayoutSearch::textViewControllerForSearchSource(qulonglong source) const
{
    const QString side = comparisonIndexOfSearchSource(source);
    if (side.isEmpty())
        return nullptr;
    for (TSTextViewController *pane : m_layout.textViewControllers()) {
        if (pane->comparisonIndex() == side)
            return pane;
    }
    return nullptr;
}

QVariant TSTextLayoutSearch::proposedSelectionForSearchResults(const QVariantList &results)
{
    TSTextViewController *pane
        = m_textSearchController ? textViewControllerForSearchSource(m_textSearchController->searchSource()) : nullptr;
    const QList<TSTextViewController *> panes = m_layout.textViewControllers();
    // With no controller, or no pane for its source, the last pane proposes the selection.
    if (!pane && !panes.isEmpty())
        pane = panes.constLast();
    return proposedSelectionForSearchResults(results, pane);
}

QVariant TSTextLayoutSearch::proposedSelectionForSearchResults(const QVariantList &results,
                                                               TSTextViewController *textViewController)
{
    // No pane at all gives an invalid QVariant, which callers must expect.
    return textViewController ? textViewController->searchResults().proposedSelection(results) : QVariant();
}

bool TSTextLayoutSearch::anyPaneHasSearchResults() const
{
    const QList<TSTextViewController *> panes = m_layout.textViewControllers();
    return std::any_of(panes.begin(), panes.end(), paneHasSearchResults);
}

void TSTextLayoutSearch::showSearchResults()
{
    if (!anyPaneHasSearchResults()) {
        // Goes through the hiding path so that old overlays are removed and listeners are told.
        hideSearchResults();
        return;
    }
    TSTextViewController *active
        = m_textSearchController ? textViewControllerForSearchSource(m_textSearchController->searchSource()) : nullptr;
    // Every pane shows its overlay, and at most one is marked active. When the source has no pane
    // here, none is active and nothing scrolls, but the signal is still sent.
    for (TSTextViewController *pane : m_layout.textViewControllers())
        pane->searchResults().showOverlay(pane == active);
    if (active)
        scrollToCurrentSearchResult(active);
    emit searchResultsShown();
}

void TSTextLayoutSearch::scrollToCurrentSearchResult(TSTextViewController *pane)
{
    // During a live resize (a window the window manager is still sizing
    // included) the panes lay nothing out and its end puts back the former
    // place: the scroll to the match waits for that end.
    if (!pane->isLayoutEnabled()) {
        // The pane may be destroyed while the scroll waits, so the callback tests a guarded
        // pointer.
        QPointer<TSTextViewController> later(pane);
        m_layout.performWhenLiveResizeEnds([later] {
            if (later)
                later->searchResults().scrollToCurrentResult();
        });
        return;
    }
    pane->searchResults().scrollToCurrentResult();
}

void TSTextLayoutSearch::hideSearchResults()
{
    for (TSTextViewController *pane : m_layout.textViewControllers()) {
        pane->searchResults().hideOverlay();
        // The text and the gutter are separate widgets, so each is repainted by itself; a pane may
        // lack either.
        if (VLTextView *text = pane->textView())
            text->update();
        if (VLLineNumbersView *gutter = pane->lineNumbersView())
            gutter->update();
    }
    // Sent even when nothing was showing, so listeners have to cope with repeats.
    emit searchResultsHidden();
}
