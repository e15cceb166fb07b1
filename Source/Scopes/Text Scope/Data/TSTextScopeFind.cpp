/*
 * Joins a text scope to its search strip, find bar and jump to line panel. The tools have to be
 * made before the panel is presented, which uses it unchecked, while the search methods do nothing
 * to a tool that is not there. A find command goes from the menu item's tag and the focused text
 * view to a search source number and on to the find bar; the strings searched are handed over
 * separately from the panes. For a jump, this object is the panel's delegate and passes the chosen
 * line to the current layout.
 */
#include "TSTextScopeFind.h"

#include "TSLJumpToLineViewController.h"
#include "TSMainMenuIdentifiers.h"
#include "TSTextFindBar.h"
#include "TSTextLayoutSearch.h"
#include "TSTextScopeContainerView.h"
#include "TSTextScopeViewController.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"
#include "TSTextSearchViewController.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

#include <QAction>
#include <QApplication>

TSTextScopeFind::TSTextScopeFind(TSTextScopeViewController &scope)
    : m_scope(scope)
{
}

TSTextScopeFind::~TSTextScopeFind()
{
    // The panel is a child of the scope and goes after this object.
    if (m_jumpToLineViewController && m_jumpToLineViewController->delegate() == this)
        m_jumpToLineViewController->setDelegate(nullptr);
}

// The order matters: the find bar is built on the search view controller, and the container takes
// that controller's view. The connections use the scope as context and so end with it.
void TSTextScopeFind::makeTools(TSTextScopeContainerView *container)
{
    m_searchViewController = new TSTextSearchViewController(&m_scope);
    m_scope.addChildViewController(m_searchViewController);
    m_searchViewController->setTextSearchController(&m_scope.dataController().textSearchController());
    QObject::connect(m_searchViewController, &TSTextSearchViewController::endSearchRequested, &m_scope,
                     [this] { hideFindPanel(); });
    m_findBar = new TSTextFindBar(m_searchViewController, &m_scope);
    m_findBar->followWindowActivationOf(container);
    container->setSearchView(m_searchViewController->view());

    m_jumpToLineViewController = new TSLJumpToLineViewController(&m_scope);
    m_scope.addChildViewController(m_jumpToLineViewController);
    QObject::connect(m_jumpToLineViewController, &TSLJumpToLineViewController::hideFindPanelRequested, &m_scope,
                     [this] { hideFindPanel(); });
}

TSTextSearchViewController *TSTextScopeFind::searchViewController() const
{
    return m_searchViewController;
}

TSLJumpToLineViewController *TSTextScopeFind::jumpToLineViewController() const
{
    return m_jumpToLineViewController;
}

void TSTextScopeFind::updateSearchViewMode()
{
    TSTextABViewController *layout = m_scope.detailViewController();
    if (!m_searchViewController || !layout)
        return;
    const int mode = layout->mode();
    // A layout mode outside 0 to 3 leaves the strip in the mode it had; a negative one would
    // otherwise turn into a huge unsigned number.
    if (mode >= 0 && mode <= 3)
        m_searchViewController->setMode(qulonglong(mode));
}

bool TSTextScopeFind::isSearchViewVisible() const
{
    return m_findBar && m_findBar->isSearchViewVisible();
}

void TSTextScopeFind::performFindPanelAction(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item || !m_findBar)
        return;
    // Null when the focus is elsewhere, in the search field for instance; the command still
    // reaches the find bar, only without a source.
    auto *textView = qobject_cast<VLTextView *>(QApplication::focusWidget());
    m_findBar->performFindPanelAction(int(TSMenuItemTag(item)), textView, searchSourceForTextView(textView));
}

// Matches the view itself against the panes of the current layout, so a text view from anywhere
// else yields no source. Test the optional and not its number, as 0 is a real source, side A. The
// merged text has two numbers: 4 in a unified layout, 2 in the others.
std::optional<qulonglong> TSTextScopeFind::searchSourceForTextView(const VLTextView *textView) const
{
    TSTextABViewController *layout = m_scope.detailViewController();
    if (!textView || !layout)
        return std::nullopt;
    for (TSTextViewController *pane : layout->textViewControllers()) {
        if (pane->textView() != textView)
            continue;
        const QString side = pane->comparisonIndex();
        if (VLComparisonIndexIsA(side))
            return 0;
        if (VLComparisonIndexIsB(side))
            return 1;
        if (VLComparisonIndexIsMerged(side))
            return layout->isUnifiedLayout() ? 4 : 2;
        if (VLComparisonIndexIsUnified(side))
            return 3;
    }
    return std::nullopt;
}

