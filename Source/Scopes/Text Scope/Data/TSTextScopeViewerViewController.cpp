/*
 * Joins a pane of text, a search bar, a jump-to-line panel and a bottom strip into one viewer, and
 * routes menu actions, changed settings and window state between them. The file list and the font
 * go down to the data controller, which brings the pane up to date. The view options take another
 * way: they are kept in m_scopeDefaults, and applyScopeDefault pushes them to the pane key by key.
 * That map is filled in the constructor, but the pane and the bars are made in viewDidLoad, so
 * code that can run earlier tests its pointer first.
 */
#include "TSTextScopeViewerViewController.h"

#include "PLUserDefaults.h"
#include "TSArrayController.h"
#include "TSChangesetFileStepperToolbarItem.h"
#include "TSChangesetFileStepperViewController.h"
#include "TSDocument.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentViewController.h"
#include "TSLJumpToLineViewController.h"
#include "TSLPreferenceKeys.h"
#include "TSMainMenuIdentifiers.h"
#include "TSScopeViewControllerRepresentedObject.h"
#include "TSTextFindBar.h"
#include "TSTextPaneSearchResults.h"
#include "TSTextScopeContainerView.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeUserDefaultsNotifier.h"
#include "TSTextScopeViewController.h"
#include "TSTextScopeViewerContainerViewController.h"
#include "TSTextScopeViewerDataController.h"
#include "TSTextScopeViewerTextViewController.h"
#include "TSTextSearchController.h"
#include "TSTextSearchField.h"
#include "TSTextSearchViewController.h"
#include "TSTextSizeCommands.h"
#include "TSTextToolbarViewController.h"
#include "TSToolbarView.h"
#include "VLTextView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// The options that are on or off, in the order they are applied. HighlightThemeKey is left out
// because initialScopeDefaults and restoreStateFromDictionary turn the value of each key listed
// here into a bool.
const QStringList &viewerScopeDefaultsKeys()
{
    static const QStringList keys
        = {TSTextScopeViewerViewController::LineWrapsKey, TSShowLineNumbersUserDefaultsKey,
           TSTextScopeViewerViewController::HideAllInvisiblesKey, TSTextScopeViewerViewController::HighlightSyntaxKey};
    return keys;
}

} // namespace

TSTextScopeViewerViewController::TSTextScopeViewerViewController(const QString &scopeIdentifier, QObject *parent)
    : TSScopeViewController(scopeIdentifier, parent)
    , m_dataController(std::make_unique<TSTextScopeViewerDataController>())
    , m_fileNavigation(this, this)
    , m_scopeDefaults(initialScopeDefaults())
{
    // A text setting changed while the viewer is open overrides its own option of that key.
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        // The theme key is tested apart since it is not one of the four options. The call passes
        // just the one changed key, so the viewer's other options keep what was chosen here.
        if (viewerScopeDefaultsKeys().contains(key) || key == HighlightThemeKey)
            globalTextScopeUserDefaultsDidChange({key});
        else if (key == TSCrossFileNavigateUserDefaultsKey || key == TSWrapAroundUserDefaultsKey)
            crossFileNavigationDefaultsDidChange();
        else if (key == TSReaderViewUserDefaultsKey)
            _readerModeDidChange();
    });
    // The text settings announce the keys they show and change; open comparisons copy them in.
    connect(&TSTextScopeUserDefaultsNotifier::sharedNotifier(),
            &TSTextScopeUserDefaultsNotifier::textScopeUserDefaultsDidChange, this,
            [this](const QVariantMap &userInfo) {
                // A change announced without a key list gives an empty list, which changes no
                // option and only validates the toolbar. A key that arrives by both signals is
                // applied a second time from the same stored value.
                globalTextScopeUserDefaultsDidChange(
                    userInfo.value(TSTextScopeUserDefaultsNotifier::ChangedKeysKey).toStringList());
            });
}

TSTextScopeViewerViewController::~TSTextScopeViewerViewController()
{
    // The data controller is a member and goes before the child objects, which QObject deletes
    // last. The pane therefore outlives it and is disconnected here while both still exist.
    if (m_dataController)
        m_dataController->setCurrentViewController(nullptr);
}

QVariantMap TSTextScopeViewerViewController::initialScopeDefaults()
{
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    QVariantMap scopeDefaults;
    // Reads the raw value because an absent key has to be told from a stored false; an invalid
    // QVariant would turn into false. If only the line number key is stored, as false, the map
    // holds false for it and true for the other three.
    for (const QString &key : viewerScopeDefaultsKeys()) {
        const QVariant stored = defaults.objectForKey(key);
        scopeDefaults.insert(key, stored.isValid() ? stored.toBool() : true);
    }
    return scopeDefaults;
}

