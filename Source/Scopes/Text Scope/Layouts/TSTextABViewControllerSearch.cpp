// A layout's share of a text search: its panes follow the results lists of
// their texts, and it shows the results of the current text in that text's
// pane, dimming the others; and jumping to a line of one of its texts.

#include "TSTextABViewController.h"

#include "TSArrayController.h"
#include "TSTextPaneScrolling.h"
#include "TSTextPaneSearchResults.h"
#include "TSTextSearchController.h"
#include "TSTextViewController.h"
#include "VLComparisonIndex.h"
#include "VLKVOContext.h"
#include "VLLineNumbersView.h"
#include "VLRangeArrayController.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QPointer>

#include <algorithm>

namespace {

// The text of a search source, as the panes name their texts.
QString comparisonIndexOfSearchSource(qulonglong source)
{
    // Sources 2 and 4 both lead to the merged text. An unknown source gives an empty string, which
    // textViewControllerForSearchSource() turns into no pane.
    switch (source) {
    case 0:
        return VLComparisonIndexAKey;
    case 1:
        return VLComparisonIndexBKey;
    case 2:
    case 4:
        return VLComparisonIndexMergedKey;
    case 3:
        return VLComparisonIndexUnifiedKey;
    default:
        return {};
    }
}

// Null for a pane whose text is none of the four; the pane is then set to follow no list, just as
// when it is detached.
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
    return nullptr;
}

bool paneHasSearchResults(const TSTextViewController *pane)
{
    return !pane->searchResultsController()->arrangedObjects().isEmpty();
}

bool searchDisplayUpdateIsSuppressed()
{
    // The flag holds only while a context that carries it is current; with no context the display
    // is updated.
    const std::shared_ptr<VLKVOContext> context = VLKVOContext::currentContext();
    return context && context->value(QStringLiteral("noSearchDisplayUpdate")).toBool();
}

} // namespace

TSTextSearchController *TSTextABViewController::textSearchController() const
{
    return m_textSearchController;
}

void TSTextABViewController::setTextSearchController(TSTextSearchController *controller)
{
    // Setting the same controller again must not connect everything a second time.
    if (controller == m_textSearchController)
        return;
    // Runs while the old controller is still the member, so its signals and lists are let go
    // before the new ones are connected.
    stopFollowingTextSearchController();
    m_textSearchController = controller;
    if (!controller)
        return;
    // Asking for the view loads it if needed, before the panes are walked.
    view();
    for (TSTextViewController *pane : textViewControllers()) {
        TSArrayController *list = searchResultsListOfPane(*controller, *pane);
        pane->searchResults().followSearchResultsList(list);
        if (list) {
            m_textSearchConnections << connect(list, &TSArrayController::arrangedObjectsChanged, this, [this] {
                // One list running empty is not enough to hide the overlays. With 0 matches in A
                // and 3 in B they stay; they go once B is empty too.
                if (!anyPaneHasSearchResults())
                    hideSearchResults();
            });
        }
        // A request from one pane hides the results in all of them, so no pane stays dimmed alone.
        m_textSearchConnections << connect(&pane->searchResults(), &TSTextPaneSearchResults::hideSearchResultsRequested,
                                           this, &TSTextABViewController::hideSearchResults);
        m_textSearchConnections << connect(&pane->searchResults(),
                                           &TSTextPaneSearchResults::interactionOverlayRequested, this,
                                           &TSTextABViewController::showOverlayOfType);
    }
    // Taking the selected text as the search string moves the source without redrawing the search.
    m_textSearchConnections << connect(controller, &TSTextSearchController::searchSourceChanged, this, [this] {
        if (!searchDisplayUpdateIsSuppressed())
            showSearchResults();
    });
    // The signals report later changes only, so results the controller already holds are shown
    // here.
    showSearchResults();
}

void TSTextABViewController::stopFollowingTextSearchController()
{
    // Each stored handle is cut by itself, which leaves other connections between the same objects
    // in place.
    for (const QMetaObject::Connection &connection : std::as_const(m_textSearchConnections))
        disconnect(connection);
    m_textSearchConnections.clear();
    for (TSTextViewController *pane : textViewControllers())
        pane->searchResults().followSearchResultsList(nullptr);
}

