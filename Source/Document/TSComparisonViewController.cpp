/*
 * Runs the area where files are compared: it makes the scope for a plugin descriptor, puts its
 * view in a container and shows or hides the path bar, shelves and inspectors around it. Loading
 * the view, a new scope and readiness all lead to updateAccessoryViewStatesWithInitial, which
 * refreshes the merge shelf, gathers the state with accessoryInputs, lets
 * TSComparisonAccessoryDecision choose and carries out the answer. Panel visibility is kept in
 * state fields where 1 is shown and 0 hidden. The scope's count of unresolved conflicts is
 * observed separately and passed to the shelf, the path bar and the document view controller.
 */
#include "TSComparisonViewController.h"

#include "TSComparisonAccessoryPanel.h"
#include "TSComparisonPathBar.h"
#include "TSDataType.h"
#include "TSDocument.h"
#include "TSDocumentCreationContext.h"
#include "TSDocumentViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSInspectorSidebar.h"
#include "TSLComparisonContainerView.h"
#include "TSLGitHistoryViewController.h"
#include "TSLGitMergeInformation.h"
#include "TSLMergeShelfViewController.h"
#include "TSLPreferenceKeys.h"
#include "TSResource.h"
#include "TSScopePluginDescriptor.h"
#include "TSScopeViewControllerClassRegistry.h"
#include "TSScopeViewControlling.h"

#include "PLUserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QMetaProperty>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void registerComparisonDefaults()
{
    // The initializer of the static runs once in the process, so the first comparison made
    // registers the defaults and later ones skip it.
    static const bool registered = [] {
        PLUserDefaults::standardUserDefaults().registerDefaults({
            {TSLFileHistoryShowSidebarKey, TSLFileHistoryShowSidebarDefault},
            {TSLFileHistoryAutoCompareKey, TSLFileHistoryAutoCompareDefault},
            {TSLFileShelfBehaviorKey, qint64(TSLFileShelfBehaviorDefault)},
        });
        return true;
    }();
    Q_UNUSED(registered);
}

bool readerMode()
{
    return PLUserDefaults::standardUserDefaults().boolForKey(TSScopeViewControlling::TSReaderViewUserDefaultsKey);
}

FileShelfBehavior fileShelfBehavior()
{
    // The number is cast only when it is one of the two values named here. Whatever else is stored
    // reads as automatic, so the enum can't hold an undeclared value.
    const qint64 raw = PLUserDefaults::standardUserDefaults().integerForKey(TSLFileShelfBehaviorKey);
    return raw == qint64(FileShelfBehavior::alwaysShow) || raw == qint64(FileShelfBehavior::keepClosed)
        ? FileShelfBehavior(raw)
        : FileShelfBehavior::automatic;
}

TSComparisonAccessoryPanel *panelOf(QKViewController *controller)
{
    // Null both for a null controller and for one that is not an accessory panel, so callers need
    // a single check.
    return dynamic_cast<TSComparisonAccessoryPanel *>(controller);
}

QByteArray menuActionOf(const QAction *item)
{
    // An item without this property gives an empty name, which equals none of the literal names
    // the validators compare with.
    return item->property("action").toByteArray();
}

// A file at a Git commit stands beside the compared files, not among them.
qsizetype countOfNonHistoryFiles(const TSFileArrayController *files)
{
    if (!files)
        return 0;
    // Three arranged files of which one has a TSGitResource count as 2.
    return std::count_if(files->arrangedObjects().begin(), files->arrangedObjects().end(),
                         [](const auto &file) { return !std::dynamic_pointer_cast<TSGitResource>(file->resource()); });
}

// The data controller of a scope that merges, which counts the conflicts left.
QObject *unresolvedConflictCounter(TSScopeViewControlling *scope)
{
    // The cast goes from the interface to the object behind it, since properties can only be read
    // from a QObject. A null scope gives null.
    auto *object = dynamic_cast<QObject *>(scope);
    if (!object)
        return nullptr;
    auto *dataController = object->property("dataController").value<QObject *>();
    // Looking the property up by name lets any class of data controller take part. One without it
    // is treated as having no conflicts to count.
    if (!dataController || dataController->metaObject()->indexOfProperty("unresolvedConflictCount") < 0)
        return nullptr;
    return dataController;
}

} // namespace