TSTextScopeViewerContainerViewController *TSTextScopeViewerViewController::detailViewController() const
{
    return m_detailViewController;
}

TSTextSearchViewController *TSTextScopeViewerViewController::searchViewController() const
{
    return m_searchViewController;
}

TSLJumpToLineViewController *TSTextScopeViewerViewController::jumpToLineViewController() const
{
    return m_jumpToLineViewController;
}

TSTextToolbarViewController *TSTextScopeViewerViewController::bottomToolbarController() const
{
    return m_bottomToolbarController;
}

bool TSTextScopeViewerViewController::isSearchViewVisible() const
{
    return m_findBar && m_findBar->isSearchViewVisible();
}

void TSTextScopeViewerViewController::setRepresentedObject(TSScopeViewControllerRepresentedObject *representedObject)
{
    // Setting the same object again must not hand the file list to the data controller a second
    // time.
    if (representedObject == this->representedObject())
        return;
    TSScopeViewController::setRepresentedObject(representedObject);
    // A null object passes null on, so the data controller is not left with the list of the object
    // before.
    m_dataController->setFileArrayController(representedObject ? representedObject->fileArrayController() : nullptr);
}

void TSTextScopeViewerViewController::setContentLoadingDeferred(bool deferred)
{
    m_dataController->setContentLoadingDeferred(deferred);
}

QWidget *TSTextScopeViewerViewController::initialFirstResponder()
{
    // Null until viewDidLoad has made the pane; jumpToLineViewControllerDismissed relies on this
    // test.
    return m_detailViewController ? m_detailViewController->initialFirstResponder() : nullptr;
}

void TSTextScopeViewerViewController::loadView()
{
    // Makes only the empty container; viewDidLoad puts the search view, the text and the strip
    // into it.
    m_containerView = TSTextScopeContainerView::containerView();
    setView(m_containerView);
}

void TSTextScopeViewerViewController::viewDidLoad()
{
    TSScopeViewController::viewDidLoad();
    m_detailViewController = new TSTextScopeViewerContainerViewController(this);
    // The pane gets its scope before it is connected to the data controller and before its view is
    // asked for further down.
    m_detailViewController->setScope(this);
    addChildViewController(m_detailViewController);

    m_searchViewController = new TSTextSearchViewController(this);
    addChildViewController(m_searchViewController);
    // The search controller belongs to the data controller; the search bar only works with it. The
    // find bar below takes the finished search view controller, so it comes after this.
    m_searchViewController->setTextSearchController(m_dataController->textSearchController());
    m_searchViewController->setMode(1);
    m_findBar = new TSTextFindBar(m_searchViewController, this);
    m_findBar->followWindowActivationOf(m_containerView);
    m_containerView->setSearchView(m_searchViewController->view());
    connect(m_searchViewController, &TSTextSearchViewController::endSearchRequested, this,
            [this] { hideFindPanelAction(); });

    m_jumpToLineViewController = new TSLJumpToLineViewController(this);
    addChildViewController(m_jumpToLineViewController);
    connect(m_jumpToLineViewController, &TSLJumpToLineViewController::hideFindPanelRequested, this,
            [this] { hideFindPanelAction(); });

    m_dataController->setCurrentViewController(m_detailViewController);
    m_containerView->setContentView(m_detailViewController->view());
    // A search that goes round the end of the text says so over the document.
    connect(&m_detailViewController->textViewController()->searchResults(),
            &TSTextPaneSearchResults::interactionOverlayRequested, this,
            &TSTextScopeViewerViewController::presentInteractionOverlayType);

    // Installed after the pane exists, because the delegate methods that supply the strip's items
    // ask the pane for them and return empty lists without one.
    m_bottomToolbarController = TSTextToolbarViewController::installStrip(this, this, m_containerView);
    validateBottomToolbar();
    // The signal reports later changes only, so the stored reader mode is applied once here.
    _readerModeDidChange();
}

void TSTextScopeViewerViewController::_readerModeDidChange()
{
    // The setting can change before the view is loaded; nothing is lost then, as viewDidLoad calls
    // this again.
    if (m_containerView)
        m_containerView->setToolbarHidden(
            PLUserDefaults::standardUserDefaults().boolForKey(TSReaderViewUserDefaultsKey));
}

// The bottom toolbar ----------------------------------------------------------------

