// The text scope's find bar and jump-to-line panel: the find commands by
// their tags, the search's texts after an edit, and the panel's picker by
// the layout shown.

#include "TSTextScopeViewController.h"

#include "TSLJumpToLineViewController.h"
#include "TSMainMenuIdentifiers.h"
#include "TSTextFindBar.h"
#include "TSTextScopeContainerView.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"
#include "TSTextSearchViewController.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

#include <QAction>
#include <QApplication>

// Builds and drives the text scope's find bar and jump-to-line panel. Find commands arrive as menu
// actions whose tag says what to do, and they are passed to the find bar with the focused text
// view and a number for the text it shows. The searched strings come from the panes of the current
// layout, so a change of text or layout has to be passed on to the search. Both tools close
// through hideFindPanelAction, and the jump panel reports back to this controller as its delegate.
void TSTextScopeViewController::makeFindTools()
{
    m_searchViewController = new TSTextSearchViewController(this);
    addChildViewController(m_searchViewController);
    m_searchViewController->setTextSearchController(&m_dataController->textSearchController());
    connect(m_searchViewController, &TSTextSearchViewController::endSearchRequested, this, [this] { hideFindPanelAction(); });
    m_findBar = new TSTextFindBar(m_searchViewController, this);
    m_findBar->followWindowActivationOf(m_containerView);
    m_containerView->setSearchView(m_searchViewController->view());

    m_jumpToLineViewController = new TSLJumpToLineViewController(this);
    addChildViewController(m_jumpToLineViewController);
    connect(m_jumpToLineViewController, &TSLJumpToLineViewController::hideFindPanelRequested, this,
            [this] { hideFindPanelAction(); });
}

void TSTextScopeViewController::updateSearchViewMode()
{
    if (!m_searchViewController || !m_detailViewController)
        return;
    const int mode = m_detailViewController->mode();
    // The search view is given modes 0 to 3 only; for another value it keeps the mode it had.
    if (mode >= 0 && mode <= 3)
        m_searchViewController->setMode(qulonglong(mode));
}

TSTextSearchViewController *TSTextScopeViewController::searchViewController() const
{
    return m_searchViewController;
}

TSLJumpToLineViewController *TSTextScopeViewController::jumpToLineViewController() const
{
    return m_jumpToLineViewController;
}

bool TSTextScopeViewController::isSearchViewVisible() const
{
    return m_findBar && m_findBar->isSearchViewVisible();
}

void TSTextScopeViewController::performFindPanelAction(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item || !m_findBar)
        return;
    // Null when the focus is in something other than a text view, such as a search field. The
    // command still goes to the find bar, with no source.
    auto *textView = qobject_cast<VLTextView *>(QApplication::focusWidget());
    m_findBar->performFindPanelAction(int(TSMenuItemTag(item)), textView, searchSourceForTextView(textView));
}

// Numbers the searched text behind a text view: 0 for A, 1 for B, 2 for merged, 3 for unified, and
// 4 for merged text in a unified layout. The view is matched by identity against the current
// layout's panes, so a text view from elsewhere gives no value, which is different from 0.
std::optional<qulonglong> TSTextScopeViewController::searchSourceForTextView(const VLTextView *textView) const
{
    if (!textView || !m_detailViewController)
        return std::nullopt;
    for (TSTextViewController *pane : m_detailViewController->textViewControllers()) {
        if (pane->textView() != textView)
            continue;
        const QString side = pane->comparisonIndex();
        if (VLComparisonIndexIsA(side))
            return 0;
        if (VLComparisonIndexIsB(side))
            return 1;
        if (VLComparisonIndexIsMerged(side))
            return m_detailViewController->isUnifiedLayout() ? 4 : 2;
        if (VLComparisonIndexIsUnified(side))
            return 3;
    }
    return std::nullopt;
}

// Ends the search first and then clears its marks from the layout. Either part may not exist yet,
// so each is checked on its own.
void TSTextScopeViewController::hideFindPanelAction(QObject *)
{
    if (m_findBar)
        m_findBar->endSearch();
    if (m_detailViewController)
        m_detailViewController->hideSearchResults();
}

void TSTextScopeViewController::updateSearchIfNeeded()
{
    if (m_findBar)
        m_findBar->updateSearchIfNeeded();
}

bool TSTextScopeViewController::validateFindItem(QAction *item) const
{
    switch (TSMenuItemTag(item)) {
    case TSTextFindBar::ShowFindPanel:
    case TSTextFindBar::FindNext:
    case TSTextFindBar::FindPrevious:
        return true;
    case TSTextFindBar::SetFindString: {
        const auto *textView = qobject_cast<const VLTextView *>(QApplication::focusWidget());
        // The optional is tested for having a value, so side A's 0 passes. A null text view gives
        // no value, which stops the test before the view is dereferenced.
        return searchSourceForTextView(textView) && textView->selectedRange().length > 0;
    }
    default:
        return false;
    }
}

// Hands the search what the panes show now, so that found ranges fit the panes' own coordinates. A
// key without a text view leaves that string as it was, and in a unified layout the A and B
// strings are left alone too.
void TSTextScopeViewController::passPaneTextsToSearch()
{
    TSTextSearchController &search = m_dataController->textSearchController();
    if (VLTextView *text = textViewForComparisonKey(VLComparisonIndexAKey); text && !m_detailViewController->isUnifiedLayout())
        search.setStringA(text->string());
    if (VLTextView *text = textViewForComparisonKey(VLComparisonIndexBKey); text && !m_detailViewController->isUnifiedLayout())
        search.setStringB(text->string());
    if (VLTextView *text = textViewForComparisonKey(VLComparisonIndexMergedKey))
        search.setMergedString(text->string());
    if (VLTextView *text = textViewForComparisonKey(VLComparisonIndexUnifiedKey))
        search.setUnifiedString(text->string());
}

// Layouts 3 and 4 give picker mode 3, and layout 5 gives 4. Everything else gives 2, including the
// -1 that detailViewControllerTag returns without a known layout.
TSLJumpToLinePickerMode TSTextScopeViewController::jumpToLinePickerModeForLayoutIndex(qint64 layoutIndex)
{
    if (layoutIndex == 3 || layoutIndex == 4)
        return 3;
    if (layoutIndex == 5)
        return 4;
    return 2;
}

void TSTextScopeViewController::jumpToLineAction(QObject *)
{
    // Asked for before the panel is touched, so that the scope's view exists by then; the result
    // is not needed here.
    view();
    m_jumpToLineViewController->setDelegate(this);
    // The mode is worked out on each opening, because the layout may have changed since the last
    // one.
    m_jumpToLineViewController->setPickerMode(jumpToLinePickerModeForLayoutIndex(detailViewControllerTag()));
    m_jumpToLineViewController->presentInView(view());
}

void TSTextScopeViewController::jumpToLineViewControllerEndedWithLine(qulonglong line, TSLJumpToLineDestination destination)
{
    // The delegate is needed only while the panel is up; jumpToLineAction sets it again next time.
    m_jumpToLineViewController->setDelegate(nullptr);
    if (m_detailViewController)
        m_detailViewController->jumpToLine(line, destination);
}

void TSTextScopeViewController::jumpToLineViewControllerDismissed()
{
    // Returns the keyboard focus to the layout. The check for a loaded view keeps a dismissal from
    // loading one just to focus it.
    if (m_detailViewController && m_detailViewController->isViewLoaded())
        m_detailViewController->view()->setFocus(Qt::OtherFocusReason);
}