TSComparisonViewController *TSComparisonViewController::newViewControllerWithDocumentViewController(
    TSDocumentViewController *documentViewController)
{
    return new TSComparisonViewController(documentViewController);
}

TSComparisonViewController::TSComparisonViewController(TSDocumentViewController *documentViewController,
                                                       QObject *parent)
    : TSInspectingScopeLoadingViewController(documentViewController, parent)
{
    registerComparisonDefaults();
    // Taken from the document once, at construction; later only setHasFileShelf changes it. While
    // it is false, setFileShelfViewController refuses a shelf.
    m_hasFileShelf = !isMergeDocument() && !isChangesetDocument();
}

TSComparisonViewController::~TSComparisonViewController()
{
    // The count is cut first, so that a change in it while the scope is taken down can't reach the
    // panels.
    removeObserverForScopeViewControllerDataControllerUnresolvedConflictCount();
    // While this class's hooks still run: the scope's view and inspector content go back first.
    setScopeViewController(nullptr);
}

bool TSComparisonViewController::isMergeDocument() const
{
    const TSDocumentViewController *view = documentViewController();
    return view && view->document() && view->document()->isMerge();
}

bool TSComparisonViewController::isChangesetDocument() const
{
    const TSDocumentViewController *view = documentViewController();
    return view && view->document() && view->document()->isChangeset();
}

void TSComparisonViewController::removeObservations()
{
    // This drops whatever connections lead from the defaults to this object, among them the reader
    // mode one made in viewDidLoad.
    disconnect(&PLUserDefaults::standardUserDefaults(), nullptr, this, nullptr);
    removeObserverForScopeViewControllerDataControllerUnresolvedConflictCount();
    TSInspectingScopeLoadingViewController::removeObservations();
}

void TSComparisonViewController::loadView()
{
    setView(new QWidget);
}

void TSComparisonViewController::viewDidLoad()
{
    TSInspectingScopeLoadingViewController::viewDidLoad();
    m_containerView = TSLComparisonContainerView::containerView();
    m_containerView->setMinimumSize(MinimumContentWidth, MinimumContentHeight);
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_containerView);
    // A bar set before loading is kept. Its view, like the file shelf's, is placed here because
    // installPanel can't place anything while there is no container.
    if (!m_pathBarViewController)
        makePathBarViewController();
    if (m_pathBarViewController)
        m_containerView->setPathBarView(m_pathBarViewController->view());
    if (m_fileShelfViewController)
        m_containerView->setShelfView(m_fileShelfViewController->view());

    // The signal tells of other keys as well, so the handler acts only on the reader view's.
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == TSScopeViewControlling::TSReaderViewUserDefaultsKey)
            readerModeDidChange();
    });
    // Both panels start hidden and without animation, so the decision at the end works from a
    // known state. A scope that was there before the view is placed in between.
    hideFileShelfWithAnimation(false);
    setPathBarHidden(true, false);
    updateUIForNewScopeViewController();
    updateAccessoryViewStatesWithInitial(true);
}

bool TSComparisonViewController::showsLoneImageInViewer(const TSScopePluginDescriptor &descriptor) const
{
    // An image has nothing to be set beside in an empty side B, so a lone one
    // shows on its own until a second file comes. A lone text stays a
    // comparison: its empty side takes typing and pastes.
    const TSFileArrayController *files = fileArrayController();
    // All the conditions must hold. A second file makes the size 2 and brings the comparison class
    // back, and a descriptor without a viewer class keeps the comparison even for a lone image.
    return files && files->arrangedObjects().size() == 1 && !isMerge()
        && descriptor.supportsDataType(TSDataTypeCoreImage) && !descriptor.viewerViewControllerClass().isEmpty();
}

TSScopeViewControlling *
TSComparisonViewController::scopeViewControllerForPluginDescriptor(const TSScopePluginDescriptor &descriptor)
{
    const QString &className = showsLoneImageInViewer(descriptor) ? descriptor.viewerViewControllerClass()
                                                                  : descriptor.comparisonViewControllerClass();
    // With no factory under that name the result is null, which updateUIForNewScopeViewController
    // takes as nothing to place.
    const TSScopeViewControllerFactory factory = TSScopeViewControllerClassRegistry::classNamed(className);
    return factory ? factory(descriptor.scopeIdentifier()) : nullptr;
}