QList<QWidget *>
TSTextScopeViewerViewController::leadingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar)
{
    return m_detailViewController ? m_detailViewController->leadingItemsForToolbar(toolbar->toolbarView())
                                  : QList<QWidget *>();
}

QList<QWidget *>
TSTextScopeViewerViewController::centerItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar)
{
    return m_detailViewController ? m_detailViewController->centerItemsForToolbar(toolbar->toolbarView())
                                  : QList<QWidget *>();
}

QList<QWidget *>
TSTextScopeViewerViewController::trailingItemsForDetailViewInToolbarController(TSTextToolbarViewController *toolbar)
{
    QList<QWidget *> items = m_detailViewController
        ? m_detailViewController->trailingItemsForToolbar(toolbar->toolbarView())
        : QList<QWidget *>();
    // The stepper is null while stepping across files is unavailable, and a null widget must not
    // get into the list.
    if (TSChangesetFileStepperToolbarItem *stepper = currentChangesetFileStepperToolbarItem())
        items << stepper;
    return items;
}

void TSTextScopeViewerViewController::validateBottomToolbar()
{
    if (m_bottomToolbarController)
        m_bottomToolbarController->toolbarView()->validateItems();
    // The stepper keeps its own enabled state, so validating the strip's items is followed by a
    // refresh of it, if there is one.
    if (TSChangesetFileStepperViewController *stepper = m_fileNavigation.stepperViewController())
        stepper->refreshEnabledState();
}

void TSTextScopeViewerViewController::crossFileNavigationDefaultsDidChange()
{
    if (!isViewLoaded() || !m_bottomToolbarController)
        return;
    // Whether the stepper is offered changes the list of items, so the strip is reloaded first and
    // the new items are validated after that.
    m_bottomToolbarController->toolbarView()->reloadToolbar();
    validateBottomToolbar();
}

// Options -------------------------------------------------------------------------

bool TSTextScopeViewerViewController::shouldHighlightSyntax() const
{
    return m_scopeDefaults.value(HighlightSyntaxKey).toBool();
}

void TSTextScopeViewerViewController::setShouldHighlightSyntax(bool highlight)
{
    // Stored even without a pane, so that saveStateInDictionary writes the chosen value.
    m_scopeDefaults.insert(HighlightSyntaxKey, highlight);
    if (m_detailViewController)
        m_detailViewController->setShouldHighlightSyntax(highlight);
}

// Sends the stored value of one option to the pane. It reads m_scopeDefaults, so callers insert
// the new value first. Without a pane the value simply stays in the map, and a key that is not one
// of the four options does nothing.
void TSTextScopeViewerViewController::applyScopeDefault(const QString &key)
{
    TSTextScopeViewerContainerViewController *pane = m_detailViewController;
    if (!pane)
        return;
    const bool value = m_scopeDefaults.value(key).toBool();
    if (key == LineWrapsKey)
        pane->wrapLines(value);
    else if (key == TSShowLineNumbersUserDefaultsKey)
        pane->setShowLineNumbers(value);
    else if (key == HideAllInvisiblesKey)
        pane->setHideAllInvisibles(value);
    else if (key == HighlightSyntaxKey)
        pane->setShouldHighlightSyntax(value);
}

// Copies the stored values of the changed keys into the viewer's map, then applies them to the
// pane. Given only LineWrapsKey it calls wrapLines and leaves the theme alone; given
// HighlightSyntaxKey it sets the colouring and then updates the theme display too.
void TSTextScopeViewerViewController::globalTextScopeUserDefaultsDidChange(const QStringList &keys)
{
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    QStringList changed = keys;
    for (const QString &key : keys) {
        // A key the user defaults have no value for keeps the viewer's own.
        if (const QVariant value = defaults.objectForKey(key); value.isValid())
            m_scopeDefaults.insert(key, value);
    }
    // Goes through the fixed list and not through the given keys, so options are applied in one
    // order and the theme key is passed over. A key without a stored value is applied again with
    // the viewer's own value.
    for (const QString &key : viewerScopeDefaultsKeys()) {
        if (changed.contains(key))
            applyScopeDefault(key);
    }
    // Switching the colouring also needs the theme display updated, so the theme key is added to
    // the copy and the next test covers both cases.
    if (changed.contains(HighlightSyntaxKey))
        changed.append(HighlightThemeKey);
    if (changed.contains(HighlightThemeKey) && m_detailViewController && m_detailViewController->textViewController())
        m_detailViewController->textViewController()->updateThemeDisplay();
    validateBottomToolbar();
}

