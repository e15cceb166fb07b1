/*
 * Ties a document to its TSMainWindow: places and remembers the frame, shows the document's view,
 * keeps title, tab and toolbar in step, routes menu actions and takes drops. setDocument() is the
 * hub: it cuts the old document's observations, installs the new view controller and refreshes
 * what the observed signals refresh later on. Menu actions are looked up by name and answered by
 * the first fitting sub-controller on screen, parents before children. A drag goes from
 * draggingEntered() through a delayed overlay to performDragOperation() or draggingExited(), with
 * m_activeDraggingTargets as the shared state.
 */
#include "TSMainWindowController.h"

#include "TSScopeLoadingViewController.h"

#include "PLUserDefaults.h"
#include "QKViewController.h"
#include "TSDocument.h"
#include "TSDocumentCloseCheck.h"
#include "TSDocumentCommands.h"
#include "TSDocumentController.h"
#include "TSDocumentViewController.h"
#include "TSDropNewFilesOverlayController.h"
#include "TSLActionPerforming.h"
#include "TSLDragAndDropHelpers.h"
#include "TSLFileShelfViewController.h"
#include "TSLMainWindowTabAccessoryViewController.h"
#include "TSLMainWindowTitleResolver.h"
#include "TSLMainWindowTitleView.h"
#include "TSLPasteboardContent.h"
#include "TSLPreferences.h"
#include "TSLResponderChain.h"
#include "TSLToolbarItem.h"
#include "TSMainWindow.h"
#include "TSMainWindowTabGroup.h"
#include "TSScopeViewController.h"
#include "TSScopeViewControlling.h"
#include "TSWindowFrameString.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Tells which kind of shown sub-controller validates a menu action; validateMenuItem() turns the
// value into the class names to look for.
enum class Route {
    UserInterfaceItem,
    ChangesetList,
    DocumentViewController,
    ScopeLoading,
    TextOrScope,
};

// How often the overlay checks that the pointer is still over it.
constexpr int DragWatchMilliseconds = 400;

// The share of the visible screen a first document window opens at.
constexpr double FirstWindowScreenFraction = 0.85;

// Built once and shared. An action stands under one route, because a second insert of the same
// name would replace the first. The keys also go into forwardedActions(), so an action added here
// is forwarded as well as validated.
const QHash<QByteArray, Route> &menuValidationRoutes()
{
    static const QHash<QByteArray, Route> routes = [] {
        QHash<QByteArray, Route> table;
        const auto add = [&table](Route route, std::initializer_list<const char *> actions) {
            for (const char *action : actions)
                table.insert(action, route);
        };
        add(Route::UserInterfaceItem,
            {"resolveConflictForCurrentDocument",
             "navigateSelectNextAction",
             "navigateSelectPreviousAction",
             "clearAllConflictsMenuItemAction",
             "resetAllMenuItemAction",
             "resolveAllUsingAMenuItemAction",
             "resolveAllUsingBMenuItemAction",
             "chooseNoneMenuItemAction",
             "chooseBMenuItemAction",
             "chooseAMenuItemAction",
             "chooseCloneBMenuItemAction",
             "chooseCloneAMenuItemAction",
             "chooseBothBFirstMenuItemAction",
             "chooseBothAFirstMenuItemAction",
             "increaseTextSizeAction",
             "decreaseTextSizeAction",
             "resetTextSizeAction",
             "navigateAlternateSelectPreviousAction",
             "navigateAlternateSelectNextAction",
             "jumpToLineAction",
             "toggleReaderViewAction",
             "undo",
             "redo",
             "toggleBaseA",
             "toggleBaseB",
             "openBaseA",
             "openBaseB"});
        add(Route::ChangesetList, {"selectNextChangesetItem", "selectPreviousChangesetItem"});
        add(Route::DocumentViewController,
            {"toggleFiles", "toggleFileList", "toggleFileOutline", "toggleCommitHistory", "toggleCommitSummary",
             "commitHistoryComparisonModeAction", "validateCommitHistoryComparisonModeSubmenu", "filterInNavigator",
             "sidebarViewModeAction"});
        add(Route::ScopeLoading,
            {"toggleFileProperties", "historyCompareWithPreviousVersion", "historySelectNextAB",
             "historySelectPreviousAB", "historySelectNextA", "historySelectPreviousA", "historySelectNextB",
             "historySelectPreviousB", "commitDetailsA", "commitDetailsB", "openChangesetA", "openChangesetB",
             "openChangesetAB", "filterCommits", "selectBranch"});
        add(Route::TextOrScope,
            {"navigateToggleWrapAroundAction",
             "navigateToggleCrossFileNavigationAction",
             "toggleIgnoreWhitespaceAction",
             "toggleLineWrapAction",
             "toggleShowLineNumbersAction",
             "toggleHideAllInvisiblesAction",
             "toggleFoldedAction",
             "toggleNormalizeAction",
             "showDefaultHistoricalFile",
             "swapAB",
             "toggleFileHistory",
             "togglePixelInspector",
             "togglePixelInspectorFreeze",
             "performFindPanelAction",
             "selectABFromSegmentedControl",
             "setTimerIntervalFromMenuItem",
             "pausePlayControlAction",
             "itemAAction",
             "itemBAction",
             "openEditorA",
             "openEditorB",
             "selectComparisonMode",
             "selectImageAlignment",
             "zoomImageIn",
             "zoomImageOut",
             "zoomAdaptive",
             "zoomToFitView",
             "zoomToActualPixels",
             "selectTwoUpOrientation",
             "selectSourceImage",
             "selectTimerInterval",
             "togglePlayPause",
             "maskLinePositionAction",
             "selectDifferenceMaskAlpha",
             "selectDifferenceMode",
             "detailViewMenuAction"});
        return table;
    }();
    return routes;
}