void TSComparisonViewController::updateUIForNewScopeViewController()
{
    // The count is observed even before the view is loaded, because it also goes to the document
    // view controller. Only placing the scope's view has to wait.
    addObserverForScopeViewControllerDataControllerUnresolvedConflictCount();
    if (!isViewLoaded() || !scopeViewController())
        return;
    auto *scope = dynamic_cast<QKViewController *>(scopeViewController());
    // A view with a parent was placed before, so a repeated call, such as the one from
    // setDidBecomeReady, leaves it where it is.
    if (!scope || scope->view()->parentWidget())
        return;
    m_containerView->setContentView(scope->view());
    // The panels are decided on a later turn of the event loop, when the present change of scope
    // has finished. As this object is the timer's context, the call is dropped if the object is
    // gone by then.
    QTimer::singleShot(0, this, [this] { updateAccessoryViewStatesWithInitial(true); });
}

void TSComparisonViewController::willRemoveScopeViewController(TSScopeViewControlling *controller)
{
    // The count and the inspector content are let go before the scope's view is taken out.
    removeObserverForScopeViewControllerDataControllerUnresolvedConflictCount();
    releaseInspectorContentOfScope(controller);
    auto *scope = dynamic_cast<QKViewController *>(controller);
    // A view that was never loaded isn't asked for, since view() would make it just to remove it.
    if (!scope || !scope->isViewLoaded())
        return;
    // The container is told to let go of the view it shows, so that contentView() doesn't go on
    // naming it. A view placed elsewhere is only unparented, which keeps a parent widget from
    // deleting it.
    if (m_containerView && m_containerView->contentView() == scope->view())
        m_containerView->setContentView(nullptr);
    else
        scope->view()->setParent(nullptr);
}

void TSComparisonViewController::updateScopeViewController()
{
    TSInspectingScopeLoadingViewController::updateScopeViewController();
    // Before loading there are no panels to update, and viewDidLoad makes the first update itself.
    // Passing false leaves out the automatic opening of the file history and the pixel inspector.
    if (isViewLoaded())
        updateAccessoryViewStatesWithInitial(false);
}

void TSComparisonViewController::setDidBecomeReady(bool ready)
{
    // The scope's view is placed before the base class takes the new state, and the panels are
    // decided after it, because accessoryInputs reads didBecomeReady().
    updateUIForNewScopeViewController();
    TSInspectingScopeLoadingViewController::setDidBecomeReady(ready);
    if (isViewLoaded())
        updateAccessoryViewStatesWithInitial(true);
}

void TSComparisonViewController::installPanel(QPointer<QKViewController> &slot, QKViewController *controller,
                                              bool isShelf)
{
    if (slot == controller)
        return;
    // The slot names the new controller before the old one leaves, so code that reads it during
    // the removal sees the new state. The old controller is kept in a local because its view is
    // still compared below.
    QKViewController *old = slot;
    slot = controller;
    if (old)
        old->removeFromParentViewController();
    if (controller)
        addChildViewController(controller);
    // Before viewDidLoad the controller just waits in its slot; viewDidLoad then places the views
    // of the path bar and the file shelf.
    if (!m_containerView)
        return;
    // Removing a shelf clears the shared place only if that shelf's own view is in it. If the
    // merge shelf is shown and the file shelf is set to null, shelfView() is the merge shelf's
    // view and stays.
    QWidget *view = controller ? controller->view() : nullptr;
    if (!isShelf) {
        m_containerView->setPathBarView(view);
        return;
    }
    // One shelf slot: the shelf set last is the one shown.
    if (view || (old && old->isViewLoaded() && m_containerView->shelfView() == old->view()))
        m_containerView->setShelfView(view);
}

void TSComparisonViewController::setPathBarViewController(QKViewController *controller)
{
    installPanel(m_pathBarViewController, controller, false);
}

void TSComparisonViewController::setFileShelfViewController(QKViewController *controller)
{
    // Null still passes, so a shelf can be taken out whatever m_hasFileShelf says.
    if (!m_hasFileShelf && controller)
        return;
    installPanel(m_fileShelfViewController, controller, true);
}

