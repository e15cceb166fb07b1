/*
 * Shows one text in a single pane, with a placeholder view in the same container for when there is
 * no file to show. The owner sets the controllers, then calls the present methods; the text and
 * its syntax colours come from a text rep, and colours that are not ready yet are copied in when
 * the rep announces them. Font, theme and search controllers may be swapped at run time, each swap
 * dropping the connections of the one before. View options are changed in the pane, most are also
 * written to the scope's settings, and the toolbar segments are then refreshed from the resulting
 * state.
 */
#include "TSTextScopeViewerContainerViewController.h"

#include "TS3UpSyntaxColours.h"
#include "TSArrayController.h"
#include "TSLPreferenceKeys.h"
#include "TSLSyntaxHighlighter.h"
#include "TSObjectController.h"
#include "TSPlaceholderViewController.h"
#include "TSTextLayoutViewOptions.h"
#include "TSTextLineNumbersView.h"
#include "TSTextPaneAppearance.h"
#include "TSTextPaneInvisibles.h"
#include "TSTextPaneSearchResults.h"
#include "TSTextScope1UpContainerView.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeThemeController.h"
#include "TSTextScopeViewerScope.h"
#include "TSTextScopeViewerTextViewController.h"
#include "TSTextSearchController.h"
#include "TSTextView.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "UTType.h"
#include "VLRangeArrayController.h"
#include "VLScrollView.h"
#include "VLTextStorage.h"

#include <QAction>
#include <QApplication>

namespace {

// Distance of the syntax menu from the bottom right corner of its toolbar segment, in the
// coordinates of the segment's parent.
constexpr int ViewerSyntaxMenuOffsetX = 9;
constexpr int ViewerSyntaxMenuOffsetY = -1;

// May be null, so callers check the result before using it.
std::shared_ptr<TSTextRep> viewerTextRepOf(const TSObjectController *controller)
{
    return TS3UpSyntaxColours::repOfController(controller);
}

} // namespace

TSTextScopeViewerContainerViewController::TSTextScopeViewerContainerViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSTextScopeViewerContainerViewController::~TSTextScopeViewerContainerViewController()
{
    // Done here, while the members still exist: the connected lambda calls hideSearchResults(),
    // which reads the pane, and QObject's own destructor would drop the connection only after this
    // class's members are gone.
    stopFollowingSearchResults();
}

TSTextScopeViewerTextViewController *TSTextScopeViewerContainerViewController::textViewController() const
{
    return m_textViewController;
}

QList<TSTextScopeViewerTextViewController *> TSTextScopeViewerContainerViewController::textViewControllers() const
{
    // Empty until the view has loaded, so loops over the panes, as in the live resize methods,
    // need no null check.
    return m_textViewController ? QList<TSTextScopeViewerTextViewController *>{m_textViewController}
                                : QList<TSTextScopeViewerTextViewController *>();
}

QWidget *TSTextScopeViewerContainerViewController::initialFirstResponder()
{
    return m_textViewController ? m_textViewController->textView() : nullptr;
}

void TSTextScopeViewerContainerViewController::loadView()
{
    auto *container = new TSTextScope1UpContainerView;
    // The container keeps calling back to this object until removeObservations() clears the
    // delegate.
    container->setDelegate(this);
    setView(container);
}

void TSTextScopeViewerContainerViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    m_textViewController = new TSTextScopeViewerTextViewController(this);
    // Without a scope the map is empty and the fallbacks apply, such as hidden invisibles below.
    const QVariantMap defaults = m_scope ? m_scope->viewerScopeDefaults() : QVariantMap();
    m_textViewController->setScopeDefaults(defaults);
    addChildViewController(m_textViewController);
    m_placeholderViewController = TSPlaceholderViewController::newViewController();
    m_placeholderViewController->setParent(this);
    m_placeholderViewController->setPlaceholderViewControllerMode(TSPlaceholderViewController::ItemMissing);
    addChildViewController(m_placeholderViewController);
    auto *container = static_cast<TSTextScope1UpContainerView *>(view());
    container->setContentView(m_textViewController->view());
    container->setPlaceholderView(m_placeholderViewController->view());
    // Text and placeholder share the container, and just one of them is to be visible; the pane is
    // the one shown at first.
    m_placeholderViewController->view()->hide();

    // Shown at once in the shared font and theme; the data controller's own follow.
    VLTextView *textView = m_textViewController->textView();
    textView->setFont(TSTextScopeFontController::defaultController().font());
    // A scope that has never stored this setting gets true, so invisibles start out hidden.
    m_textViewController->invisibles().setHideAllInvisibles(
        defaults.value(QStringLiteral("TSHideAllInvisiblesUserDefaultsKey"), true).toBool());
    m_textViewController->setTheme(TSTextScopeThemeController::sharedController().selectedTheme());
    connect(&m_textViewController->searchResults(), &TSTextPaneSearchResults::hideSearchResultsRequested, this,
            &TSTextScopeViewerContainerViewController::hideSearchResults);
    // The tab width and line height of the text settings reach the open viewer at once.
    TSTextScopeFontController &fonts = TSTextScopeFontController::defaultController();
    connect(&fonts, &TSTextScopeFontController::tabWidthChanged, this,
            &TSTextScopeViewerContainerViewController::fontDidChange);
    connect(&fonts, &TSTextScopeFontController::lineHeightMultipleInPercentChanged, this,
            &TSTextScopeViewerContainerViewController::fontDidChange);
}

void TSTextScopeViewerContainerViewController::setFontController(TSObjectController *controller)
{
    // Setting the same controller again must not add a second connection, which would run
    // fontDidChange() twice for each change.
    if (controller == m_fontController)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_fontConnections))
        disconnect(connection);
    m_fontConnections.clear();
    m_fontController = controller;
    // With null the pane keeps the font it has; the shared font is picked up at the next
    // fontDidChange().
    if (!controller)
        return;
    m_fontConnections << connect(controller, &TSObjectController::contentChanged, this,
                                 &TSTextScopeViewerContainerViewController::fontDidChange);
    // Applies the current content at once, since the signal tells only of later changes. Before
    // the view loads this does nothing, and presentData() applies the font in the end.
    fontDidChange();
}

void TSTextScopeViewerContainerViewController::setThemeController(TSObjectController *controller)
{
    if (controller == m_themeController)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_themeConnections))
        disconnect(connection);
    m_themeConnections.clear();
    m_themeController = controller;
    // As with the font, taking the controller away leaves the current theme on show.
    if (!controller)
        return;
    m_themeConnections << connect(controller, &TSObjectController::contentChanged, this,
                                  &TSTextScopeViewerContainerViewController::themeDidChange);
    themeDidChange();
}

// Serves both a new font and a change of tab width or line height, so it runs in full even when
// the font itself is the same.
void TSTextScopeViewerContainerViewController::fontDidChange()
{
    // The pane is made in viewDidLoad(), so there is nothing to update before that; asking for
    // view() here would load it too early.
    if (!isViewLoaded())
        return;
    // The controller's content wins when it can be read as a font; no controller, or other
    // content, falls back to the shared font.
    const QVariant content = m_fontController ? m_fontController->content() : QVariant();
    const QFont font
        = content.canConvert<QFont>() ? content.value<QFont>() : TSTextScopeFontController::defaultController().font();
    TSTextScopeViewerTextViewController *pane = m_textViewController;
    pane->appearance().applyFontSettings(font);
    // The line number column is measured after the font is applied, as its width depends on the
    // digits' size; the text is then laid out and drawn anew.
    pane->updateLineNumberWidth();
    pane->invalidateTextLayout();
    pane->updateThemeDisplay();
}

void TSTextScopeViewerContainerViewController::themeDidChange()
{
    if (!isViewLoaded())
        return;
    const QVariant content = m_themeController ? m_themeController->content() : QVariant();
    // A missing controller or content of another type gives a null pointer here, which leads to
    // the shared theme; if that is null as well, the pane keeps what it has.
    auto theme = content.value<std::shared_ptr<const TSTextScopeTheme>>();
    if (!theme)
        theme = TSTextScopeThemeController::sharedController().selectedTheme();
    if (theme) {
        m_textViewController->setTheme(theme);
        m_textViewController->updateThemeDisplay();
    }
}

TSTextSearchController *TSTextScopeViewerContainerViewController::textSearchController() const
{
    return m_textSearchController;
}

