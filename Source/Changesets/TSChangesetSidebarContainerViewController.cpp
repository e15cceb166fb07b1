/*
 * Runs a sidebar that lists the files of a changeset, with a status header above and a progress
 * bar and filter field below. A table and an outline share one container, where only the active
 * one is installed; the outline is created on first use. Filter input goes from the field to the
 * array controller, whose signals then update the message, header, progress and toggles here.
 * Setting an array controller loads the view first, then connects the signals and runs the
 * handlers once for the present state. The Tracking status starts a clock, and Finished reads it
 * to decide on a notification.
 */
#include "TSChangesetSidebarContainerViewController.h"

#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSChangesetOutlineViewController.h"
#include "TSChangesetStatusViewController.h"
#include "TSChangesetTableViewController.h"
#include "TSFilterField.h"
#include "TSImageAdditions.h"
#include "TSLChangesetTableView.h"
#include "TSLFileExtensionFilterViewController.h"
#include "TSLPopover.h"
#include "TSLResponderChain.h"
#include "TSResource.h"
#include "TSThemeColors.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <chrono>

namespace {

// One toggle of the filter field. The icon and tint are function pointers, so they are made when
// viewDidLoad adds the buttons and not during static initialization, when no application object
// exists yet. The tooltip is source text that goes through tr() at the same point.
struct SidebarFilterButton
{
    int tag;
    QIcon (*image)();
    QColor (*tint)();
    const char *toolTip;
};

// The buttons are added to the field in this order. Each tag doubles as the button's bit in the
// masks exchanged with the field, so a new entry also needs its bit in AllFilterButtonTags, or
// statusFilterMaskForButtonsMask drops it.
constexpr SidebarFilterButton SidebarFilterButtons[] = {
    {TSChangesetSidebarContainerViewController::ChangedTag, changesetModifiedIcon, scopeModifiedStrokeColor,
     "Toggle changed files"},
    {TSChangesetSidebarContainerViewController::AddedTag, changesetAddedIcon, scopeAddedStrokeColor,
     "Toggle added files"},
    {TSChangesetSidebarContainerViewController::DeletedTag, changesetDeletedIcon, scopeDeletedStrokeColor,
     "Toggle removed files"},
    {TSChangesetSidebarContainerViewController::MovedTag, changesetMovedIcon, scopeMovedStrokeColor,
     "Toggle moved files"},
    {TSChangesetSidebarContainerViewController::UntrackedTag, changesetUntrackedIcon, scopeUntrackedColor,
     "Toggle untracked files"},
    {TSChangesetSidebarContainerViewController::CopiedTag, changesetCopiedIcon, scopeMovedStrokeColor,
     "Toggle copied files"},
};

// One poster shared by every sidebar, created on first use. It stays empty until
// setCompletionNotificationPoster installs one, and while it is empty no notification is posted.
TSChangesetSidebarContainerViewController::CompletionNotificationPoster &sidebarCompletionPoster()
{
    static TSChangesetSidebarContainerViewController::CompletionNotificationPoster poster;
    return poster;
}

// Seconds on a clock that does not jump when the system time is changed. The starting point is
// arbitrary, so only the difference of two readings means anything.
double sidebarSteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

void TSChangesetSidebarContainerViewController::setCompletionNotificationPoster(CompletionNotificationPoster poster)
{
    sidebarCompletionPoster() = std::move(poster);
}

TSChangesetSidebarContainerViewController::TSChangesetSidebarContainerViewController(QObject *parent)
    : TSLSidebarBaseViewController(parent)
    , m_tableViewController(TSChangesetTableViewController::newViewController())
    , m_statusBarController(new TSChangesetStatusViewController(this))
    , m_fileExtensionFilterController(new TSLFileExtensionFilterViewController(this))
    , m_clock(sidebarSteadySeconds)
{
    // newViewController takes no parent, so the table is tied to this controller's lifetime here.
    m_tableViewController->setParent(this);
    m_fileExtensionFilterController->setDelegate(this);
    // The bar above the filter field measures the files against the total the caller announced.
    m_statusBarController->setShowsProgressIndicator(false);
}

TSChangesetSidebarContainerViewController::~TSChangesetSidebarContainerViewController()
{
    // The handlers use members of this class, so the signals are cut while those members still
    // exist. The base destructor would disconnect them too, but only after the members are gone.
    stopObservingArrayController();
    // The popover is told not to delete itself on closing, which leaves that to this destructor.
    // The pointer is null if the extension button was never used, and deleting null does nothing.
    delete m_fileExtensionPopover;
}

TSChangesetTableViewController *TSChangesetSidebarContainerViewController::tableViewController() const
{
    return m_tableViewController;
}

TSChangesetDocument *TSChangesetSidebarContainerViewController::changesetDocument() const
{
    return m_changesetDocument;
}

TSChangesetItemArrayController *TSChangesetSidebarContainerViewController::changesetArrayController() const
{
    return m_changesetArrayController;
}

quint8 TSChangesetSidebarContainerViewController::statusFilterMaskForButtonsMask(int buttonsMask)
{
    // Items of unknown status (0) have no toggle: they stay listed while every toggle is on.
    if ((buttonsMask & AllFilterButtonTags) == AllFilterButtonTags)
        return TSChangesetItemArrayController::AllStatusesMask;
    // With even one toggle off, just the bits of the remaining toggles are passed on, so items of
    // unknown status disappear together with the switched-off ones. Bits that belong to no toggle
    // are masked away.
    return quint8(buttonsMask & AllFilterButtonTags);
}

QString TSChangesetSidebarContainerViewController::noResultsMessage(const QString &filterString,
                                                                    bool extensionsFiltered)
{
    return !filterString.isEmpty() || extensionsFiltered ? tr("No Filter Results") : tr("No Files");
}

// All three conditions must hold: the load took longer than the delay (exactly the delay is not
// enough), the user is not already looking at the window, and there is a UUID to post the
// notification under.
bool TSChangesetSidebarContainerViewController::shouldPostCompletionNotification(double secondsSinceLoadingStarted,
                                                                                 bool windowIsKey, const QString &UUID)
{
    return secondsSinceLoadingStarted > CompletionNotificationDelay && !windowIsKey && !UUID.isEmpty();
}

TSChangesetListContentViewController *TSChangesetSidebarContainerViewController::activeContentController() const
{
    return m_activeContentController;
}

// Creates the outline on first request and gives it the current document and array controller. The
// setters below skip the outline while it does not exist, so this handover is how it catches up
// with values set earlier.
TSChangesetOutlineViewController *TSChangesetSidebarContainerViewController::outlineViewController()
{
    if (!m_outlineViewController) {
        m_outlineViewController = TSChangesetOutlineViewController::newViewController();
        m_outlineViewController->setParent(this);
        m_outlineViewController->setChangesetDocument(m_changesetDocument);
        m_outlineViewController->setChangesetArrayController(m_changesetArrayController);
    }
    return m_outlineViewController;
}

TSChangesetListContentViewController *
TSChangesetSidebarContainerViewController::contentControllerForOutline(bool outline)
{
    if (outline)
        return outlineViewController();
    return m_tableViewController;
}

void TSChangesetSidebarContainerViewController::setShowsOutlineView(bool shows)
{
    if (shows == m_showsOutlineView)
        return;
    // Before the view is loaded only the wish is stored; viewDidLoad then installs the matching
    // list.
    m_showsOutlineView = shows;
    if (isViewLoaded())
        updateContentControllerIfNeeded();
}

// The lists keep their own state while hidden; the one shown takes the
// changeset's selection without passing a change back while it switches.
void TSChangesetSidebarContainerViewController::updateContentControllerIfNeeded()
{
    TSChangesetListContentViewController *target = contentControllerForOutline(m_showsOutlineView);
    if (!target || target == m_activeContentController)
        return;
    // Stays set until the end of the switch, so every exit added between here and the last line
    // must reset it.
    m_suppressSelectionSync = true;
    if (TSChangesetListContentViewController *old = m_activeContentController) {
        // Taking the old list out of the window must not write a selection change back to the
        // array controller, so its own sync is off while it is detached.
        old->setSuppressSelectionSync(true);
        disconnectScrollView();
        // Removing the view from the layout leaves it a child of the container. Only
        // setParent(nullptr) detaches it, after which it keeps its state and can be inserted again
        // at the next switch.
        m_contentContainerView->layout()->removeWidget(old->view());
        old->view()->hide();
        old->view()->setParent(nullptr);
        old->removeFromParentViewController();
        old->setSuppressSelectionSync(false);
    }
    // Set before the steps below because updateTableAllowsEmptySelection compares against the
    // active controller to see whether the table is the list on show.
    m_activeContentController = target;
    target->setChangesetDocument(m_changesetDocument);
    target->setChangesetArrayController(m_changesetArrayController);
    addChildViewController(target);
    m_contentContainerView->layout()->addWidget(target->view());
    target->view()->show();
    if (auto *list = qobject_cast<QAbstractItemView *>(target->changesetScrollView()))
        connectScrollView(list);
    // Asked for only when the array controller has a selection to apply, and ahead of
    // applySelectionFromArrayController, which hands that selection to the table.
    if (target == m_tableViewController && m_changesetArrayController
        && !m_changesetArrayController->selectedObjects().isEmpty())
        m_tableViewController->suspendSelectionBindingUntilSelection();
    // The selection comes from the array controller here, so sending it back would only echo it.
    // The sync is switched on again right afterwards for the user's own selections.
    target->setSuppressSelectionSync(true);
    target->applySelectionFromArrayController();
    target->setSuppressSelectionSync(false);
    updateTableAllowsEmptySelection();
    m_suppressSelectionSync = false;
}

void TSChangesetSidebarContainerViewController::setChangesetDocument(TSChangesetDocument *document)
{
    m_changesetDocument = document;
    m_tableViewController->setChangesetDocument(document);
    if (m_outlineViewController)
        m_outlineViewController->setChangesetDocument(document);
}

void TSChangesetSidebarContainerViewController::setChangesetArrayController(TSChangesetItemArrayController *controller)
{
    // Setting the same controller again would otherwise disconnect and reconnect everything and
    // rerun the handlers, which restarts the processing clock during Tracking.
    if (controller == m_changesetArrayController)
        return;
    stopObservingArrayController();
    m_changesetArrayController = controller;
    m_tableViewController->setChangesetArrayController(controller);
    if (m_outlineViewController)
        m_outlineViewController->setChangesetArrayController(controller);
    if (controller) {
        // Called to get the view built, not for its result. The handlers run by
        // startObservingArrayController return early without the progress bar and filter field,
        // and the initial state would be lost. If this is the first load, viewDidLoad runs inside
        // this call and already sees the new controller.
        view();
        m_statusBarController->setChangesetArrayController(controller);
        startObservingArrayController();
    } else {
        m_statusBarController->setChangesetArrayController(nullptr);
    }
    if (m_filterTextField)
        m_filterTextField->setFilteringExtensions(controller && !controller->filteredFileExtensions().isEmpty());
}

void TSChangesetSidebarContainerViewController::startObservingArrayController()
{
    TSChangesetItemArrayController *controller = m_changesetArrayController;
    // The connections are kept so that stopObservingArrayController can drop exactly these. A
    // change of the extensions and a change of the filter predicate lead to the same handler, as
    // both can alter the popover's lists and the wording of the empty message.
    m_arrayControllerConnections = {
        connect(controller, &TSChangesetItemArrayController::filterButtonsVisibilityMaskChanged, this,
                &TSChangesetSidebarContainerViewController::changesetArrayControllerFilterButtonsVisibilityChanged),
        connect(controller, &TSChangesetItemArrayController::contentFileExtensionsChanged, this,
                &TSChangesetSidebarContainerViewController::changesetArrayControllerContentFileExtensionsChanged),
        connect(controller, &TSDiffableArrayController::filterPredicateChanged, this,
                &TSChangesetSidebarContainerViewController::changesetArrayControllerContentFileExtensionsChanged),
        connect(controller, &TSChangesetItemArrayController::emptyArrangedObjectsChanged, this,
                &TSChangesetSidebarContainerViewController::emptyRowsChanged),
        connect(controller, &TSChangesetItemArrayController::statusChanged, this,
                &TSChangesetSidebarContainerViewController::changesetStatusDidChange),
        connect(controller, &TSDiffableArrayController::arrangedObjectsChanged, this,
                &TSChangesetSidebarContainerViewController::changesetArrayControllerObjectsDidChange),
        connect(controller, &TSDiffableArrayController::selectionChanged, this,
                &TSChangesetSidebarContainerViewController::changesetArrayControllerSelectionIndexesDidChange),
    };
    // Signals report only later changes, so each part is brought up to date by hand once. If the
    // controller is already Tracking, the clock starts now and the elapsed time counts from this
    // moment, not from the beginning of the work.
    changesetStatusDidChange();
    changesetArrayControllerObjectsDidChange();
    changesetArrayControllerSelectionIndexesDidChange();
    changesetArrayControllerFilterButtonsVisibilityChanged();
    emptyRowsChanged();
}

void TSChangesetSidebarContainerViewController::stopObservingArrayController()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_arrayControllerConnections))
        disconnect(connection);
    m_arrayControllerConnections.clear();
}