void TSComparisonViewController::setHasFileShelf(bool hasFileShelf)
{
    if (hasFileShelf == m_hasFileShelf)
        return;
    // Turning this on makes no shelf, it only lets one be set afterwards. Turning it off takes out
    // the one that is there.
    m_hasFileShelf = hasFileShelf;
    if (!hasFileShelf)
        installPanel(m_fileShelfViewController, nullptr, true);
}

void TSComparisonViewController::setMergeShelfViewController(QKViewController *controller)
{
    installPanel(m_mergeShelfViewController, controller, true);
}

void TSComparisonViewController::showFileShelfWithAnimation(bool animated)
{
    TSComparisonAccessoryPanel *shelf = panelOf(m_fileShelfViewController);
    if (!shelf)
        return;
    // The state turns to 1 as the animation starts, so a second toggle in the middle of it hides
    // the shelf again. Without a shelf the method has returned before this and the state is
    // unchanged.
    m_fileShelfState = 1;
    // The completion can run after this object is gone, hence the weak pointer. The key view loop
    // is redone at that point because showing or hiding a panel changes which widgets can take the
    // focus.
    QPointer<TSComparisonViewController> weakSelf = this;
    shelf->setPanelHidden(false, animated, [weakSelf](bool) {
        if (weakSelf)
            weakSelf->setWindowKeyViewLoopNeedsRecalculation();
    });
}

void TSComparisonViewController::hideFileShelfWithAnimation(bool animated)
{
    // Recorded before the check for a shelf, so the state is 0 even when there is none. The call
    // in viewDidLoad uses this to set the starting point.
    m_fileShelfState = 0;
    TSComparisonAccessoryPanel *shelf = panelOf(m_fileShelfViewController);
    if (!shelf)
        return;
    QPointer<TSComparisonViewController> weakSelf = this;
    shelf->setPanelHidden(true, animated, [weakSelf](bool) {
        if (weakSelf)
            weakSelf->setWindowKeyViewLoopNeedsRecalculation();
    });
}

void TSComparisonViewController::showMergeShelfWithAnimation(bool animated)
{
    TSComparisonAccessoryPanel *shelf = panelOf(m_mergeShelfViewController);
    if (!shelf)
        return;
    // As with the file shelf, the state moves at once, so the toggle and the menu title don't wait
    // for the animation.
    m_mergeShelfState = 1;
    QPointer<TSComparisonViewController> weakSelf = this;
    shelf->setPanelHidden(false, animated, [weakSelf](bool) {
        if (weakSelf)
            weakSelf->setWindowKeyViewLoopNeedsRecalculation();
    });
}

void TSComparisonViewController::hideMergeShelfWithAnimation(bool animated)
{
    // Hidden is recorded even when no merge shelf is there.
    m_mergeShelfState = 0;
    TSComparisonAccessoryPanel *shelf = panelOf(m_mergeShelfViewController);
    if (!shelf)
        return;
    QPointer<TSComparisonViewController> weakSelf = this;
    shelf->setPanelHidden(true, animated, [weakSelf](bool) {
        if (weakSelf)
            weakSelf->setWindowKeyViewLoopNeedsRecalculation();
    });
}

void TSComparisonViewController::setPathBarHidden(bool hidden, bool animated)
{
    TSComparisonAccessoryPanel *pathBar = panelOf(m_pathBarViewController);
    if (!pathBar)
        return;
    // The state follows the end of the animation, not its start.
    QPointer<TSComparisonViewController> weakSelf = this;
    pathBar->setPanelHidden(hidden, animated, [weakSelf, hidden](bool finished) {
        if (!weakSelf)
            return;
        // Only a finished change is recorded, 0 for hiding and 1 for showing. Otherwise the old
        // value stays, and the next decision starts from it.
        if (finished)
            weakSelf->m_pathBarState = hidden ? 0 : 1;
        weakSelf->setWindowKeyViewLoopNeedsRecalculation();
    });
}