// Compares names through the meta-object, base classes included, so a subclass of a listed class
// matches too.
bool inheritsAny(const QObject *object, const QList<const char *> &classNames)
{
    return std::any_of(classNames.begin(), classNames.end(),
                       [object](const char *className) { return object->inherits(className); });
}

// Calls a method by name and has its answer on return, thanks to the direct connection. If the
// call fails, the answer stays false and the item counts as disabled; the callers check with
// answersMethod() first.
bool ask(QObject *controller, const char *method, QAction *item)
{
    bool answer = false;
    QMetaObject::invokeMethod(controller, method, Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                              Q_ARG(QAction *, item));
    return answer;
}

// A missing item or property gives an empty name. No route has that name, so validateMenuItem()
// leaves such an item enabled.
QByteArray actionOf(const QAction *item)
{
    return item ? item->property(TSMainWindowController::ActionPropertyName).toByteArray() : QByteArray();
}

// One intake serves the windows of the whole application. It starts out empty, and
// performDragOperation() refuses dropped files until one is set.
TSMainWindowController::DroppedFilesIntake &droppedFilesIntake()
{
    static TSMainWindowController::DroppedFilesIntake intake;
    return intake;
}

TSMainWindowController::DroppedPasteboardIntake &droppedPasteboardIntake()
{
    static TSMainWindowController::DroppedPasteboardIntake intake;
    return intake;
}

} // namespace

void TSMainWindowController::setDroppedFilesIntake(DroppedFilesIntake intake)
{
    droppedFilesIntake() = std::move(intake);
}

void TSMainWindowController::setDroppedPasteboardIntake(DroppedPasteboardIntake intake)
{
    droppedPasteboardIntake() = std::move(intake);
}

TSMainWindowController::TSMainWindowController(QObject *parent)
    : TSDocumentWindowController(parent)
{
}

// The title view is the toolbar item's only while the item shows it.
TSMainWindowController::~TSMainWindowController()
{
    delete m_mainWindowTitleView;
}

TSMainWindowController *TSMainWindowController::mainWindowController()
{
    return new TSMainWindowController;
}

TSMainWindow *TSMainWindowController::mainWindow()
{
    return qobject_cast<TSMainWindow *>(window());
}

void TSMainWindowController::makeWindowKeyAndOrderFront()
{
    mainWindow()->makeKeyAndOrderFront();
}

// For a window that is a tab the active window is the group, so the group's selected tab is
// compared instead. A background tab is thus not in front although its group is active.
bool TSMainWindowController::isFrontDocumentWindow()
{
    QWidget *active = QApplication::activeWindow();
    if (auto *group = qobject_cast<TSMainWindowTabGroup *>(active))
        active = group->selectedWindow();
    return active && isWindowLoaded() && window() == active;
}

void TSMainWindowController::loadWindow()
{
    auto *window = new TSMainWindow;
    window->setDelegate(this);
    window->setWindowController(this);
    // An identifier set before the window exists has only been stored by setTabbingIdentifier();
    // here it reaches the window.
    window->setTabbingIdentifier(m_tabbingIdentifier);
    setWindow(window);
}

void TSMainWindowController::windowDidLoad()
{
    restoreWindowFrame();
    TSWindowController::windowDidLoad();
    configureMainWindowTitleViewIfNeeded();
    window()->installEventFilter(this);
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == TSScopeViewController::TSReaderViewUserDefaultsKey || key == TSMainWindowCustomTitleViewEnabledKey)
            updateWindowToolbar();
    });
}

void TSMainWindowController::windowWillClose(TSWindow *window)
{
    TSWindowController::windowWillClose(window);
}