QWidget *TSChangesetSidebarContainerViewController::initialFirstResponder()
{
    // There is no active list until viewDidLoad has installed one, hence the null.
    return m_activeContentController ? m_activeContentController->initialFirstResponder() : nullptr;
}

void TSChangesetSidebarContainerViewController::removeObservations()
{
    // Goes first because it also takes the array controller away from both lists and the status
    // bar, before they remove their own observations.
    setChangesetArrayController(nullptr);
    m_tableViewController->removeObservations();
    if (m_outlineViewController)
        m_outlineViewController->removeObservations();
    disconnectScrollView();
    TSLSidebarBaseViewController::removeObservations();
}

QWidget *TSChangesetSidebarContainerViewController::makeSidebarContentView()
{
    auto *root = new QWidget;
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(0, 0, 0, 0);
    m_contentContainerView = new QWidget;
    // The layout stays empty here; updateContentControllerIfNeeded puts the active list into it.
    auto *contentLayout = new QVBoxLayout(m_contentContainerView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_contentContainerView, 0, 0);

    m_noResultsView = new QWidget;
    m_noResultsView->hide();
    auto *messageLayout = new QVBoxLayout(m_noResultsView);
    messageLayout->setContentsMargins(16, 0, 16, 0);
    m_noResultsLabel = new QLabel(tr("No Filter Results"));
    m_noResultsLabel->setAlignment(Qt::AlignCenter);
    m_noResultsLabel->setWordWrap(true);
    QFont title = m_noResultsLabel->font();
    // Scales with the font in use: 13 points become 17.55.
    title.setPointSizeF(title.pointSizeF() * 1.35);
    m_noResultsLabel->setFont(title);
    QPalette palette = m_noResultsLabel->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    m_noResultsLabel->setPalette(palette);
    messageLayout->addWidget(m_noResultsLabel, 0, Qt::AlignCenter);
    // Clicks pass through the message to the (empty) list behind it.
    m_noResultsView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shares the grid cell of the list container. Being added later it is stacked on top, so the
    // message lies over the list and needs no space of its own.
    grid->addWidget(m_noResultsView, 0, 0);
    return root;
}