void TSTextScopeViewerContainerViewController::setTextSearchController(TSTextSearchController *controller)
{
    if (controller == m_textSearchController)
        return;
    // Must come before followSearchResults(): it clears the whole connection list, so in the
    // reverse order it would drop the new controller's connection as well.
    stopFollowingSearchResults();
    m_textSearchController = controller;
    followSearchResults();
}

void TSTextScopeViewerContainerViewController::followSearchResults()
{
    TSTextSearchController *search = m_textSearchController;
    if (!search)
        return;
    // Loads the view when needed, because the pane that is to follow the list is made in
    // viewDidLoad(). The null check above comes first, so that clearing the controller during
    // teardown doesn't load a view.
    view();
    // The pane follows the search's list of the viewer's one text.
    TSArrayController *unified = search->resultsControllerUnified();
    m_textViewController->searchResults().followSearchResultsList(unified);
    // An emptied list takes the overlay down; a filled one doesn't bring it up, which is left to
    // showSearchResults(). The captured pointer is the sender itself, so the connection can't
    // outlive it.
    m_searchConnections << connect(unified, &TSArrayController::arrangedObjectsChanged, this, [this, unified] {
        if (unified->arrangedObjects().isEmpty())
            hideSearchResults();
    });
}

void TSTextScopeViewerContainerViewController::stopFollowingSearchResults()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_searchConnections))
        disconnect(connection);
    m_searchConnections.clear();
    // The pane is missing when the view never loaded, for instance when the destructor calls this
    // on an unused viewer.
    if (m_textViewController)
        m_textViewController->searchResults().followSearchResultsList(nullptr);
}

void TSTextScopeViewerContainerViewController::presentFileDeletedPlaceholder()
{
    // Called for its side effect: loading the view creates the pane and the placeholder used on
    // the next lines. The other present methods and jumpToLine() begin this way for the same
    // reason.
    view();
    m_textViewController->view()->hide();
    m_placeholderViewController->view()->show();
}

// Only swaps the placeholder for the pane and refreshes its colours; the text itself is set by
// presentData().
void TSTextScopeViewerContainerViewController::presentViewsForData()
{
    view();
    m_placeholderViewController->view()->hide();
    m_textViewController->view()->show();
    m_textViewController->updateThemeDisplay();
}

// Puts the rep's text into the pane, scroll and selection starting afresh, and arranges for its
// colours to follow. It can be called again for another rep.
void TSTextScopeViewerContainerViewController::presentData()
{
    view();
    // Without a rep the pane keeps its earlier text, and the earlier highlighting connection stays
    // too.
    const std::shared_ptr<TSTextRep> rep = viewerTextRepOf(m_plainTextRepController);
    if (!rep)
        return;
    const QString contentType = m_scope ? m_scope->viewerPreferredContentType() : QString();
    // Asked for before the signal is connected, which loses nothing: if the colours are already
    // there, applyHighlightingIfPossible() below finds them.
    if (!contentType.isEmpty())
        rep->requestHighlightingInformationForType(contentType);
    // Drops the connection to the rep presented before; otherwise each call would leave one more,
    // and one announcement would colour the pane several times.
    disconnect(m_highlightingConnection);
    m_highlightingConnection = connect(rep.get(), &TSTextRep::syntaxHighlightingInformationDidBecomeAvailable, this,
                                       [this](TSTextRep *announced) {
                                           // An announcement can come after the controller has
                                           // moved on to another rep. Colours belong to the text
                                           // they were worked out for, so those of any other rep
                                           // are ignored.
                                           if (announced == viewerTextRepOf(m_plainTextRepController).get())
                                               applyHighlightingIfPossible();
                                       });
    TSTextScopeViewerTextViewController *pane = m_textViewController;
    pane->setTrailingLineBreakLength(VLInteger(rep->trailingLineBreakString().size()));
    pane->textView()->setString(rep->text());
    pane->textView()->setSelectedRange({0, 0});
    // Comes after setString(), since the colours are copied into the text storage and need the new
    // text there.
    applyHighlightingIfPossible();
    fontDidChange();
}