// The first close of a window whose document is still open is refused, and the document's check is
// queued in its place. Once the document is gone from the document controller's list, the next
// close goes through.
bool TSMainWindowController::windowShouldClose(TSMainWindow *)
{
    TSDocument *document = m_document;
    if (!document || !TSDocumentController::sharedDocumentController().documents().contains(document))
        return true;
    // After the close event: a window cannot be closed again from inside its own close.
    QMetaObject::invokeMethod(&document->closeCheck(), &TSDocumentCloseCheck::closeAfterCheck, Qt::QueuedConnection);
    return false;
}

// Prefers this controller's own frame string to the one in the defaults, which is read only while
// m_frameString is null. If there is no string, or it cannot be applied, the window gets its first
// size and the centre of the screen.
void TSMainWindowController::restoreWindowFrame()
{
    QWidget *window = this->window();
    QString frameString = m_frameString;
    if (frameString.isNull())
        frameString = PLUserDefaults::standardUserDefaults().stringForKey(TSMainWindowFrameKey);
    if (!frameString.isEmpty() && TSWindowSetFrameFromString(window, frameString)) {
        cascadeRestoredWindow(window, frameString);
        return;
    }

    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    // Rounded down to whole pixels: a visible area of 1366 × 728 gives 1161.1 × 618.8 and so 1161
    // × 618.
    const QSize target(int(std::floor(visible.width() * FirstWindowScreenFraction)),
                       int(std::floor(visible.height() * FirstWindowScreenFraction)));
    // A window keeps its size only if it is large enough both ways; if either side falls short,
    // both are set.
    const QRect frame = window->frameGeometry();
    if (frame.width() >= target.width() && frame.height() >= target.height())
        return;
    window->resize(target);
    // The frame includes title bar and borders, which the window system may add only once the
    // window is shown. The position is therefore worked out inside the callback, from the frame as
    // it is at that moment.
    TSWindowPlaceNowAndOnceDecorated(window, [window, visible] {
        QRect centred = window->frameGeometry();
        centred.moveCenter(visible.center());
        window->move(centred.topLeft());
    });
}

// Only with manual tabbing do windows stand beside each other: a restored
// window then must not cover another one corner on corner.
void TSMainWindowController::cascadeRestoredWindow(QWidget *window, const QString &frameString)
{
    if (TSLPreferences::AppleWindowTabbingMode().value() != WindowTabbingMode::manual)
        return;
    // A complete frame string splits at single spaces into nine parts.
    const QStringList parts = frameString.split(QLatin1Char(' '));
    if (parts.size() != 9)
        return;
    // The corner comes from the first two parts, cut to whole numbers: "100.5" and "80" propose
    // (100, 80).
    const QPoint proposed(int(parts.at(0).toFloat()), int(parts.at(1).toFloat()));
    window->move(topLeftForDocumentWindow(window, proposed));
}

// Moves the proposed corner down and right by CascadeOffset until no other document window has its
// corner there. With others at p and p + CascadeOffset, the first two steps move on and the third
// finds p + 2 × CascadeOffset free. A free proposal is returned unchanged.
QPoint TSMainWindowController::topLeftForDocumentWindow(const QWidget *window, QPoint proposedTopLeft)
{
    QList<const QWidget *> others;
    for (const QWidget *candidate : QApplication::topLevelWidgets()) {
        const auto *documentWindow = qobject_cast<const TSMainWindow *>(candidate);
        const bool isDocumentWindow = documentWindow || qobject_cast<const TSMainWindowTabGroup *>(candidate);
        // Hidden windows do not count, and neither does the window itself or the group that holds
        // it, which would otherwise push the window away from its own corner.
        if (!isDocumentWindow || candidate == window || candidate == window->window() || !candidate->isVisible())
            continue;
        others.append(candidate);
    }
    QPoint topLeft = proposedTopLeft;
    // Each step can land on another window's corner; a corner is passed at most once per window.
    for (qsizetype step = 0; step <= others.size(); ++step) {
        const bool occupied = std::any_of(others.begin(), others.end(), [topLeft](const QWidget *other) {
            return other->frameGeometry().topLeft() == topLeft;
        });
        if (!occupied)
            break;
        topLeft += QPoint(CascadeOffset, CascadeOffset);
    }
    return topLeft;
}

// The frame of a window that is not visible is not taken, so it cannot overwrite the remembered
// one. The string goes both to this controller, for its own next restore, and to the defaults, for
// controllers that have none yet.
void TSMainWindowController::saveWindowFrame()
{
    QWidget *window = this->window();
    if (!window->isVisible())
        return;
    // A window that is a tab has its group's frame.
    m_frameString = TSWindowFrameStringForWindow(window->window());
    PLUserDefaults::standardUserDefaults().setObject(m_frameString, TSMainWindowFrameKey);
}