QWidget *TSChangesetSidebarContainerViewController::makeTopChromeContentView()
{
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(12, 4, 6, 2);
    // A container of its own lets _updateHeaderVisibility hide the status bar together with its
    // minimum height.
    m_statusBarContainer = new QWidget;
    m_statusBarContainer->setMinimumHeight(39);
    auto *statusLayout = new QVBoxLayout(m_statusBarContainer);
    statusLayout->setContentsMargins(4, 0, 0, 0);
    statusLayout->addWidget(m_statusBarController->view());
    layout->addWidget(m_statusBarContainer);
    return root;
}

QWidget *TSChangesetSidebarContainerViewController::makeBottomChromeContentView()
{
    m_bottomContainer = new QWidget;
    auto *layout = new QVBoxLayout(m_bottomContainer);
    layout->setContentsMargins(10, 2, 10, 5);
    layout->setSpacing(3);
    m_progressIndicator = new QProgressBar;
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setFixedHeight(3);
    // Starting values only. changesetArrayControllerObjectsDidChange replaces the maximum with the
    // number of files and the value with the number loaded so far.
    m_progressIndicator->setRange(0, 100);
    m_progressIndicator->setValue(50);
    m_progressIndicator->hide();
    layout->addWidget(m_progressIndicator);
    m_filterTextField = new TSFilterField;
    m_filterTextField->setPlaceholderText(FilterPlaceholder);
    m_filterTextField->setAttribute(Qt::WA_MacShowFocusRect, false);
    layout->addWidget(m_filterTextField);
    return m_bottomContainer;
}