TSComparisonAccessoryDecision::Inputs TSComparisonViewController::accessoryInputs(bool initial) const
{
    const TSFileArrayController *files = fileArrayController();
    const TSDocumentViewController *view = documentViewController();
    // View controller, document and list can each be null here; the inputs then say no files, no
    // parent document and no path bar.
    const TSDocument *document = view ? view->document() : nullptr;
    TSComparisonAccessoryDecision::Inputs inputs;
    inputs.initial = initial;
    inputs.fileShelfBehavior = fileShelfBehavior();
    inputs.nonHistoryFileCount = countOfNonHistoryFiles(files);
    // Only the first selected file is asked for its origin, so with nothing selected the debugger
    // flag is false.
    const auto selected = files ? files->selectedFiles() : TSFileArrayController::FileList();
    const auto firstResource = selected.isEmpty() ? nullptr : selected.first()->resource();
    inputs.firstSelectedFileIsFromDebugger = firstResource && firstResource->origin() == DebuggerOrigin;
    inputs.hasParentDocument = document && document->hasParentDocument();
    inputs.readerMode = readerMode();
    inputs.fileShelfState = m_fileShelfState;
    inputs.hasMergeShelf = hasMergeShelf();
    inputs.didBecomeReady = didBecomeReady();
    // This says that there are files for a bar to name, not that a bar controller exists.
    inputs.hasPathBar = files && !files->arrangedObjects().isEmpty();
    inputs.pathBarState = m_pathBarState;
    return inputs;
}

// A merge's bar has a column for the merged file; a comparison without a
// file shelf has nothing to swap with.
void TSComparisonViewController::makePathBarViewController()
{
    const TSDocumentViewController *owner = documentViewController();
    const TSDocument *document = owner ? owner->document() : nullptr;
    QKViewController *controller = TSComparisonPathBar::makeForHost(
        document && document->isMerge() ? TSComparisonPathBar::MergeLayout : TSComparisonPathBar::TwoFilesLayout,
        *this);
    Q_ASSERT_X(controller, "TSComparisonViewController::makePathBarViewController",
               "no maker of path bars was installed");
    if (!m_hasFileShelf)
        dynamic_cast<TSComparisonPathBar *>(controller)->setCanSwap(false);
    // The bar is already a child of this controller and has its file list, so it goes straight
    // into the slot. installPanel would add it as a child a second time.
    m_pathBarViewController = controller;
}

// A merge of a Git conflict has its shelf while its merge information names
// an operation; the shelf is made, or dropped, as that changes.
void TSComparisonViewController::updateMergeShelf()
{
    TSFileArrayController *files = fileArrayController();
    TSLGitMergeInformation *information = files ? files->mergeInformation() : nullptr;
    // This method is itself the slot of both signals. It makes both connections anew on each run,
    // because the list or its merge information may be another object by now, and cutting the old
    // ones first keeps them from piling up.
    disconnect(m_mergeInformationConnection);
    disconnect(m_mergeTypeConnection);
    if (files)
        m_mergeInformationConnection = connect(files, &TSFileArrayController::mergeInformationChanged, this,
                                               &TSComparisonViewController::updateMergeShelf, Qt::UniqueConnection);
    if (information)
        m_mergeTypeConnection = connect(information, &TSLGitMergeInformation::mergeTypeChanged, this,
                                        &TSComparisonViewController::updateMergeShelf, Qt::UniqueConnection);
    const TSDocumentViewController *owner = documentViewController();
    const TSDocument *document = owner ? owner->document() : nullptr;
    const bool wanted = document && document->isMerge() && information && information->mergeType() != 0;
    // What is wanted is compared with what is there, so a call that changes nothing neither makes
    // a second shelf nor starts the animation again.
    if (wanted && !m_mergeShelfViewController) {
        auto *shelf = new TSLMergeShelfViewController(this);
        shelf->setFileArrayController(files);
        // A new shelf has missed the earlier changes of the count, so it is given the current one.
        // A scope that has no count yet is shown as 0.
        shelf->setNumberOfUnresolvedConflicts(numberOfUnresolvedConflicts().value_or(0));
        setMergeShelfViewController(shelf);
        // Closing it without animation gives the animated showing a start. The shelf must be
        // installed by then, because showMergeShelfWithAnimation finds it through
        // m_mergeShelfViewController.
        shelf->setHidden(true, false, nullptr);
        showMergeShelfWithAnimation(true);
    } else if (!wanted && m_mergeShelfViewController) {
        // Held in a local, since setting the slot to null below would lose the only pointer used
        // here to delete the shelf.
        QKViewController *shelf = m_mergeShelfViewController;
        m_mergeShelfState = 0;
        setMergeShelfViewController(nullptr);
        if (shelf->isViewLoaded())
            shelf->view()->setParent(nullptr);
        // The deletion waits for the event loop, so shelf code still on the call stack when this
        // slot runs is not pulled away.
        shelf->deleteLater();
    }
}

