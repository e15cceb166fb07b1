/*
 * Runs a read-only text view whose selection is kept off the first character and the trailing line
 * break, and lays search results over it. The results overlay is built on first request, sits
 * inside the scroll view and follows its size through an event filter. Changes in the search
 * results controller are pushed into the overlay, and a new selection also scrolls the text while
 * results are shown. One pointer to the overlay's controller tells whether the overlay exists, and
 * the methods that touch it check that pointer first.
 */
#include "TSTextScopeViewerTextViewController.h"

#include "TSTextScopeViewerLineNumbersView.h"
#include "TSTextSearchResultsView.h"
#include "TSTextSearchResultsViewController.h"
#include "TSTextView.h"
#include "VLRangeArrayController.h"
#include "VLScrollView.h"
#include "VLClipView.h"
#include "VLScrollViewOverlayView.h"
#include "VLTextStorage.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QEvent>

#include <algorithm>

TSTextScopeViewerTextViewController::TSTextScopeViewerTextViewController(QObject *parent)
    : TSTextViewController(parent)
{
}

// Works on plain numbers, without a view. With 10 characters and a trailing break of 1 the limit
// is 9, so selecting everything, {0, 10}, becomes {1, 8}, and a caret at 0 moves to 1. An empty
// text gives {0, 0}.
VLRange TSTextScopeViewerTextViewController::viewerSelectionRangeForProposedRange(VLRange proposed, VLUInteger textLength,
                                                                                  VLUInteger trailingLength)
{
    if (textLength == 0)
        return {0, 0};
    // The file's characters run from 1 to the trailing line break; a caret may stand after the last one.
    const VLUInteger limit = std::min(textLength, std::max<VLUInteger>(1, textLength - std::min(trailingLength, textLength)));
    const VLUInteger location = std::min(proposed.location == 0 ? VLUInteger(1) : proposed.location, limit);
    VLUInteger length = proposed.length;
    if (length != 0 && proposed.location + proposed.length == textLength)
        length = limit - location;
    // The location never exceeds the limit, so this unsigned subtraction cannot wrap around.
    length = std::min(length, limit - location);
    return {location, length};
}

// The length is read from the storage on each call, so the limit follows the current text;
// m_trailingLineBreakLength has to match that same text.
VLRange TSTextScopeViewerTextViewController::textViewSelectionRangeForProposedRange(TSTextView *textView, VLRange range)
{
    return viewerSelectionRangeForProposedRange(range, textView->textStorage()->length(), m_trailingLineBreakLength);
}

TSTextLayoutMarkerRangeSelector TSTextScopeViewerTextViewController::layoutMarkerRangeSelector() const
{
    return &TSTextLayoutMarker::range;
}

TSTextLayoutMarkerRangeSelector TSTextScopeViewerTextViewController::layoutMarkerLineNumberRangeSelector() const
{
    return &TSTextLayoutMarker::lineNumberRange;
}

void TSTextScopeViewerTextViewController::scrollTextViewToPoint(QPointF point)
{
    if (scrollView())
        scrollView()->scrollToNewPoint(point);
}

VLLineNumbersView *TSTextScopeViewerTextViewController::makeLineNumbersView()
{
    return new TSTextScopeViewerLineNumbersView;
}

// Editing is turned off after the base class has set up, so its setup cannot undo this.
void TSTextScopeViewerTextViewController::viewDidLoad()
{
    TSTextViewController::viewDidLoad();
    textView()->setEditable(false);
}

// Hiding the results is only requested by signal; the overlay is not touched here. Returning false
// leaves the press to the text view, so selecting with the mouse still works.
bool TSTextScopeViewerTextViewController::textViewMouseDown(TSTextView *textView, QMouseEvent *)
{
    textView->setFocus(Qt::MouseFocusReason);
    emit hideSearchResultsRequested();
    return false;
}

bool TSTextScopeViewerTextViewController::textViewKeyDown(TSTextView *, QKeyEvent *)
{
    // No changes to choose or step through: every key works as in any read-only text.
    return false;
}

QMenu *TSTextScopeViewerTextViewController::textViewMenuForProposedMenu(TSTextView *textView, QMenu *menu, QContextMenuEvent *)
{
    // Read-only: copying is the one editing command offered.
    QAction *copy = menu->addAction(tr("Copy"));
    // The range is taken when the menu is built, so the enabled state and the copied range agree
    // even if the selection changes while the menu is open. The text itself is read when Copy is
    // chosen, if the view still exists.
    const VLRange selected = textView->selectedRange();
    copy->setEnabled(selected.length > 0);
    QPointer<TSTextView> view = textView;
    connect(copy, &QAction::triggered, this, [view, selected] {
        if (view)
            QGuiApplication::clipboard()->setText(view->string().mid(qsizetype(selected.location), qsizetype(selected.length)));
    });
    return menu;
}