void TSChangesetSidebarContainerViewController::viewDidLoad()
{
    TSLSidebarBaseViewController::viewDidLoad();
    QFont font = m_filterTextField->font();
    // One point smaller than the default but not below 7: 13 becomes 12, while 7.5 becomes 7.
    font.setPointSizeF(std::max(7.0, font.pointSizeF() - 1));
    font.setWeight(QFont::Medium);
    m_filterTextField->setFont(font);
    for (const SidebarFilterButton &button : SidebarFilterButtons)
        m_filterTextField->addFilterButtonWithMask(button.tag, button.image(), button.tint(), tr(button.toolTip));
    // Typing arrives through this signal, clicks on the toggles and the extension button through
    // the delegate set below. The buttons are added before either is connected, so building the
    // field does not set off a filter run.
    connect(m_filterTextField, &QLineEdit::textChanged, this,
            &TSChangesetSidebarContainerViewController::filterTextFieldAction);
    m_filterTextField->setDelegate(this);
    _updateHeaderVisibility();
    updateContentControllerIfNeeded();
    // Covers a controller that was set before the view existed, including the case where
    // setChangesetArrayController is what triggered the loading.
    if (m_changesetArrayController) {
        changesetArrayControllerFilterButtonsVisibilityChanged();
        emptyRowsChanged();
        m_filterTextField->setFilteringExtensions(!m_changesetArrayController->filteredFileExtensions().isEmpty());
    }
}