void TSComparisonViewController::updateAccessoryViewStatesWithInitial(bool initial)
{
    // The merge shelf is settled first, because accessoryInputs asks hasMergeShelf() for the
    // decision.
    updateMergeShelf();
    if (auto *pathBar = dynamic_cast<TSComparisonPathBar *>(m_pathBarViewController.data()))
        pathBar->setFileArrayController(fileArrayController());
    using Change = TSComparisonAccessoryDecision::Change;
    // The inputs are gathered once, before any panel moves, so one change can't influence the
    // next. A panel with neither Show nor Hide is left alone. For the merge shelf only Show is
    // acted on; it is hidden by toggleFiles and readerModeDidChange, and removed by
    // updateMergeShelf.
    const TSComparisonAccessoryDecision decision = TSComparisonAccessoryDecision::decide(accessoryInputs(initial));
    if (decision.fileShelf == Change::Show)
        showFileShelfWithAnimation(false);
    else if (decision.fileShelf == Change::Hide)
        hideFileShelfWithAnimation(false);
    if (decision.mergeShelf == Change::Show)
        showMergeShelfWithAnimation(false);
    if (decision.pathBar == Change::Show)
        setPathBarHidden(false, false);
    else if (decision.pathBar == Change::Hide)
        setPathBarHidden(true, false);

    const TSDocument *document = documentViewController() ? documentViewController()->document() : nullptr;
    const std::shared_ptr<TSDocumentCreationContext> context = document ? document->creationContext() : nullptr;
    const bool autoShowsPixelInspector
        = PLUserDefaults::standardUserDefaults().boolForKey(TSImageScopeAutoShowPixelInspectorKey);
    // The history opens by itself only on an initial update, when shouldShowFileHistory or the
    // creation context asks for it. If it then can't be enabled, the pixel inspector gets its
    // turn, provided its default is on.
    if (initial && canShowFileHistory() && (shouldShowFileHistory() || (context && context->forceOpenHistory))) {
        if (!m_fileHistoryViewController)
            makeAndInstallHistoryViewControllerWithRefName(context ? context->historyReferenceName : QString());
        if (shouldEnableFileHistory())
            showHistoryForFirstFile();
        else if (autoShowsPixelInspector)
            autoShowPixelInspectorIfNeeded();
    } else {
        const TSFileArrayController *files = fileArrayController();
        const std::shared_ptr<TSFile> historyFile
            = m_fileHistoryViewController ? m_fileHistoryViewController->file() : nullptr;
        // With files A and B arranged and the history showing C, this is false and an open history
        // is closed. A history without a file counts as not present too.
        const bool present = files && historyFile && files->arrangedObjects().contains(historyFile);
        if (m_fileHistoryViewController && fileHistoryState() == 1 && (!canShowFileHistory() || !present))
            hideFileHistoryWithAnimation(true);
        if (initial && autoShowsPixelInspector)
            autoShowPixelInspectorIfNeeded();
    }
    updatePixelInspectorForNewScope(true);
}

void TSComparisonViewController::readerModeDidChange()
{
    const bool on = readerMode();
    // If the file shelf is closed with animation, the path bar changes without one, so the two
    // don't move at the same time.
    bool animatePathBar = true;
    if (m_fileShelfViewController && on && m_fileShelfState == 1) {
        hideFileShelfWithAnimation(true);
        animatePathBar = false;
    }
    const TSFileArrayController *files = fileArrayController();
    const bool hasPathBar = files && !files->arrangedObjects().isEmpty();
    // True exactly when the bar has to change: reader mode on with the bar shown (true == true)
    // hides it, and reader mode off with the bar hidden (false == false) shows it. Mode on with
    // state 0 is already right and is skipped.
    if (hasPathBar && (m_pathBarState == 1) == on)
        setPathBarHidden(on, animatePathBar);
    if (hasMergeShelf() && m_mergeShelfState == 1)
        hideMergeShelfWithAnimation(true);
    if (canShowFileHistory() && fileHistoryState() == 1)
        hideFileHistoryWithAnimation(true);
}