// Watches the window and the title view and swallows nothing itself: events go on to the base
// class. Moves and resizes are saved only while the window is a top-level one, since as a tab its
// geometry is merely its place inside the group.
bool TSMainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && window()->isWindow())
        saveWindowFrame();
    if (watched == window() && event->type() == QEvent::WindowActivate)
        windowDidBecomeKey();
    if (watched == window() && event->type() == QEvent::WindowDeactivate)
        windowDidResignKey();
    // The title measures only the parts on screen: once shown, it knows its true size.
    // (The type first: a title view being destroyed still sends events, and
    // its pointer must not be read as the title view's then.)
    if (event->type() == QEvent::Show && watched == m_mainWindowTitleView)
        QTimer::singleShot(0, this, [this] { updateMainWindowTitleToolbarItemSize(); });
    return TSWindowController::eventFilter(watched, event);
}

void TSMainWindowController::setTabbingIdentifier(const QString &identifier)
{
    if (identifier == m_tabbingIdentifier)
        return;
    m_tabbingIdentifier = identifier;
    if (isWindowLoaded())
        mainWindow()->setTabbingIdentifier(identifier);
}

const QList<QByteArray> &TSMainWindowController::forwardedActions()
{
    static const QList<QByteArray> actions = [] {
        QList<QByteArray> list = menuValidationRoutes().keys();
        // These five are forwarded but have no route, so validateMenuItem() answers true for them.
        list << "detailViewSelectionSegmentedControlAction"
             << "changeMergeChoiceSegmentedControlAction"
             << "detailViewToolbarAction"
             << "quickLookSelection"
             << "hideFindPanelAction";
        return list;
    }();
    return actions;
}

// Asks isHidden() rather than isVisible() and stops below the window, so views in a window that is
// not on screen yet still count as shown. A controller whose view is not loaded counts as shown
// too, and asking does not load it.
static bool isViewHiddenInWindow(QKViewController *controller)
{
    if (!controller->isViewLoaded())
        return false;
    for (const QWidget *widget = controller->view(); widget && !widget->isWindow(); widget = widget->parentWidget()) {
        if (widget->isHidden())
            return true;
    }
    return false;
}

// Visits a controller before its children. True means that the block asked to stop, and it is
// handed up through the recursion so that the whole walk ends.
static bool visitShownDepthFirst(QKViewController *controller,
                                 const std::function<void(QKViewController *, bool &stop)> &block)
{
    // A child's view may lie outside its parent's (the file shelf keeps its
    // own view hidden while its comparison shows): each is judged by its own.
    if (!isViewHiddenInWindow(controller)) {
        bool stop = false;
        block(controller, stop);
        if (stop)
            return true;
    }
    for (QKViewController *child : controller->childViewControllers()) {
        if (visitShownDepthFirst(child, block))
            return true;
    }
    return false;
}

void TSMainWindowController::enumerateShownSubControllers(
    const std::function<void(QKViewController *, bool &stop)> &block) const
{
    for (QKViewController *controller : viewControllers()) {
        if (visitShownDepthFirst(controller, block))
            return;
    }
}

// Offers the action to one shown sub-controller after another until performAction() returns true.
// Unlike forwardingTargetForAction() it does not ask whether the action is in forwardedActions().
void TSMainWindowController::performActionSelector(const QByteArray &action, QObject *sender)
{
    enumerateShownSubControllers(
        [&](QKViewController *controller, bool &stop) { stop = performAction(controller, action, sender); });
}

// Finds the receiver without performing anything. Null means either that the action is not a
// forwarded one or that no shown controller responds to it.
QObject *TSMainWindowController::forwardingTargetForAction(const QByteArray &action) const
{
    if (!forwardedActions().contains(action))
        return nullptr;
    QObject *receiver = nullptr;
    enumerateShownSubControllers([&](QKViewController *controller, bool &stop) {
        if (!respondsToAction(controller, action))
            return;
        receiver = controller;
        stop = true;
    });
    return receiver;
}

// An action without a route is enabled. A routed one is disabled unless a shown controller enables
// it.
bool TSMainWindowController::validateMenuItem(QAction *item)
{
    const QByteArray action = actionOf(item);
    const auto route = menuValidationRoutes().constFind(action);
    if (route == menuValidationRoutes().constEnd())
        return true;
    switch (*route) {
    case Route::UserInterfaceItem:
        return validateUserInterfaceItem(item);
    case Route::ChangesetList:
        return validateMenuItemInController(item, {"TSChangesetListContentViewController"}, false);
    case Route::DocumentViewController:
        return validateMenuItemInController(item, {"TSDocumentViewController"}, false);
    case Route::ScopeLoading:
        return validateMenuItemInController(item, {"TSScopeLoadingViewController"}, false);
    case Route::TextOrScope:
        return validateMenuItemInController(item,
                                            {"TSTextABViewController", "TSTextScopeViewerViewController",
                                             "TSTextScopeViewerContainerViewController", "TSScopeLoadingViewController",
                                             "TSScopeViewController"},
                                            true);
    }
    return true;
}