void TSTextScopeViewerContainerViewController::applyHighlightingIfPossible()
{
    const std::shared_ptr<TSTextRep> rep = viewerTextRepOf(m_plainTextRepController);
    const QString contentType = m_scope ? m_scope->viewerPreferredContentType() : QString();
    if (rep && m_textViewController) {
        // Gives nothing while the rep's highlighting is not ready; the text then shows without it
        // until the signal calls this method again.
        if (auto highlighting = TS3UpSyntaxColours::highlightingOfRep(rep.get(), contentType))
            TS3UpSyntaxColours::copyIntoPane(*highlighting, *m_textViewController->textStorage());
    }
    // Runs whether or not colours were copied, so that the pane is also redrawn in the theme for
    // plain text.
    if (m_textViewController)
        m_textViewController->updateThemeDisplay();
}

// View options ------------------------------------------------------------------

bool TSTextScopeViewerContainerViewController::currentLineWrapState() const
{
    return m_textViewController && m_textViewController->textView() && m_textViewController->textView()->wrapsLines();
}

void TSTextScopeViewerContainerViewController::wrapLines(bool wraps)
{
    // An unchanged state returns here, so the scope's settings are not written needlessly.
    if (!m_textViewController || currentLineWrapState() == wraps)
        return;
    m_textViewController->textView()->setWrapsLines(wraps);
    // Stores the state read back from the text view rather than the argument, so the setting
    // matches what the pane shows.
    if (m_scope)
        m_scope->setViewerScopeDefaultsValue(QStringLiteral("VLTextViewLineWrapsUserDefaultsKey"),
                                             currentLineWrapState());
    updateViewOptionStates();
}

bool TSTextScopeViewerContainerViewController::currentShowLineNumbersState() const
{
    // Read from the scope's settings, unlike line wrap and invisibles, which are read from the
    // pane. setShowLineNumbers() therefore writes the setting before it refreshes the segments.
    return m_scope && m_scope->viewerScopeDefaults().value(TSShowLineNumbersUserDefaultsKey).toBool();
}

void TSTextScopeViewerContainerViewController::setShowLineNumbers(bool shows)
{
    if (m_scope)
        m_scope->setViewerScopeDefaultsValue(TSShowLineNumbersUserDefaultsKey, shows);
    if (m_textViewController)
        m_textViewController->appearance().setShowLineNumbers(shows);
    updateViewOptionStates();
}

bool TSTextScopeViewerContainerViewController::isCurrentlyShowingAllInvisibles() const
{
    // True only for the full display. Invisibles shown in changes only count as not showing all,
    // so the toggle then goes to the full display instead of hiding them.
    return m_textViewController && !m_textViewController->invisibles().hideAllInvisibles()
        && !m_textViewController->invisibles().showInvisiblesInChangesOnly();
}

void TSTextScopeViewerContainerViewController::setHideAllInvisibles(bool hide)
{
    if (m_scope)
        m_scope->setViewerScopeDefaultsValue(QStringLiteral("TSHideAllInvisiblesUserDefaultsKey"), hide);
    if (m_textViewController)
        m_textViewController->invisibles().setHideAllInvisibles(hide);
    updateViewOptionStates();
}

// Changes the pane alone and writes nothing to the scope, which is what the Alt click in
// syntaxColoringAction() relies on.
void TSTextScopeViewerContainerViewController::setShouldHighlightSyntax(bool highlight)
{
    if (!m_textViewController)
        return;
    m_textViewController->appearance().setShouldHighlightSyntax(highlight);
    m_textViewController->updateThemeDisplay();
    updateViewOptionStates();
}

// Tells whether colours can really show, not just whether the option is on: with the option on, a
// text whose type resolves to plain text still gives false.
bool TSTextScopeViewerContainerViewController::highlightsSyntax() const
{
    if (!m_textViewController || !m_textViewController->appearance().shouldHighlightSyntax())
        return false;
    const std::shared_ptr<TSTextRep> rep = viewerTextRepOf(m_plainTextRepController);
    const QString contentType = m_scope ? m_scope->viewerPreferredContentType() : QString();
    // The file name is passed along with the preferred type to settle the highlight type; without
    // a rep it is an empty string.
    const QString type
        = TSLSyntaxHighlighter::canonicalHighlightTypeForType(contentType, rep ? rep->logicalFilename() : QString());
    return type != UTType::TextIdentifier && type != UTType::PlainTextIdentifier;
}