void TSTextScopeViewerViewController::saveStateInDictionary(QVariantMap &state) const
{
    TSScopeViewController::saveStateInDictionary(state);
    // Only the four options are written. A theme value that globalTextScopeUserDefaultsDidChange
    // put into the map stays out of the window state.
    for (const QString &key : viewerScopeDefaultsKeys()) {
        const QVariant value = m_scopeDefaults.value(key);
        if (value.isValid())
            state.insert(key, value);
    }
}

void TSTextScopeViewerViewController::restoreStateFromDictionary(const QVariantMap &state)
{
    TSScopeViewController::restoreStateFromDictionary(state);
    for (const QString &key : viewerScopeDefaultsKeys()) {
        // A key missing from the saved state keeps the current value, which at first is the one
        // from the user defaults.
        if (!state.contains(key))
            continue;
        // The conversion also reads a value saved as text: QVariant turns the string "false" into
        // false.
        m_scopeDefaults.insert(key, state.value(key).toBool());
        applyScopeDefault(key);
    }
}

QString TSTextScopeViewerViewController::viewerPreferredContentType() const
{
    TSDocument *document = this->document();
    // Without a document the scope's own preferred type is used.
    return document ? document->comparisonSettings().preferredContentType() : preferredContentType();
}

void TSTextScopeViewerViewController::popUpSyntaxHighlightingMenu(QWidget *view, QPoint point)
{
    QAction *item = syntaxHighlightingMenuItem();
    // popup returns at once while the menu is still open, so the item needs an owner that outlives
    // this call.
    item->setParent(this);
    QMenu *menu = item->menu();
    // The menu hides before the chosen action is triggered. The queued connection puts the
    // deletion off until control is back in the event loop, so the choice still takes effect. Each
    // call asks for an item and disposes of it this way.
    connect(menu, &QMenu::aboutToHide, item, &QObject::deleteLater, Qt::QueuedConnection);
    // Without a view the point is taken as a screen position already.
    menu->popup(view ? view->mapToGlobal(point) : point);
}

QList<QAction *> TSTextScopeViewerViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    // Items are given for the View menu alone; other identifiers get an empty list.
    if (identifier != TSMainMenuViewMenuIdentifier)
        return {};
    QList<QAction *> items = TSTextSizeCommands::sharedViewTextMenuItems();
    items.append(syntaxHighlightingMenuItem());
    return items;
}

void TSTextScopeViewerViewController::toggleLineWrapAction(QObject *sender)
{
    // The pane carries out this toggle and the two after it. Before it exists they do nothing, and
    // validateMenuItem disables their items.
    if (m_detailViewController)
        m_detailViewController->toggleLineWrapAction(sender);
}

void TSTextScopeViewerViewController::toggleShowLineNumbersAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->toggleShowLineNumbersAction(sender);
}

void TSTextScopeViewerViewController::toggleHideAllInvisiblesAction(QObject *sender)
{
    if (m_detailViewController)
        m_detailViewController->toggleHideAllInvisiblesAction(sender);
}

// Text size ----------------------------------------------------------------------------

QFont TSTextScopeViewerViewController::currentFont() const
{
    return m_dataController->font();
}

double TSTextScopeViewerViewController::currentTextSize() const
{
    return TSTextScopeFontController::sizeOfFont(currentFont());
}

void TSTextScopeViewerViewController::setFontSizeOfTextViews(double points)
{
    // Keeps the current font and changes its size. The size is not limited here;
    // changeTextSizeByPointAmount limits it before calling.
    m_dataController->setFont(TSTextScopeFontController::fontOfSize(currentFont(), points));
}

void TSTextScopeViewerViewController::changeTextSizeByPointAmount(double points)
{
    // At 36 points a step up gives 37, which is brought back to 36, so a step at the limit changes
    // nothing.
    setFontSizeOfTextViews(TSTextSizeCommands::clampedTextSize(currentTextSize() + points));
}

void TSTextScopeViewerViewController::resetTextSizeAction(QObject *)
{
    // Goes back to the size of the shared font, the same value validateUserInterfaceItem compares
    // with to enable the command.
    setFontSizeOfTextViews(TSTextScopeFontController::defaultController().pointSize());
}

// Find and jump ---------------------------------------------------------------------------