// The first controller that fits decides, also when it says false, and without one the answer is
// false. With requiresAction a controller of a listed class that does not respond to the action is
// passed over, so an outer controller does not answer for the inner one that would perform it.
bool TSMainWindowController::validateMenuItemInController(QAction *item, const QList<const char *> &classNames,
                                                          bool requiresAction)
{
    const QByteArray action = actionOf(item);
    bool answer = false;
    enumerateShownSubControllers([&](QKViewController *controller, bool &stop) {
        if (!inheritsAny(controller, classNames) || !answersMethod(controller, "validateMenuItem(QAction*)"))
            return;
        if (requiresAction && !respondsToAction(controller, action))
            return;
        answer = ask(controller, "validateMenuItem", item);
        stop = true;
    });
    return answer;
}

bool TSMainWindowController::validateUserInterfaceItem(QAction *item)
{
    const QByteArray action = actionOf(item);
    // These three are asked of the scope loading controller alone; the other actions go to a scope
    // or its placeholder.
    const bool loadingActions = action == "toggleFiles" || action == "toggleFileProperties" || action == "swapAB";
    bool answer = false;
    // Change stepping is the scope host's: it asks its scope, else decides on stepping to the adjacent file.
    if (TSScopeLoadingViewController::isNavigationAction(action)) {
        // Keeps a false answer apart from no answer: the word of a shown scope host is final,
        // while without a host the general search below still runs.
        bool asked = false;
        enumerateShownSubControllers([&](QKViewController *controller, bool &stop) {
            if (!controller->inherits("TSScopeLoadingViewController")
                || !answersMethod(controller, "validateMenuItem(QAction*)"))
                return;
            answer = ask(controller, "validateMenuItem", item);
            asked = stop = true;
        });
        if (asked)
            return answer;
    }
    enumerateShownSubControllers([&](QKViewController *controller, bool &stop) {
        if (loadingActions) {
            if (!controller->inherits("TSScopeLoadingViewController")
                || !answersMethod(controller, "validateUserInterfaceItem(QAction*)"))
                return;
            answer = ask(controller, "validateUserInterfaceItem", item);
            stop = true;
            return;
        }
        // A placeholder stands in for a scope; one that answers an item validates it.
        if (!controller->inherits("TSScopeViewController") && !controller->inherits("TSPlaceholderViewController"))
            return;
        // validateUserInterfaceItem() is preferred where a controller has both methods. One that
        // has neither does not end the search.
        if (answersMethod(controller, "validateUserInterfaceItem(QAction*)"))
            answer = ask(controller, "validateUserInterfaceItem", item);
        else if (answersMethod(controller, "validateMenuItem(QAction*)"))
            answer = ask(controller, "validateMenuItem", item);
        else
            return;
        stop = true;
    });
    return answer;
}

QStringList TSMainWindowController::acceptedDropTypes()
{
    // Files, promised files and URLs all arrive as a URI list here.
    return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain"), QStringLiteral("image/tiff"),
            QStringLiteral("image/png")};
}

TSDropNewFilesOverlayController *TSMainWindowController::overlayController() const
{
    return m_overlayController;
}

// Decides whether a drag is accepted and how. A drag without a source widget comes from another
// application and is copied. Within the application only an internal file from a shelf in another
// top-level window is moved. Tabs of one group share their top-level window, so a drag between
// them is ignored.
Qt::DropAction TSMainWindowController::dragOperationForDrop(const QDropEvent *info)
{
    if (!info->source())
        return Qt::CopyAction;
    TSLFileShelfViewController *shelf = TSLFileShelfViewController::shelfForWidget(info->source());
    const bool fromAnotherWindow = shelf && shelf->isViewLoaded() && shelf->view()->window() != window()->window();
    return fromAnotherWindow
            && TSLDragAndDropHelpers::internalFileFromDraggingInfoSource(info->source(), info->mimeData())
        ? Qt::MoveAction
        : Qt::IgnoreAction;
}