void TSComparisonViewController::addObserverForScopeViewControllerDataControllerUnresolvedConflictCount()
{
    // An earlier observation goes first, so that repeated calls for the same or a new scope leave
    // a single connection.
    removeObserverForScopeViewControllerDataControllerUnresolvedConflictCount();
    QObject *counter = unresolvedConflictCounter(scopeViewController());
    if (!counter)
        return;
    const QMetaProperty property
        = counter->metaObject()->property(counter->metaObject()->indexOfProperty("unresolvedConflictCount"));
    if (!property.hasNotifySignal())
        return;
    // The signal is known only at run time, so this needs the form of connect that takes
    // meta-methods. The slot is looked up by its text: renaming updateNumberOfUnresolvedConflicts,
    // or no longer declaring it a slot, would break this without a compile error.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("updateNumberOfUnresolvedConflicts()"));
    // Counts that change on another thread are queued to this one by the connection.
    m_unresolvedConflictCountConnection = connect(counter, property.notifySignal(), this, slot);
    m_observedDataController = counter;
    // The scope may have counted before it was observed (an image merge opens with its conflict).
    updateNumberOfUnresolvedConflicts();
}

void TSComparisonViewController::removeObserverForScopeViewControllerDataControllerUnresolvedConflictCount()
{
    // Disconnecting a connection that was never made, or is already cut, does nothing, so this may
    // run any number of times.
    disconnect(m_unresolvedConflictCountConnection);
    m_observedDataController = nullptr;
}

std::optional<quint64> TSComparisonViewController::numberOfUnresolvedConflicts() const
{
    const QObject *counter = unresolvedConflictCounter(scopeViewController());
    // There are three answers: 0 when the scope counts no conflicts at all, the number when it has
    // one, and no value while the count is not known. The last lets a caller tell a finished merge
    // from one still being made.
    if (!counter)
        return 0;
    // A scope still making its merge answers no count.
    const QVariant count = counter->property("unresolvedConflictCount");
    return count.isValid() ? std::optional(count.toULongLong()) : std::nullopt;
}

void TSComparisonViewController::updateNumberOfUnresolvedConflicts()
{
    // The lines below touch panels, which belong to this object's thread, so a call from another
    // thread is queued to it. The count is read only when the queued call runs, so a late call
    // still passes on the current number.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &TSComparisonViewController::updateNumberOfUnresolvedConflicts,
                                  Qt::QueuedConnection);
        return;
    }
    const std::optional<quint64> count = numberOfUnresolvedConflicts();
    // Shelf and path bar take a plain number, so an unknown count is 0 for them. The document view
    // controller gets the optional itself.
    if (TSComparisonAccessoryPanel *shelf = panelOf(m_mergeShelfViewController))
        shelf->setNumberOfUnresolvedConflicts(count.value_or(0));
    if (TSComparisonAccessoryPanel *pathBar = panelOf(m_pathBarViewController))
        pathBar->setNumberOfUnresolvedConflicts(count.value_or(0));
    if (TSDocumentViewController *content = documentViewController())
        content->setNumberOfUnresolvedConflicts(count);
}

void TSComparisonViewController::swapAB(QObject *)
{
    // Whether a swap is possible is not asked here but in validateUserInterfaceItem, which enables
    // the command. The same goes for the next and previous pair.
    if (TSFileArrayController *files = fileArrayController())
        files->swapAB();
}

void TSComparisonViewController::selectABNext(QObject *)
{
    if (TSFileArrayController *files = fileArrayController())
        files->setNextAB();
}

void TSComparisonViewController::selectABPrevious(QObject *)
{
    if (TSFileArrayController *files = fileArrayController())
        files->setPreviousAB();
}

void TSComparisonViewController::toggleFiles(QObject *)
{
    // The file shelf comes before the merge shelf, and with neither the command beeps. The
    // validators below test in the same order, so the title and the check mark speak of the shelf
    // this command moves.
    if (m_fileShelfViewController) {
        if (m_fileShelfState == 1)
            hideFileShelfWithAnimation(true);
        else
            showFileShelfWithAnimation(true);
        return;
    }
    if (hasMergeShelf()) {
        if (m_mergeShelfState == 1)
            hideMergeShelfWithAnimation(true);
        else
            showMergeShelfWithAnimation(true);
        return;
    }
    QApplication::beep();
}