// True as soon as the overlay exists, even if it was last told not to show results.
bool TSTextScopeViewerTextViewController::showsSearchResultsOverlay() const
{
    return !m_searchResultsViewController.isNull();
}

TSTextSearchResultsViewController *TSTextScopeViewerTextViewController::searchResultsViewController() const
{
    return m_searchResultsViewController;
}

// The overlay is built once and reused by later calls. The flag decides only whether it shows
// results; passing false does not remove it, which is the work of hideSearchResultsOverlay.
void TSTextScopeViewerTextViewController::showSearchResultsOverlay(bool showsResults)
{
    if (!m_searchResultsViewController) {
        m_searchResultsViewController = new TSTextSearchResultsViewController(this);
        addChildViewController(m_searchResultsViewController);
        // Over the text but under the scroll view's overlay layer, which
        // would take the clicks that must reach the text.
        VLScrollView *scroll = scrollView();
        TSTextSearchResultsView *resultsView = m_searchResultsViewController->searchResultsView();
        resultsView->setTextView(textView());
        resultsView->setParent(scroll);
        resultsView->setGeometry(scroll->rect());
        // Changing a widget's parent hides it, so it has to be shown again.
        resultsView->show();
        resultsView->raise();
        scroll->overlayView()->raise();
        scroll->installEventFilter(this);
        // Scrolling moves the text under the overlay, so its content is invalidated whenever the
        // visible bounds change.
        connect(scroll->contentView(), &VLClipView::boundsDidChange, resultsView, &TSTextSearchResultsView::invalidateContent);
    }
    m_searchResultsViewController->searchResultsView()->setShowsSearchResults(showsResults);
    updateSearchResultsOverlay();
}

// The overlay is in no layout, so it is resized by hand here. The event still goes on to the base
// class, which sees the resize too.
bool TSTextScopeViewerTextViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_searchResultsViewController && watched == scrollView() && event->type() == QEvent::Resize)
        m_searchResultsViewController->searchResultsView()->setGeometry(scrollView()->rect());
    return TSTextViewController::eventFilter(watched, event);
}

// The view is deleted while its controller can still hand it out, and the controller leaves its
// parent before it is deleted. Afterwards the pointer is null, so a second call does nothing and
// the next show builds a new overlay.
void TSTextScopeViewerTextViewController::hideSearchResultsOverlay()
{
    if (!m_searchResultsViewController)
        return;
    if (scrollView())
        scrollView()->removeEventFilter(this);
    delete m_searchResultsViewController->searchResultsView();
    m_searchResultsViewController->removeFromParentViewController();
    delete m_searchResultsViewController.data();
    m_searchResultsViewController = nullptr;
}

void TSTextScopeViewerTextViewController::updateSearchResultsOverlay()
{
    if (!m_searchResultsViewController)
        return;
    TSTextSearchResultsView *resultsView = m_searchResultsViewController->searchResultsView();
    resultsView->setResultRanges(searchResultsController()->arrangedObjects());
    resultsView->setSelectedIndex(searchResultsController()->selectionIndex());
    resultsView->update();
}

void TSTextScopeViewerTextViewController::scrollTextViewToCurrentSearchResult()
{
    scrollTextViewToSearchResultAtIndex(searchResultsController()->selectionIndex());
}

// An index outside the list, such as -1 or any index into an empty list, scrolls nowhere.
void TSTextScopeViewerTextViewController::scrollTextViewToSearchResultAtIndex(qsizetype index)
{
    const QList<VLRange> results = searchResultsController()->arrangedObjects();
    if (index < 0 || index >= results.size())
        return;
    textView()->scrollRangeToVisible(results[index]);
}

void TSTextScopeViewerTextViewController::searchResultsControllerArrangedObjectsDidChange()
{
    updateSearchResultsOverlay();
}

void TSTextScopeViewerTextViewController::searchResultsControllerSelectionIndexDidChange()
{
    if (!m_searchResultsViewController)
        return;
    // The text scrolls only while results are shown, but the overlay takes the new index either
    // way, so it is current when they are shown again.
    if (m_searchResultsViewController->searchResultsView()->showsSearchResults())
        scrollTextViewToCurrentSearchResult();
    updateSearchResultsOverlay();
}

// The overlay is taken down first, before the base class undoes its own part.
void TSTextScopeViewerTextViewController::removeObservations()
{
    hideSearchResultsOverlay();
    TSTextViewController::removeObservations();
}