void TSTextScopeViewerContainerViewController::syntaxColoringAction(QObject *sender)
{
    if (QApplication::keyboardModifiers() & Qt::AltModifier) {
        // This pane only; the scope's setting stays.
        setShouldHighlightSyntax(!highlightsSyntax());
        return;
    }
    auto *anchor = qobject_cast<QWidget *>(sender);
    if (!anchor || !m_scope)
        return;
    // geometry() is relative to the parent widget, so the menu is opened in the parent's
    // coordinates. A segment at (100, 4) that is 30 wide and 22 high gives 100 + 30 + 9 = 139 and
    // 4 + 22 - 1 = 25.
    const QRect frame = anchor->geometry();
    const QPoint point(frame.x() + frame.width() + ViewerSyntaxMenuOffsetX,
                       frame.y() + frame.height() + ViewerSyntaxMenuOffsetY);
    m_scope->popUpSyntaxHighlightingMenu(anchor->parentWidget(), point);
}

void TSTextScopeViewerContainerViewController::toggleLineWrapAction(QObject *)
{
    wrapLines(!currentLineWrapState());
}

void TSTextScopeViewerContainerViewController::toggleShowLineNumbersAction(QObject *)
{
    setShowLineNumbers(!currentShowLineNumbersState());
}

void TSTextScopeViewerContainerViewController::toggleHideAllInvisiblesAction(QObject *)
{
    // There are three states: hidden, shown in changes only, and all shown. From all shown the
    // toggle hides; from either of the others it shows all.
    if (isCurrentlyShowingAllInvisibles()) {
        setHideAllInvisibles(true);
        return;
    }
    // Cleared first, because setHideAllInvisibles() refreshes the segments at its end; with the
    // flag still set, isCurrentlyShowingAllInvisibles() would give false and the segment would
    // stay off.
    if (m_textViewController)
        m_textViewController->invisibles().setShowInvisiblesInChangesOnly(false);
    setHideAllInvisibles(false);
}

// Used for toolbar segments and menu items alike: it finds the state by the action's name and puts
// it on the item as a pressed segment or a check mark.
bool TSTextScopeViewerContainerViewController::validateUserInterfaceItem(QObject *item)
{
    auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(item);
    // A segment knows its action; any other object carries the name in its dynamic property
    // "action". A name not listed below leaves the state false.
    const QByteArray action = segment ? segment->action() : item->property("action").toByteArray();
    bool state = false;
    if (action == "toggleLineWrapAction")
        state = currentLineWrapState();
    else if (action == "toggleShowLineNumbersAction")
        state = currentShowLineNumbersState();
    else if (action == "toggleHideAllInvisiblesAction")
        state = isCurrentlyShowingAllInvisibles();
    else if (action == "syntaxColoringAction")
        state = highlightsSyntax();
    if (TSToolbarSegmentedControl *control = segment ? segment->controlView() : nullptr)
        control->setState(state, control->indexForSegment(segment));
    else if (auto *menuItem = qobject_cast<QAction *>(item); menuItem && menuItem->isCheckable())
        menuItem->setChecked(state);
    // No item is disabled here, whatever its state.
    return true;
}

void TSTextScopeViewerContainerViewController::setupToolbarControls()
{
    // The control is made once and kept, so repeated toolbar requests get the same widget with its
    // state.
    if (m_viewOptionsControl)
        return;
    m_viewOptionsControl = TSTextLayoutViewOptions::newViewOptionsControl(this, false);
    updateViewOptionStates();
}

TSToolbarSegmentedControl *TSTextScopeViewerContainerViewController::viewOptionsControl()
{
    setupToolbarControls();
    return m_viewOptionsControl;
}

QList<QWidget *> TSTextScopeViewerContainerViewController::leadingItemsForToolbar(TSToolbarView *)
{
    return {viewOptionsControl()};
}

void TSTextScopeViewerContainerViewController::updateViewOptionStates()
{
    // The setters call this after every change, also before a toolbar has asked for the control;
    // the state is then filled in when setupToolbarControls() makes it.
    if (!m_viewOptionsControl)
        return;
    m_viewOptionsControl->setState(highlightsSyntax(), SyntaxColoringSegment);
    m_viewOptionsControl->setState(currentLineWrapState(), WrapLinesSegment);
    m_viewOptionsControl->setState(currentShowLineNumbersState(), LineNumbersSegment);
    m_viewOptionsControl->setState(isCurrentlyShowingAllInvisibles(), InvisiblesSegment);
}