bool TSComparisonViewController::validateUserInterfaceItem(QAction *item)
{
    // The return value tells whether the host knows the item, and enabled holds its answer. Only
    // items it doesn't know go on to the checks below.
    if (bool enabled = false; validateHostMenuItem(item, &enabled))
        return enabled;
    const QByteArray action = menuActionOf(item);
    const bool pairAction = action == "swapAB" || action == "selectABNext" || action == "selectABPrevious";
    if (!pairAction)
        return true;
    const TSFileArrayController *files = fileArrayController();
    // A merge or a changeset refuses the pair commands before its list is asked.
    if (isMergeDocument() || isChangesetDocument() || !files)
        return false;
    if (action == "swapAB")
        return files->canSwapAB();
    return action == "selectABNext" ? files->canSetNextAB() : files->canSetPreviousAB();
}

bool TSComparisonViewController::validateMenuItem(QAction *item)
{
    if (bool enabled = false; validateHostMenuItem(item, &enabled))
        return enabled;
    const QByteArray action = menuActionOf(item);
    if (action == "toggleFiles") {
        if (m_fileShelfViewController) {
            // The title names what the command will do next, so state 1, shown, reads as hide.
            item->setText(m_fileShelfState == 1 ? HideFileShelfTitle : ShowFileShelfTitle);
            return scopeViewController() && !isMergeDocument();
        }
        if (hasMergeShelf()) {
            item->setText(m_mergeShelfState == 1 ? HideContextShelfTitle : ShowContextShelfTitle);
            return scopeViewController() && isMergeDocument();
        }
        // A merge without a shelf still gets the context shelf's title, though the item is
        // disabled.
        if (isMergeDocument())
            item->setText(ShowContextShelfTitle);
        return false;
    }
    if (action == "swapAB" || action == "selectABNext" || action == "selectABPrevious")
        return validateUserInterfaceItem(item);
    if (action == "toggleFileHistory" || historyActions().contains(action))
        return validateHistoryMenuItem(item, action);
    if (action == "togglePixelInspector")
        return validatePixelInspectorMenuItem(item);
    return true;
}

bool TSComparisonViewController::validateToolbarItem(QAction *item)
{
    const QString identifier = item->objectName();
    const auto tint = [item](int state) {
        // Only a checkable action can show as checked, so that is set first. State 1 gives a
        // checked button.
        item->setCheckable(true);
        item->setChecked(state == 1);
    };
    if (identifier == TSChangesetToggleSidebarItemIdentifier)
        return isChangesetDocument();
    if (identifier == TSToolbarFileHistoryItemIdentifier) {
        tint(fileHistoryState());
        return shouldEnableFileHistory();
    }
    if (identifier == TSToolbarPixelInspectorItemIdentifier) {
        tint(pixelInspectorState());
        return shouldEnablePixelInspector();
    }
    if (identifier == TSToolbarFileShelfItemIdentifier) {
        // One toolbar item serves both shelves, so its label, tip and check mark are written again
        // at each validation to match the shelf in use.
        if (m_fileShelfViewController) {
            item->setText(FileShelfLabel);
            item->setToolTip(FileShelfToolTip);
            tint(m_fileShelfState);
            return true;
        }
        if (hasMergeShelf()) {
            item->setText(MergeShelfLabel);
            item->setToolTip(MergeShelfToolTip);
            tint(m_mergeShelfState);
            return true;
        }
        return false;
    }
    return true;
}

void TSComparisonViewController::placeInspectorSidebar(QWidget *sidebar)
{
    // A sidebar that is already in place is not set again, and before the view is loaded there is
    // no container to put it in.
    if (m_containerView && m_containerView->inspectorView() != sidebar)
        m_containerView->setInspectorView(sidebar);
}

void TSComparisonViewController::removeInspectorSidebar(QWidget *sidebar)
{
    // Only the sidebar passed in is taken out; if the container holds another one by now, that one
    // stays.
    if (m_containerView && m_containerView->inspectorView() == sidebar)
        m_containerView->setInspectorView(nullptr);
}