void TSTextScopeViewerViewController::performFindPanelAction(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item || !m_findBar)
        return;
    // The viewer's one text is the unified text of its search.
    constexpr qulonglong unifiedText = 3;
    // The cast gives null when the focus is not in a text view, for example when it is in a search
    // field.
    m_findBar->performFindPanelAction(int(TSMenuItemTag(item)), qobject_cast<VLTextView *>(QApplication::focusWidget()),
                                      unifiedText);
}

void TSTextScopeViewerViewController::hideFindPanelAction(QObject *)
{
    // Reached from the menu action, the end of a search and the jump panel's request. The search
    // is ended before the pane hides its results.
    if (m_findBar)
        m_findBar->endSearch();
    if (m_detailViewController)
        m_detailViewController->hideSearchResults();
}

void TSTextScopeViewerViewController::jumpToLineAction(QObject *)
{
    // Asking for the view loads it, and viewDidLoad makes the jump controller. Without this call
    // the pointer below could still be null on first use.
    view();
    m_jumpToLineViewController->setDelegate(this);
    m_jumpToLineViewController->setPickerMode(1);
    m_jumpToLineViewController->presentInView(view());
}

void TSTextScopeViewerViewController::jumpToLineViewControllerEndedWithLine(qulonglong line, TSLJumpToLineDestination)
{
    // The delegate is set anew each time the panel is presented and dropped once a line is chosen.
    // The destination goes unused, as there is only one text to jump in.
    m_jumpToLineViewController->setDelegate(nullptr);
    if (m_detailViewController)
        m_detailViewController->jumpToLine(line);
}

void TSTextScopeViewerViewController::jumpToLineViewControllerDismissed()
{
    // Gives the keyboard focus back to the text when the panel is dismissed.
    if (QWidget *text = initialFirstResponder())
        text->setFocus(Qt::OtherFocusReason);
}

// Changeset stepping ----------------------------------------------------------------------

bool TSTextScopeViewerViewController::changesetFileNavigationAvailable() const
{
    return m_fileNavigation.isAvailable();
}

TSChangesetFileStepperToolbarItem *TSTextScopeViewerViewController::currentChangesetFileStepperToolbarItem()
{
    return m_fileNavigation.stepperToolbarItem();
}

bool TSTextScopeViewerViewController::canNavigateToAdjacentChangesetFileForward(bool forward) const
{
    // Both the menu validation and the file stepper's delegate method ask here, so menu items and
    // stepper agree on what is possible.
    return m_fileNavigation.canNavigateForward(forward);
}

void TSTextScopeViewerViewController::navigateToAdjacentChangesetFileForward(bool forward)
{
    m_fileNavigation.navigateForward(forward);
}

// Validation ---------------------------------------------------------------------------

bool TSTextScopeViewerViewController::validateMenuItem(QAction *item)
{
    // Items are told apart by the name in their "action" property. An item without one yields an
    // empty name, matches no case and ends up enabled through validateUserInterfaceItem.
    const QByteArray action = item->property("action").toByteArray();
    if (action == "toggleLineWrapAction" || action == "toggleShowLineNumbersAction"
        || action == "toggleHideAllInvisiblesAction")
        return m_detailViewController && m_detailViewController->validateMenuItem(item);
    if (action == "performFindPanelAction" || action == "jumpToLineAction")
        return true;
    if (action == "navigateToggleWrapAroundAction" || action == "navigateToggleCrossFileNavigationAction")
        return TSScopeViewController::validateMenuItem(item);
    return validateUserInterfaceItem(item);
}

bool TSTextScopeViewerViewController::validateUserInterfaceItem(QAction *item)
{
    const QByteArray action = item->property("action").toByteArray();
    // The condition tests whether there is an answer, not what it is. At the largest size the
    // increase command gives an answer of false, which is returned; an empty optional means
    // another command and goes on to the tests below.
    if (const std::optional<bool> textSize = TSTextSizeCommands::validateTextSizeAction(
            action, currentTextSize(), TSTextScopeFontController::defaultController().pointSize()))
        return *textSize;
    if (action == "navigateSelectNextAction")
        return canNavigateToAdjacentChangesetFileForward(true);
    if (action == "navigateSelectPreviousAction")
        return canNavigateToAdjacentChangesetFileForward(false);
    return true;
}

void TSTextScopeViewerViewController::removeObservations()
{
    // The data controller stops first, since it is the one that updates the pane; the base class
    // comes last. The pane and search controller are tested because this can be called before the
    // view is loaded.
    m_dataController->removeObservations();
    if (m_detailViewController)
        m_detailViewController->removeObservations();
    if (m_searchViewController)
        m_searchViewController->removeObservations();
    TSScopeViewController::removeObservations();
}