void TSChangesetSidebarContainerViewController::updateFiltersAccordingToUI()
{
    // The toggles and the text are read together whichever of them changed, because the array
    // controller takes both in one call.
    if (m_changesetArrayController)
        m_changesetArrayController->setStatusFilterMask(
            statusFilterMaskForButtonsMask(m_filterTextField->filterButtonsMaskState()), m_filterTextField->text());
}

void TSChangesetSidebarContainerViewController::filterTextFieldAction()
{
    updateFiltersAccordingToUI();
    m_filterTextField->setSearching(!m_filterTextField->text().isEmpty());
}

void TSChangesetSidebarContainerViewController::filterInNavigator(QObject *)
{
    // isVisibleTo(view()) asks whether the field is hidden anywhere between itself and this view;
    // it does not depend on the window being on screen. validateMenuItem uses the same test, so
    // the menu item is enabled exactly when this would move the focus.
    if (m_filterTextField && m_filterTextField->isVisibleTo(view()) && m_filterTextField->isEnabled())
        m_filterTextField->setFocus(Qt::ShortcutFocusReason);
}

void TSChangesetSidebarContainerViewController::filterFieldButtonAction(TSFilterField *)
{
    updateFiltersAccordingToUI();
}

void TSChangesetSidebarContainerViewController::filterExtensionButtonAction(TSFilterField *field)
{
    // With fewer than two extensions there is nothing to choose between, so the popover does not
    // open.
    if (!field || !m_changesetArrayController || m_changesetArrayController->contentFileExtensions().size() < 2)
        return;
    if (!m_fileExtensionPopover) {
        m_fileExtensionPopover = new TSLPopover(m_fileExtensionFilterController->view(), field, TSLPopover::Transient);
        // The popover is built once and reused, so it has to survive being closed for the pointer
        // to stay valid until the next click.
        m_fileExtensionPopover->setDeletesWhenClosed(false);
    }
    // A click on the button while the popover is open closes it.
    if (m_fileExtensionPopover->isShown()) {
        m_fileExtensionPopover->close();
        return;
    }
    // Loaded afresh before each showing, since changes are passed on to the popover's lists only
    // while it is open.
    m_fileExtensionFilterController->setExtensions(m_changesetArrayController->contentFileExtensions(),
                                                   m_changesetArrayController->filteredFileExtensions());
    m_fileExtensionPopover->showRelativeToRect(field->searchButtonBounds(), field, TSLPopover::MinYEdge);
}