Qt::DropAction TSMainWindowController::draggingEntered(QDropEvent *info, QWidget *draggingTarget)
{
    const Qt::DropAction operation = dragOperationForDrop(info);
    if (operation == Qt::IgnoreAction)
        return Qt::IgnoreAction;
    // Starts over with this target alone, so a target left over from an earlier drag cannot keep
    // the overlay up.
    m_activeDraggingTargets.clear();
    m_activeDraggingTargets.insert(draggingTarget);
    // A guarded pointer, because the overlay can be closed and deleted before the timer fires. The
    // timer shows a new overlay only if none was up at entry and the drag has not left its target
    // in the meantime.
    QPointer<TSDropNewFilesOverlayController> overlayAtEntry = m_overlayController;
    const bool overlayWasShown = !overlayAtEntry.isNull();
    QTimer::singleShot(0, this, [this, overlayAtEntry, overlayWasShown, operation] {
        if (!overlayWasShown && !m_activeDraggingTargets.isEmpty())
            showDropNewFilesOverlay();
        if (overlayAtEntry)
            overlayAtEntry->setDragOperation(operation);
    });
    return operation;
}

Qt::DropAction TSMainWindowController::draggingUpdated(QDropEvent *info, QWidget *)
{
    return dragOperationForDrop(info);
}

// Ends the overlay first, whatever becomes of the drop. Files are tried before text and images.
// The drop action is set only after an intake was given the content; returning false refuses the
// drop.
bool TSMainWindowController::performDragOperation(QDropEvent *info, QWidget *)
{
    m_activeDraggingTargets.clear();
    endDropNewFilesOverlayWithAnimation(false);
    const Qt::DropAction operation = dragOperationForDrop(info);
    if (operation == Qt::IgnoreAction)
        return false;
    QList<QUrl> fileURLs;
    TSLDragAndDropHelpers helpers;
    // The callback has to run before this call returns, as fileURLs is read right after it.
    const bool tookFiles = helpers.performDragOperation(
        info->source(), info->mimeData(), [&fileURLs](const QList<QUrl> &urls, qsizetype) { fileURLs = urls; });
    if (tookFiles) {
        const DroppedFilesIntake &intake = droppedFilesIntake();
        if (!intake)
            return false;
        intake(fileURLs, this);
        info->setDropAction(operation);
        return true;
    }
    // Text or an image, also that of a shelf file the application wrote itself.
    TSLPasteboardContent content = TSLPasteboardContent::fromMimeData(info->mimeData());
    // Leaves just text and images for this intake. Files belong to the branch above, which did not
    // take any.
    content.fileURLs.clear();
    const DroppedPasteboardIntake &pasteboardIntake = droppedPasteboardIntake();
    if (content.isEmpty() || !pasteboardIntake)
        return false;
    pasteboardIntake(content, this);
    info->setDropAction(operation);
    return true;
}

// The overlay is closed from a zero timer because a drag that moves between two targets leaves one
// and enters the other in either order. By the time the timer runs, the set holds the new target
// and the overlay stays; it is empty only when the drag has really left.
void TSMainWindowController::draggingExited(QWidget *draggingTarget)
{
    m_activeDraggingTargets.remove(draggingTarget);
    QTimer::singleShot(0, this, [this] {
        if (m_activeDraggingTargets.isEmpty())
            endDropNewFilesOverlayWithAnimation(true);
    });
}

// Does nothing while an overlay is up, so there is one overlay and one running drag watch at a
// time.
void TSMainWindowController::showDropNewFilesOverlay()
{
    if (m_overlayController)
        return;
    m_overlayController = TSDropNewFilesOverlayController::overlayControllerForMainWindowController(this, 0);
    m_overlayController->setParent(this);
    m_overlayController->showOverlayInFrame(window()->rect());
    ensureDragStillHappening();
}

// Looks again every 400 milliseconds while the pointer is over the overlay. A drag that ends
// without draggingExited() or performDragOperation() would otherwise leave the overlay standing.
// The watch ends by itself once the overlay is gone or no target is left.
void TSMainWindowController::ensureDragStillHappening()
{
    if (!m_overlayController || m_activeDraggingTargets.isEmpty())
        return;
    if (m_overlayController->containsMouse()) {
        QTimer::singleShot(DragWatchMilliseconds, this, &TSMainWindowController::ensureDragStillHappening);
        return;
    }
    endDropNewFilesOverlayWithAnimation(true);
    m_activeDraggingTargets.clear();
}

void TSMainWindowController::endDropNewFilesOverlayWithAnimation(bool animated)
{
    if (!m_overlayController)
        return;
    // The member is cleared before the overlay closes, so a call that arrives during the close
    // finds nothing to end, and a new drag can get an overlay of its own.
    TSDropNewFilesOverlayController *overlay = m_overlayController;
    m_overlayController = nullptr;
    if (animated)
        overlay->closeWithCompletionHandler([] {});
    else
        overlay->close();
    overlay->deleteLater();
}

TSDocument *TSMainWindowController::document() const
{
    return m_document;
}

QObject *TSMainWindowController::shownDocument() const
{
    return m_document;
}

QObject *TSMainWindowController::documentResponder() const
{
    return m_document ? &m_document->commands() : nullptr;
}

TSDocumentViewController *TSMainWindowController::documentViewController() const
{
    return m_documentViewController;
}