// Ending the search in the bar and hiding the results in the layout are separate steps, and the
// second is done even without a find bar.
void TSTextScopeFind::hideFindPanel()
{
    if (m_findBar)
        m_findBar->endSearch();
    if (TSTextABViewController *layout = m_scope.detailViewController())
        layout->textSearch()->hideSearchResults();
}

void TSTextScopeFind::updateSearchIfNeeded()
{
    if (m_findBar)
        m_findBar->updateSearchIfNeeded();
}

bool TSTextScopeFind::validateFindItem(QAction *item) const
{
    switch (TSMenuItemTag(item)) {
    case TSTextFindBar::ShowFindPanel:
    case TSTextFindBar::FindNext:
    case TSTextFindBar::FindPrevious:
        return true;
    case TSTextFindBar::SetFindString: {
        const auto *textView = qobject_cast<const VLTextView *>(QApplication::focusWidget());
        // The source check comes first because it is empty for a null view, which keeps the
        // selection from being read through a null pointer.
        return searchSourceForTextView(textView) && textView->selectedRange().length > 0;
    }
    default:
        return false;
    }
}

// In a unified layout the strings of A and B are not passed, so the search controller keeps those
// it had; the same goes for a side without a text view.
void TSTextScopeFind::passPaneTextsToSearch()
{
    TSTextSearchController &search = m_scope.dataController().textSearchController();
    const bool unified = m_scope.detailViewController()->isUnifiedLayout();
    if (VLTextView *text = m_scope.panes().textViewForComparisonKey(VLComparisonIndexAKey); text && !unified)
        search.setStringA(text->string());
    if (VLTextView *text = m_scope.panes().textViewForComparisonKey(VLComparisonIndexBKey); text && !unified)
        search.setStringB(text->string());
    if (VLTextView *text = m_scope.panes().textViewForComparisonKey(VLComparisonIndexMergedKey))
        search.setMergedString(text->string());
    if (VLTextView *text = m_scope.panes().textViewForComparisonKey(VLComparisonIndexUnifiedKey))
        search.setUnifiedString(text->string());
}

// Indexes 3 and 4 share picker mode 3, index 5 gives 4, and every other index, 0 included, gives
// 2.
TSLJumpToLinePickerMode TSTextScopeFind::jumpToLinePickerModeForLayoutIndex(qint64 layoutIndex)
{
    if (layoutIndex == 3 || layoutIndex == 4)
        return 3;
    if (layoutIndex == 5)
        return 4;
    return 2;
}

void TSTextScopeFind::presentJumpToLine()
{
    // Called for its effect, with the result dropped: the scope's view is there before the panel
    // is set up and shown in it.
    m_scope.view();
    m_jumpToLineViewController->setDelegate(this);
    m_jumpToLineViewController->setPickerMode(jumpToLinePickerModeForLayoutIndex(m_scope.detailViewControllerTag()));
    m_jumpToLineViewController->presentInView(m_scope.view());
}

void TSTextScopeFind::jumpToLineViewControllerEndedWithLine(qulonglong line, TSLJumpToLineDestination destination)
{
    // Let go of before the jump, so the panel no longer reports here once it has delivered its
    // line.
    m_jumpToLineViewController->setDelegate(nullptr);
    if (TSTextABViewController *layout = m_scope.detailViewController())
        layout->jumpToLine(line, destination);
}

void TSTextScopeFind::jumpToLineViewControllerDismissed()
{
    TSTextABViewController *layout = m_scope.detailViewController();
    // Gives the keyboard back to the layout, but only when its view is already loaded, so that
    // closing the panel does not load one.
    if (layout && layout->isViewLoaded())
        layout->view()->setFocus(Qt::OtherFocusReason);
}