// Both callers check the array controller first; this method relies on it. The field's marker is
// set along with the filter so the two do not drift apart.
void TSChangesetSidebarContainerViewController::setFilteredExtensions(const QSet<QString> &extensions)
{
    m_changesetArrayController->setFilteredFileExtensions(extensions);
    m_filterTextField->setFilteringExtensions(!extensions.isEmpty());
}

// Returns the set of extensions to hide. With contents h, cpp, txt and txt hidden, a plain toggle
// of cpp hides txt and cpp, and a plain toggle of txt hides nothing. The alternate toggle ignores
// what was hidden and hides all but the given one: for cpp that is h and txt, leaving only the cpp
// files listed.
QSet<QString> TSChangesetSidebarContainerViewController::hiddenExtensionsAfterToggle(
    const QSet<QString> &contentExtensions, const QSet<QString> &hidden, const QString &extension, bool alternate)
{
    QSet<QString> extensions = alternate ? contentExtensions : hidden;
    if (alternate)
        extensions.remove(extension);
    else if (!extensions.remove(extension))
        extensions.insert(extension);
    return extensions;
}

void TSChangesetSidebarContainerViewController::filteredExtensionDidChange(const QString &extension)
{
    if (!m_changesetArrayController)
        return;
    // The modifier is read from the keyboard state at this moment, as the callback carries only
    // the extension.
    setFilteredExtensions(hiddenExtensionsAfterToggle(m_changesetArrayController->contentFileExtensions(),
                                                      m_changesetArrayController->filteredFileExtensions(), extension,
                                                      QApplication::keyboardModifiers() & Qt::AltModifier));
}

void TSChangesetSidebarContainerViewController::filteredExtensionsDidChange(const QSet<QString> &extensions)
{
    if (m_changesetArrayController)
        setFilteredExtensions(extensions);
}

// Passes a command to the list on show, called by name through Qt's meta-object system, so the
// list needs an invokable method of that name taking a QObject pointer. False means there is no
// list, it does not know the command or the call failed; true says nothing about what the command
// achieved.
bool TSChangesetSidebarContainerViewController::forwardCommand(const char *action, QObject *sender)
{
    TSChangesetListContentViewController *list = activeContentController();
    if (!list || !respondsToAction(list, action))
        return false;
    return QMetaObject::invokeMethod(list, action, Q_ARG(QObject *, sender));
}

void TSChangesetSidebarContainerViewController::quickLookSelection(QObject *sender)
{
    forwardCommand("quickLookSelection", sender);
}

void TSChangesetSidebarContainerViewController::openInNewComparison(QObject *sender)
{
    forwardCommand("openInNewComparison", sender);
}

void TSChangesetSidebarContainerViewController::openFileHistory(QObject *sender)
{
    forwardCommand("openFileHistory", sender);
}

void TSChangesetSidebarContainerViewController::revealCurrentVersion(QObject *sender)
{
    forwardCommand("revealCurrentVersion", sender);
}

bool TSChangesetSidebarContainerViewController::validateMenuItem(QAction *item)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    // This command is carried out here, so it is answered here. Everything else is decided by the
    // active list, and without a list that can validate, the item is disabled.
    if (action == "filterInNavigator")
        return m_filterTextField && m_filterTextField->isVisibleTo(view()) && m_filterTextField->isEnabled();
    TSChangesetListContentViewController *list = activeContentController();
    if (!list || !answersMethod(list, "validateMenuItem(QAction*)"))
        return false;
    // Stays false if the call does not go through, which leaves the item disabled.
    bool enabled = false;
    QMetaObject::invokeMethod(list, "validateMenuItem", Q_RETURN_ARG(bool, enabled), Q_ARG(QAction *, item));
    return enabled;
}

