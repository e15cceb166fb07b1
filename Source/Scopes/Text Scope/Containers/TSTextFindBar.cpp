/*
 * Turns menu tags, window activation and new comparisons into calls on the search controller and
 * its bar. The commands read m_searchViewVisible, which changes only when setHidden reports that
 * it finished, to decide between opening the bar and using the open one. Both controllers are
 * reached through one weak pointer, so once the bar's controller is gone, commands and searches do
 * nothing.
 */
#include "TSTextFindBar.h"

#include "TSFindPasteboard.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"
#include "TSTextSearchViewController.h"
#include "VLKVOContext.h"
#include "VLTextView.h"

#include <QEvent>
#include <QWidget>

TSTextFindBar::TSTextFindBar(TSTextSearchViewController *searchViewController, QObject *parent)
    : QObject(parent)
    , m_searchViewController(searchViewController)
{
}

TSTextSearchViewController *TSTextFindBar::searchViewController() const
{
    return m_searchViewController;
}

TSTextSearchController *TSTextFindBar::textSearchController() const
{
    return m_searchViewController ? m_searchViewController->textSearchController() : nullptr;
}

void TSTextFindBar::showSearchView(bool animated)
{
    if (!m_searchViewController)
        return;
    m_searchViewController->prepareForAppearance();
    QPointer<TSTextFindBar> self = this;
    // The callback may run after this object is gone, hence the weak self. An appearance that did
    // not finish leaves the flag as it was.
    m_searchViewController->setHidden(false, animated, [self](bool finished) {
        if (self && finished)
            self->m_searchViewVisible = true;
    });
}

void TSTextFindBar::hideSearchView(bool animated)
{
    if (!m_searchViewController)
        return;
    QPointer<TSTextFindBar> self = this;
    m_searchViewController->setHidden(true, animated, [self](bool finished) {
        if (self && finished)
            self->m_searchViewVisible = false;
    });
}

void TSTextFindBar::performFindPanelAction(int tag, VLTextView *focusedTextView, std::optional<qulonglong> searchSource)
{
    TSTextSearchController *search = textSearchController();
    // A search controller in hand also means that the bar's controller is alive, so the cases
    // below use m_searchViewController unchecked.
    if (!search)
        return;
    const VLRange selected = focusedTextView ? focusedTextView->selectedRange() : VLNotFoundRange;
    const QString selectedText = focusedTextView && !selected.isNotFound()
        ? focusedTextView->string().mid(qsizetype(selected.location), qsizetype(selected.length))
        : QString();
    switch (tag) {
    case ShowFindPanel:
        if (m_searchViewVisible) {
            m_searchViewController->makeSearchFieldFirstResponderSelectingText(true);
        } else {
            if (searchSource)
                search->setSearchSource(*searchSource);
            showSearchView(true);
        }
        break;
    case FindNext:
    case FindPrevious:
        // An open bar keeps the text it already searches; searchSource is used only when the bar
        // has to open. The step to the next or previous result is then taken at once, without
        // waiting for the bar to finish appearing.
        if (!m_searchViewVisible) {
            if (searchSource)
                search->setSearchSource(*searchSource);
            showSearchView(true);
        }
        if (tag == FindNext)
            search->selectNext();
        else
            search->selectPrevious();
        break;
    case SetFindString:
        // The text that holds the selection becomes the one searched, without redrawing the search for it.
        if (searchSource) {
            // Only the change of source runs inside the transaction; the search for the new string
            // starts after it has ended.
            VLKVOContext::beginTransaction();
            VLKVOContext::setValueInCurrentContext(true, QStringLiteral("noSearchDisplayUpdate"));
            search->setSearchSource(*searchSource);
            VLKVOContext::endTransaction();
        }
        // This works with a closed bar too: the search starts and the bar stays closed. Without a
        // focused text view the string is null and the range is VLNotFoundRange.
        search->performSearchWithString(
            selectedText,
            {{TSTextSearchControllerShowSearchResultsOnCompletionKey, true},
             {TSTextSearchControllerInitialSelectionRangeKey, QVariant::fromValue(selected)}});
        if (m_searchViewVisible)
            m_searchViewController->searchField()->setText(selectedText.isNull() ? QString(QLatin1String(""))
                                                                                 : selectedText);
        break;
    default:
        break;
    }
}

void TSTextFindBar::endSearch()
{
    hideSearchView(true);
    if (TSTextSearchController *search = textSearchController())
        search->cancelCurrentSearchAndWaitForOperationsToFinish();
}

void TSTextFindBar::windowDidBecomeActive()
{
    TSTextSearchController *search = textSearchController();
    if (!m_searchViewVisible || !search)
        return;
    const QString findString = stringFromFindPasteboard();
    const QString shown = findString.isNull() ? QString(QLatin1String("")) : findString;
    m_searchViewController->searchField()->setText(shown);
    // Passes false for showing the results on completion, where SetFindString and
    // updateSearchIfNeeded pass true.
    search->performSearchWithString(shown, {{TSTextSearchControllerShowSearchResultsOnCompletionKey, false}});
}

void TSTextFindBar::followWindowActivationOf(QWidget *view)
{
    // Qt keeps a filter once per watched object, so following the same view again adds no second
    // call; two followed views in one window give two calls.
    if (view)
        view->installEventFilter(this);
}

bool TSTextFindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Every widget of a window hears that the window's activation changed.
    if (event->type() == QEvent::ActivationChange) {
        auto *view = qobject_cast<QWidget *>(watched);
        // The event also comes when the window stops being the active one, and that case is
        // dropped here.
        if (view && view->isActiveWindow())
            windowDidBecomeActive();
    }
    return QObject::eventFilter(watched, event);
}

void TSTextFindBar::updateSearchIfNeeded()
{
    TSTextSearchController *search = textSearchController();
    if (!m_searchViewVisible || !search)
        return;
    // Searches what the field holds, while windowDidBecomeActive takes its string from the find
    // pasteboard.
    search->performSearchWithString(m_searchViewController->searchField()->text(),
                                    {{TSTextSearchControllerShowSearchResultsOnCompletionKey, true}});
}