// Setting the same document again only refreshes the tab. For another one the order matters:
// m_document is replaced before window() is called, since windowDidLoad() fills the title view
// from m_document, and the view controller is in place before title, toolbar and tab are
// refreshed.
void TSMainWindowController::setDocument(TSDocument *document)
{
    TSDocument *old = m_document;
    if (document != old) {
        // This controller is the receiver and outlives the change, so nothing else would cut these
        // connections while the old document lives.
        for (const auto &observation : std::as_const(m_documentObservations))
            disconnect(observation);
        m_documentObservations.clear();
        m_document = document;
        // The old document may have been given another window controller by now; that link has to
        // stay.
        if (old && old->windows().mainWindowController() == this)
            old->windows().setMainWindowController(nullptr);
        if (!document) {
            setDocumentViewController(nullptr);
            return;
        }
        window();
        setDocumentViewController(document->windows().documentViewController());
        observeDocument(document);
        updateWindowTitle();
        documentScopeDidChange();
        documentEditedStateDidChange(document);
    }
    updateWindowTab();
}

// Each connection made here has to go into m_documentObservations. One left out would go on
// changing this window for the old document after setDocument().
void TSMainWindowController::observeDocument(TSDocument *document)
{
    const auto title = [this](TSDocument *) { updateWindowTitle(); };
    m_documentObservations << connect(document, &TSDocument::displayNameChanged, this, title)
                           << connect(document, &TSDocument::subtitleChanged, this, title)
                           << connect(document, &TSDocument::activeScopeViewControllerChanged, this,
                                      [this](TSDocument *) { documentScopeDidChange(); })
                           << connect(document, &TSDocument::resourcesChanged, this, [this] { updateWindowTab(); })
                           << connect(document, &TSDocument::documentEditedStateDidChange, this,
                                      &TSMainWindowController::documentEditedStateDidChange);
}

// Takes the old controller's view out of the window completely before the new one goes in. Null
// just empties the window. The sidebar connection is kept here and not among the document's
// observations, as it belongs to the view controller.
void TSMainWindowController::setDocumentViewController(TSDocumentViewController *controller)
{
    if (controller == m_documentViewController)
        return;
    QWidget *window = this->window();
    // Makes sure that the window has a layout, because window->layout() is used below without a
    // check.
    windowContentLayout();
    if (TSDocumentViewController *current = m_documentViewController) {
        QWidget *view = current->view();
        window->layout()->removeWidget(view);
        view->hide();
        // Back to its controller, which deletes it with itself.
        view->setParent(nullptr);
        removeViewController(current);
        disconnect(current, &TSDocumentViewController::sidebarDidChange, this,
                   &TSMainWindowController::updateWindowToolbar);
        m_documentViewController = nullptr;
    }
    if (!controller)
        return;
    m_documentViewController = controller;
    connect(controller, &TSDocumentViewController::sidebarDidChange, this, &TSMainWindowController::updateWindowToolbar,
            Qt::UniqueConnection);
    window->layout()->addWidget(controller->view());
    // A view that was in a window before has been hidden explicitly above, and adding it to a
    // layout does not undo that.
    controller->view()->show();
    addViewController(controller);
    // Set after the view is in the window, and skipped for a controller that became ready in an
    // earlier one.
    if (!controller->didBecomeReady())
        controller->setDidBecomeReady(true);
}

// Title, subtitle and file path are written only where they differ, so repeated signals do not
// disturb the window. The edited mark is put in front of the window's plain title alone. The title
// view is refreshed in any case, since it takes its content from the document and not from these
// strings.
void TSMainWindowController::updateWindowTitle()
{
    TSMainWindow *window = mainWindow();
    const QString title = m_document ? m_document->names().displayName() : DefaultWindowTitle;
    const QString subtitle = m_document ? m_document->names().subtitle() : QString();
    const QString shownTitle = m_showsEditedMark ? EditedMark + title : title;
    if (window->windowTitle() != shownTitle)
        window->setWindowTitle(shownTitle);
    if (window->subtitle() != subtitle)
        window->setSubtitle(subtitle);
    const QString representedPath = TSLMainWindowTitleResolver::representedURLForDocument(m_document).toLocalFile();
    if (window->windowFilePath() != representedPath)
        window->setWindowFilePath(representedPath);
    updateMainWindowTitleView();
}