TSTextViewController *TSTextABViewController::textViewControllerForSearchSource(qulonglong source) const
{
    const QString side = comparisonIndexOfSearchSource(source);
    if (side.isEmpty())
        return nullptr;
    // A source whose text this layout does not show finds no pane: source 2 in a layout of just A
    // and B returns null.
    for (TSTextViewController *pane : textViewControllers()) {
        if (pane->comparisonIndex() == side)
            return pane;
    }
    return nullptr;
}

QVariant TSTextABViewController::proposedSelectionForSearchResults(const QVariantList &results)
{
    TSTextViewController *pane
        = m_textSearchController ? textViewControllerForSearchSource(m_textSearchController->searchSource()) : nullptr;
    // Without a controller, or when the source's text is not shown, the last pane proposes the
    // selection, so a result is still chosen.
    if (!pane && !textViewControllers().isEmpty())
        pane = textViewControllers().constLast();
    return proposedSelectionForSearchResults(results, pane);
}

QVariant TSTextABViewController::proposedSelectionForSearchResults(const QVariantList &results,
                                                                   TSTextViewController *textViewController)
{
    return textViewController ? textViewController->searchResults().proposedSelection(results) : QVariant();
}

bool TSTextABViewController::anyPaneHasSearchResults() const
{
    // The list is kept in a variable because each call returns a new one, and begin() and end()
    // must belong to the same list.
    const QList<TSTextViewController *> panes = textViewControllers();
    return std::any_of(panes.begin(), panes.end(), paneHasSearchResults);
}

void TSTextABViewController::showSearchResults()
{
    if (!anyPaneHasSearchResults()) {
        hideSearchResults();
        return;
    }
    const QList<TSTextViewController *> panes = textViewControllers();
    TSTextViewController *active
        = m_textSearchController ? textViewControllerForSearchSource(m_textSearchController->searchSource()) : nullptr;
    // The pane of the current source gets true and the others false. With no active pane every one
    // gets false and nothing scrolls.
    for (TSTextViewController *pane : panes)
        pane->searchResults().showOverlay(pane == active);
    if (!active)
        return;
    // During a live resize (a window the window manager is still sizing
    // included) the panes lay nothing out and its end puts back the former
    // place: the scroll to the match waits for that end.
    if (!active->isLayoutEnabled()) {
        // The pane may be destroyed before the resize ends, so the block holds a guarded pointer.
        // It also replaces any block already waiting, so the last request wins.
        QPointer<TSTextViewController> pane(active);
        m_performOnEndLiveResizeBlock = [pane] {
            if (pane)
                pane->searchResults().scrollToCurrentResult();
        };
        return;
    }
    active->searchResults().scrollToCurrentResult();
}

void TSTextABViewController::hideSearchResults()
{
    for (TSTextViewController *pane : textViewControllers()) {
        pane->searchResults().hideOverlay();
        // Both the text and its line numbers are repainted.
        if (VLTextView *text = pane->textView())
            text->update();
        if (VLLineNumbersView *gutter = pane->lineNumbersView())
            gutter->update();
    }
}

void TSTextABViewController::jumpToLine(qulonglong lineNumber, TSLJumpToLineDestination destination)
{
    static const QString sides[] = {VLComparisonIndexAKey, VLComparisonIndexMergedKey, VLComparisonIndexBKey};
    // Must come before the array access: destinations 1 to 3 become indexes 0 to 2, so 2 picks the
    // merged text, while 0 or 4 would read outside the array.
    if (destination < 1 || destination > 3)
        return;
    TSTextViewController *pane = textViewControllerWithComparisonIndex(sides[destination - 1]);
    // A pane whose text is hidden is left alone, so the keyboard does not go to a view the user
    // cannot see.
    if (!pane || !pane->textView() || !pane->textView()->isVisible())
        return;
    pane->scrolling().scrollToLineNumber(lineNumber);
    pane->textView()->setFocus(Qt::OtherFocusReason);
}