// Finds the rows for the given paths, selects the first match and, when the outline is on show,
// opens the way to all of them. Matches keep the order of the paths, not of the rows: for paths b,
// a and rows a, b they are 1, 0, and row 1 gets selected.
void TSChangesetSidebarContainerViewController::revealChangedItemsForRelativePaths(const QStringList &relativePaths)
{
    TSChangesetItemArrayController *controller = m_changesetArrayController;
    if (relativePaths.isEmpty() || !controller || controller->arrangedObjects().isEmpty())
        return;
    const auto &arranged = controller->arrangedObjects();
    QList<qsizetype> matches;
    for (const QString &path : relativePaths) {
        if (path.isEmpty())
            continue;
        for (qsizetype index = 0; index < arranged.size(); ++index) {
            const TSChangesetItem::Pointer item = controller->changesetItemForObject(arranged.at(index));
            // Directories are skipped, as are rows already taken by an earlier path, so no row is
            // listed twice.
            if (!item || item->representsDirectory() || matches.contains(index))
                continue;
            // An item can hold several resources, and a match on any of them is enough. Null
            // entries are passed over.
            const auto &resources = item->resources();
            if (std::ranges::any_of(resources, [&path](const auto &resource) {
                    return resource && resource->relativePath() == path;
                })) {
                matches.append(index);
                break;
            }
        }
    }
    if (matches.isEmpty())
        return;
    // The matches are positions in the current arrangement, so they are good only as long as it is
    // not sorted or filtered anew before the items are collected below.
    controller->setSelectionIndex(matches.first());
    if (m_activeContentController && m_activeContentController == m_outlineViewController) {
        QList<TSChangesetItem::Pointer> items;
        for (qsizetype index : std::as_const(matches))
            items.append(controller->changesetItemForObject(arranged.at(index)));
        m_outlineViewController->revealItemsExpandingAncestors(items);
    }
}

void TSChangesetSidebarContainerViewController::changesetArrayControllerFilterButtonsVisibilityChanged()
{
    if (m_filterTextField && m_changesetArrayController)
        m_filterTextField->setShownButtonsMask(m_changesetArrayController->filterButtonsVisibilityMask());
}

void TSChangesetSidebarContainerViewController::changesetArrayControllerContentFileExtensionsChanged()
{
    // A closed popover needs no update because its lists are loaded when it opens.
    if (m_fileExtensionPopover && m_fileExtensionPopover->isShown() && m_changesetArrayController)
        m_fileExtensionFilterController->setExtensions(m_changesetArrayController->contentFileExtensions(),
                                                       m_changesetArrayController->filteredFileExtensions());
    _updateNoResultsVisibility();
}

void TSChangesetSidebarContainerViewController::emptyRowsChanged()
{
    _updateNoResultsVisibility();
}

void TSChangesetSidebarContainerViewController::_updateNoResultsVisibility()
{
    if (!m_noResultsView || !m_changesetArrayController)
        return;
    const TSChangesetItemArrayController &controller = *m_changesetArrayController;
    // The text is renewed even while the message is hidden, and before it is shown, so it appears
    // with the wording that fits the current filter.
    m_noResultsLabel->setText(
        noResultsMessage(controller.filterString(), !controller.filteredFileExtensions().isEmpty()));
    m_noResultsView->setVisible(controller.emptyArrangedObjects());
}

void TSChangesetSidebarContainerViewController::_updateHeaderVisibility()
{
    if (!m_statusBarContainer)
        return;
    const TSChangesetItemArrayController *controller = m_changesetArrayController;
    const auto &model = controller ? controller->changesetModel() : nullptr;
    const bool noItems = !model || model->countOfChangesetItems() == 0;
    // The header shows as soon as there are items, and also without any while Tracking, so
    // progress can be seen from the start. With no items in any other status, or with no
    // controller, it is hidden.
    m_statusBarContainer->setHidden(noItems && (!controller || controller->status() != TSChangesetModel::Tracking));
}

void TSChangesetSidebarContainerViewController::changesetStatusDidChange()
{
    if (!m_changesetArrayController || !m_progressIndicator)
        return;
    const qint64 status = m_changesetArrayController->status();
    // Each arrival of Tracking restarts the clock. A status not named in these branches leaves the
    // progress bar as it is.
    if (status == TSChangesetModel::Tracking) {
        m_progressIndicator->show();
        m_processingStartDate = m_clock();
    } else if (status == TSChangesetModel::NotTracked || status == TSChangesetModel::Finished) {
        m_progressIndicator->setValue(0);
        m_progressIndicator->hide();
    }
    _updateHeaderVisibility();
    if (status == TSChangesetModel::Finished)
        postCompletionNotificationIfNeeded();
    // Depends on whether the progress bar is hidden, so it has to follow the branches above.
    adjustBottomLine();
}