// Qt does not replace a layout that a widget already has, so the window must have either a
// QVBoxLayout or none when this is called.
QVBoxLayout *TSMainWindowController::windowContentLayout()
{
    QWidget *window = this->window();
    auto *layout = qobject_cast<QVBoxLayout *>(window->layout());
    if (!layout) {
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    return layout;
}

// A preference that was never set counts as on; only a stored value that converts to false turns
// the title view off.
bool TSMainWindowController::shouldUseCustomMainWindowTitleView() const
{
    const QVariant enabled = PLUserDefaults::standardUserDefaults().objectForKey(TSMainWindowCustomTitleViewEnabledKey);
    return !enabled.isValid() || enabled.toBool();
}

TSLMainWindowTitleView *TSMainWindowController::mainWindowTitleView() const
{
    return m_mainWindowTitleView;
}

// The system's title bar cannot hold widgets: the structured title is an
// item of the window's toolbar, and the window keeps its plain title for the
// window manager, the task bar and the tabs.
void TSMainWindowController::configureMainWindowTitleViewIfNeeded()
{
    // Follows the preference both ways and may be called repeatedly: off removes the toolbar item
    // and the view, on creates the view unless there is one.
    if (!shouldUseCustomMainWindowTitleView()) {
        delete m_mainWindowTitleToolbarItem;
        delete m_mainWindowTitleView;
        return;
    }
    if (m_mainWindowTitleView)
        return;
    m_mainWindowTitleView = new TSLMainWindowTitleView;
    m_mainWindowTitleView->installEventFilter(this);
    updateMainWindowTitleView();
}

void TSMainWindowController::updateMainWindowTitleView()
{
    if (!m_mainWindowTitleView)
        return;
    m_mainWindowTitleView->applyDescriptor(TSLMainWindowTitleResolver::descriptorForDocument(m_document));
    // The new size is the item's once the title has settled, if it is still this window's title.
    QTimer::singleShot(0, this, [this, titleView = QPointer<TSLMainWindowTitleView>(m_mainWindowTitleView)] {
        if (titleView && titleView == m_mainWindowTitleView)
            updateMainWindowTitleToolbarItemSize();
    });
}

void TSMainWindowController::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    TSWindowController::updateAppearanceForWindow(window, renderAsActive);
    if (m_mainWindowTitleView)
        m_mainWindowTitleView->updateAppearanceForWindow(window, renderAsActive);
}

// A signal from a document that is not the shown one is ignored. Qt's modified flag is set each
// time, but the title is rebuilt only when the mark appears or goes.
void TSMainWindowController::documentEditedStateDidChange(TSDocument *document)
{
    if (!document || document != m_document)
        return;
    const bool edited = document->documentShouldShowEditDot();
    mainWindow()->setWindowModified(edited);
    if (edited == m_showsEditedMark)
        return;
    // Changed before the title is rebuilt, because updateWindowTitle() reads it to decide on the
    // mark.
    m_showsEditedMark = edited;
    updateWindowTitle();
}

void TSMainWindowController::documentScopeDidChange()
{
    updateWindowToolbar();
    updateWindowTab();
    updateTabbingIdentifier();
}

TSLMainWindowTabAccessoryViewController *TSMainWindowController::tabAccessoryViewController() const
{
    return m_tabAccessoryViewController;
}

void TSMainWindowController::updateWindowTab()
{
    // Made at first need and then kept for later documents; updateFor() below gives it the current
    // one.
    if (!m_tabAccessoryViewController) {
        m_tabAccessoryViewController = TSLMainWindowTabAccessoryViewController::newViewController();
        m_tabAccessoryViewController->setParent(this);
        mainWindow()->setTabAccessoryView(m_tabAccessoryViewController->view());
        addViewController(m_tabAccessoryViewController);
        // Made after the window last told its sub-controllers how it draws.
        m_tabAccessoryViewController->updateAppearanceForWindow(window(), shouldRenderAsActive(window()));
    }
    m_tabAccessoryViewController->updateFor(m_document);
}

void TSMainWindowController::updateTabbingIdentifier()
{
    // A document opened from another keeps the tab group it inherited.
    if (!m_document || m_document->hasParentDocument())
        return;
    const TSScopeViewControlling *scope = m_document->windows().activeScopeViewController();
    // Each folder comparison forms a tab group of its own; other documents group by class.
    if (scope && scope->scopeIdentifier() == TSScopeViewControlling::TSFileSystemItemScopeIdentifier)
        setTabbingIdentifier(m_document->guid());
    else
        setTabbingIdentifier(QString::fromLatin1(m_document->metaObject()->className()));
}

void TSMainWindowController::windowDidBecomeKey()
{
    if (m_document)
        TSDocumentController::sharedDocumentController().postDocumentDidBecomeActive(m_document);
}

// Nothing is posted while the document is still the most recently used one, for example when the
// user merely switches to another application.
void TSMainWindowController::windowDidResignKey()
{
    TSDocumentController &documents = TSDocumentController::sharedDocumentController();
    if (m_document && m_document != documents.mostRecentlyUsedStillExistingDocument())
        documents.postDocumentWillResignActive(m_document);
}