// Jump to line and search ------------------------------------------------------------

void TSTextScopeViewerContainerViewController::jumpToLine(qulonglong lineNumber)
{
    view();
    TSTextScopeViewerTextViewController *pane = m_textViewController;
    const VLLineRangeTable &lines = pane->textStorage()->lineRanges();
    // The table's first entry is the padding line, so fewer than two entries mean there is no line
    // to go to.
    if (lines.size() < 2)
        return;
    // Line 1 is the one after the padding line; past the end, the last line.
    const std::size_t index = std::size_t(std::clamp<qulonglong>(lineNumber, 1, lines.size() - 1));
    pane->textView()->scrollRangeToVisible(lines[index]);
    pane->textView()->setFocus(Qt::OtherFocusReason);
}

QVariant TSTextScopeViewerContainerViewController::proposedSelectionForSearchResults(const QVariantList &results)
{
    return proposedSelectionForSearchResults(results, m_textViewController);
}

QVariant
TSTextScopeViewerContainerViewController::proposedSelectionForSearchResults(const QVariantList &results,
                                                                            TSTextViewController *textViewController)
{
    // An invalid QVariant stands for no proposal when there is no pane, as before the view loads.
    return textViewController ? textViewController->searchResults().proposedSelection(results) : QVariant();
}

void TSTextScopeViewerContainerViewController::showSearchResults()
{
    // With nothing found an overlay left from an earlier search is taken down instead of being
    // shown empty.
    if (!m_textViewController || m_textViewController->searchResultsController()->arrangedObjects().isEmpty()) {
        hideSearchResults();
        return;
    }
    m_textViewController->searchResults().showOverlay(true);
    m_textViewController->searchResults().scrollToCurrentResult();
}

void TSTextScopeViewerContainerViewController::hideSearchResults()
{
    if (m_textViewController)
        m_textViewController->searchResults().hideOverlay();
}

// Live resize -------------------------------------------------------------------------

void TSTextScopeViewerContainerViewController::viewWillStartLiveResize(TSLiveResizeView *)
{
    // The anchor is taken before layout is switched off, while the text's positions are still
    // those on screen. There is one pane, so its side has an empty name.
    m_scrollInfo = m_textViewController
        ? TSLiveResizeScrollInfo::anchorForSides({{QString(), m_textViewController->textView()}})
        : std::nullopt;
    // Keeps the pane from laying out its text at every step of the drag; viewDidEndLiveResize()
    // must follow to switch layout on again.
    for (TSTextScopeViewerTextViewController *pane : textViewControllers())
        pane->setLayoutEnabled(false);
}

void TSTextScopeViewerContainerViewController::viewDidEndLiveResize(TSLiveResizeView *)
{
    for (TSTextScopeViewerTextViewController *pane : textViewControllers()) {
        // Layout is enabled and the old one discarded before the scroll point is worked out: at a
        // new width wrapped lines break elsewhere, so the same text sits at another height.
        pane->setLayoutEnabled(true);
        pane->invalidateTextLayout();
    }
    // No anchor was found or no pane existed at the start: the scroll position is then left alone.
    if (m_scrollInfo && m_textViewController) {
        VLTextView *textView = m_textViewController->textView();
        m_textViewController->scrollTextViewToPoint(m_scrollInfo->restoredScrollPoint(textView));
    }
    // Done after scrolling, so that it covers the part of the text that is visible at the restored
    // position.
    for (TSTextScopeViewerTextViewController *pane : textViewControllers())
        pane->invalidateVisibleLayout();
}

void TSTextScopeViewerContainerViewController::removeObservations()
{
    // Goes through the setter, which disconnects from the results list and detaches the pane from
    // it; with null it follows nothing new.
    setTextSearchController(nullptr);
    // Checked because view() would otherwise load the view during teardown just to clear its
    // delegate.
    if (isViewLoaded())
        static_cast<TSTextScope1UpContainerView *>(view())->setDelegate(nullptr);
    TSViewController::removeObservations();
}