void TSChangesetSidebarContainerViewController::changesetArrayControllerObjectsDidChange()
{
    if (!m_changesetArrayController || !m_progressIndicator)
        return;
    const TSChangesetItemArrayController &controller = *m_changesetArrayController;
    // The total is taken from the statistics the first time and again when more rows are arranged
    // than it allows for. With 3 changed and 2 added files the maximum becomes 5, and 4 loaded
    // items then set the bar to 4.
    if (m_totalNumberOfItems == 0 || m_totalNumberOfItems < quint64(controller.arrangedObjects().size())) {
        const QMap<int, qint64> statistics = controller.changesetStatistics();
        qint64 sum = 0;
        // Counts on the status values from Changed to Untracked being consecutive. A status
        // missing from the statistics adds 0.
        for (int status = TSChangesetItem::Changed; status <= TSChangesetItem::Untracked; ++status)
            sum += statistics.value(status, 0);
        m_totalNumberOfItems = quint64(std::max<qint64>(sum, 0));
        // QProgressBar works with int, hence the cap. A total of 0 makes the range 0 to 0, which
        // Qt draws as a busy indicator until a real total is known.
        m_progressIndicator->setMaximum(int(std::min<quint64>(m_totalNumberOfItems, INT_MAX)));
    }
    // Capped because QProgressBar ignores a value above its maximum and would stay at the old one.
    m_progressIndicator->setValue(
        int(std::min<qsizetype>(controller.content().size(), m_progressIndicator->maximum())));
    adjustBottomLine();
    _updateHeaderVisibility();
}

void TSChangesetSidebarContainerViewController::changesetArrayControllerSelectionIndexesDidChange()
{
    updateTableAllowsEmptySelection();
}

// Once a file is selected, a click into the list's empty space does not take the selection away.
void TSChangesetSidebarContainerViewController::updateTableAllowsEmptySelection()
{
    // The selection signal also arrives while the outline is on show or the table has no view yet,
    // and then there is nothing to set.
    if (m_tableViewController && m_activeContentController == m_tableViewController && m_changesetArrayController
        && m_tableViewController->isViewLoaded())
        m_tableViewController->changesetTableView()->setAllowsEmptySelection(
            m_changesetArrayController->selectionIndexes().isEmpty());
}

void TSChangesetSidebarContainerViewController::adjustBottomLine()
{
    // The line and the progress bar take turns. isHidden() is used because isVisible() would also
    // be false whenever the window itself is not shown.
    if (bottomSeparatorLine() && m_progressIndicator)
        bottomSeparatorLine()->setHidden(!m_progressIndicator->isHidden());
}

void TSChangesetSidebarContainerViewController::postCompletionNotificationIfNeeded()
{
    const auto &model = m_changesetArrayController->changesetModel();
    // Without a recorded start the elapsed time counts as 0.
    const double elapsed = m_processingStartDate ? m_clock() - *m_processingStartDate : 0;
    // Checked first so that asking for the window does not load the view as a side effect.
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    // activeWindow() is null while another application is in front, so an open window in the
    // background still gets its notification.
    const bool windowIsKey = window && window->isVisible() && window == QApplication::activeWindow();
    const QString UUID = model ? model->UUID() : QString();
    if (!shouldPostCompletionNotification(elapsed, windowIsKey, UUID) || !sidebarCompletionPoster())
        return;
    // The callback may run long after the load, when the window could be destroyed. The guarded
    // pointer is null by then and the callback does nothing.
    const QPointer<QWidget> weakWindow = window;
    sidebarCompletionPoster()({CompletionNotificationTitle, m_statusBarController->statusString(),
                               CompletionNotificationThreadIdentifier, UUID, [weakWindow] {
                                   if (!weakWindow)
                                       return;
                                   // A hidden window has to be shown before it can be raised and
                                   // given the focus.
                                   weakWindow->show();
                                   weakWindow->raise();
                                   weakWindow->activateWindow();
                               }});
}
