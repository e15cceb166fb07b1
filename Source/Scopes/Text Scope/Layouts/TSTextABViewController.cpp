/*
 * Provides what the text layouts share: a container view with an overlay on top, access to the
 * scope's controllers, handing the theme to the panes, grouped edits and jumps to conflicts and
 * lines. Search, change selection, view options, folding and file processing are delegated to
 * helper objects. Methods that depend on the actual panes end in subclassShouldImplementSelector,
 * so a concrete layout has to override them before shared code such as themeDidChange or
 * simultaneouslyEdit can work. loadView makes the container, viewDidLoad adds the overlay and
 * watches for resizes, and removeObservations cuts the links at the end.
 */
#include "TSTextABViewController.h"

#include "TSTextFilterManager.h"

#include "TSDocument.h"
#include "TSTextLayoutViewOptions.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextToolbarChangeStepperViewController.h"

#include "VLComparisonIndex.h"

#include "TSArrayController.h"
#include "TSObjectController.h"
#include "TSTextABContainerView.h"
#include "TSTextABOverlayViewController.h"
#include "TSTextEditController.h"
#include "TSTextLayoutChangeSelection.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutSearch.h"
#include "TSTextPaneScrolling.h"
#include "TSTextScopeScrollStateDescriptor.h"
#include "TSTextScopeTheme.h"
#include "TSTextViewController.h"
#include "VLKVOContext.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLObjectAdditions.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QEvent>

#include <algorithm>

// The helpers receive *this while the object is still being built. Their constructors should do no
// more than keep the reference: a virtual call from there would reach this class's version, not
// the layout's, and many of those are mere stubs.
TSTextABViewController::TSTextABViewController(QObject *parent, TSLOverlayTimerFactory overlayTimerFactory)
    : TSViewController(parent)
    , m_overlayTimerFactory(std::move(overlayTimerFactory))
    , m_search(std::make_unique<TSTextLayoutSearch>(*this))
    , m_changeSelection(std::make_unique<TSTextLayoutChangeSelection>(*this))
    , m_viewOptions(std::make_unique<TSTextLayoutViewOptions>(*this))
{
    // Passing this as the context ends the connection together with the object, so the lambda
    // cannot run on a destroyed layout.
    connect(TSTextFilterManager::sharedTextFilterManager(), &TSTextFilterManager::textFilterCustomFilterDidChange, this,
            [this](const TSTextFilterPtr &filter, const TSTextFilterPtr &oldFilter) {
                m_fileProcessing->customFilterDidChange(filter, oldFilter);
            });
}

TSTextABViewController::~TSTextABViewController() = default;

TSTextScopeDataControllerHost *TSTextABViewController::scopeDataHost() const
{
    // The host is found through the QObject parent. The result is null when there is no parent or
    // the parent is not a host, so callers have to check it.
    return dynamic_cast<TSTextScopeDataControllerHost *>(parent());
}

bool TSTextABViewController::isMergeDocument() const
{
    const TSTextScopeDataControllerHost *host = scopeDataHost();
    const TSDocument *document = host ? host->document() : nullptr;
    return document && document->isMerge();
}

bool TSTextABViewController::validateMenuItem(QAction *item)
{
    return m_viewOptions->validateUserInterfaceItem(item);
}

void TSTextABViewController::updateToolbarDisplayAsResultOfMergeChoiceChange()
{
    if (TSTextToolbarChangeStepperViewController *stepper = m_viewOptions->changeStepperViewController())
        stepper->refreshSelectionSummaryText();
}

TSTextABContainerView *TSTextABViewController::containerView()
{
    // Relies on loadView having set a TSTextABContainerView. Asking for the view also loads it,
    // which is why removeObservations checks isViewLoaded before it calls this.
    return static_cast<TSTextABContainerView *>(view());
}

void TSTextABViewController::loadView()
{
    auto *container = new TSTextABContainerView;
    container->setDelegate(this);
    setView(container);
}

void TSTextABViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    m_overlayViewController = new TSTextABOverlayViewController(this, m_overlayTimerFactory);
    addChildViewController(m_overlayViewController);
    QWidget *overlay = m_overlayViewController->view();
    overlay->setParent(view());
    // Pinned to the container's edges, above the panes the subclasses add later.
    overlay->setGeometry(view()->rect());
    // The overlay is not in a Qt layout and would keep its first size; the filter lets eventFilter
    // refit it when the container is resized.
    view()->installEventFilter(this);
    m_folding->followContextLinesSetting();
}

bool TSTextABViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize && m_overlayViewController) {
        QWidget *overlay = m_overlayViewController->view();
        overlay->setGeometry(view()->rect());
        // Raised again because panes that a subclass added after the overlay would otherwise lie
        // above it.
        overlay->raise();
    }
    return TSViewController::eventFilter(watched, event);
}

TSObjectController *
TSTextABViewController::plainTextRepControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    // Answers for the two sides; other indexes, the merged one included, give null.
    return comparisonIndex == QStringLiteral("A") ? plainTextRepControllerA()
        : comparisonIndex == QStringLiteral("B")  ? plainTextRepControllerB()
                                                  : nullptr;
}

TSTextEditController *TSTextABViewController::editController() const
{
    // The cast here and in the two getters below holds as long as the members are written through
    // their setters, which accept just the matching type.
    return static_cast<TSTextEditController *>(m_editController.data());
}

TSTextLayoutMarkerController *TSTextABViewController::layoutMarkerController() const
{
    return static_cast<TSTextLayoutMarkerController *>(m_layoutMarkerController.data());
}

TSArrayController *TSTextABViewController::changeSelectionController() const
{
    return static_cast<TSArrayController *>(m_changeSelectionController.data());
}

void TSTextABViewController::setPlainTextRepController(const QString &comparisonIndex, TSObjectController *controller)
{
    // An index other than A or B is ignored without notice.
    if (comparisonIndex == QStringLiteral("A"))
        m_plainTextRepControllerA = controller;
    else if (comparisonIndex == QStringLiteral("B"))
        m_plainTextRepControllerB = controller;
}

void TSTextABViewController::setTextDifferenceRepController(TSObjectController *controller)
{
    m_textDifferenceRepController = controller;
}

void TSTextABViewController::setEditController(TSTextEditController *controller)
{
    m_editController = controller;
}

void TSTextABViewController::setLayoutMarkerController(TSTextLayoutMarkerController *controller)
{
    m_layoutMarkerController = controller;
}

void TSTextABViewController::setChangeSelectionController(TSArrayController *controller)
{
    // The toolbar's stepper is given the same controller, null included, so that it does not go on
    // stepping through the old list of changes.
    m_changeSelectionController = controller;
    if (TSTextToolbarChangeStepperViewController *stepper = m_viewOptions->changeStepperViewController())
        stepper->setChangeSelectionController(controller);
}

void TSTextABViewController::setThemeController(TSObjectController *controller)
{
    // The same controller again changes nothing: the theme is not applied a second time and no
    // second connection is made.
    if (controller == m_themeController)
        return;
    // Without this the former controller could still trigger theme changes. Disconnecting a
    // connection that was never made does no harm.
    disconnect(m_themeConnection);
    m_themeController = controller;
    if (!controller)
        return;
    m_themeConnection = connect(controller, &TSObjectController::contentChanged, this, [this] { themeDidChange(); });
    // contentChanged reports later changes, so the content the controller already has must be
    // applied now. With a null controller the panes keep the theme they have.
    themeDidChange();
}

void TSTextABViewController::setFontController(TSObjectController *controller)
{
    m_fontController = controller;
}

void TSTextABViewController::showProcessingOverlayWithMaximumDuration(double seconds)
{
    // Forces the view to load, because viewDidLoad makes the overlay controller used on the next
    // line.
    view();
    m_overlayViewController->showInlineProgressIndicatorWithMaximumDuration(seconds);
}

void TSTextABViewController::hideProcessingOverlay()
{
    view();
    m_overlayViewController->hideInlineProgressIndicator();
}

std::unique_ptr<TSTextScopeScrollStateDescriptor> TSTextABViewController::currentScrollState() const
{
    return nullptr;
}

QList<TSTextViewController *> TSTextABViewController::textViewControllers() const
{
    // Names the concrete layout, since typeid of a polymorphic object gives its dynamic type. The
    // stubs with a return type have no return statement and so rely on this call not returning.
    subclassShouldImplementSelector(typeid(*this), "textViewControllers");
}

TSTextViewController *TSTextABViewController::textViewControllerWithComparisonIndex(const QString &) const
{
    subclassShouldImplementSelector(typeid(*this), "textViewControllerWithComparisonIndex:");
}

VLTextView *TSTextABViewController::textViewWithComparisonIndex(const QString &) const
{
    subclassShouldImplementSelector(typeid(*this), "textViewWithComparisonIndex:");
}

QList<QKViewController *> TSTextABViewController::placeholderViewControllers() const
{
    subclassShouldImplementSelector(typeid(*this), "placeholderViewControllers");
}

void TSTextABViewController::updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &)
{
    subclassShouldImplementSelector(typeid(*this), "updateDisplayForLayoutMarkerPair:");
}

bool TSTextABViewController::syncScrollEnabled() const
{
    subclassShouldImplementSelector(typeid(*this), "syncScrollEnabled");
}

void TSTextABViewController::setSyncScrollEnabled(bool)
{
    subclassShouldImplementSelector(typeid(*this), "setSyncScrollEnabled:");
}

bool TSTextABViewController::automaticChangeSelectionEnabled() const
{
    subclassShouldImplementSelector(typeid(*this), "automaticChangeSelectionEnabled");
}

void TSTextABViewController::setAutomaticChangeSelectionEnabled(bool)
{
    subclassShouldImplementSelector(typeid(*this), "setAutomaticChangeSelectionEnabled:");
}

void TSTextABViewController::scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &, bool)
{
    subclassShouldImplementSelector(typeid(*this), "scrollToChangeSelection:didLoop:");
}

void TSTextABViewController::scrollToChangeSelection()
{
    // Does nothing without a selected change. The false says that the selection did not wrap
    // round.
    if (const TSTextLayoutMarkerPair::Pointer pair = m_changeSelection->selectedChangePair())
        scrollToChangeSelection(pair, false);
}

void TSTextABViewController::themeDidChange()
{
    if (!m_themeController)
        return;
    const QVariant content = m_themeController->content();
    // A QVariant tells a shared pointer to a const theme from one to a non-const theme, so both
    // types are tried. If neither gives a theme, the panes keep theirs.
    std::shared_ptr<const TSTextScopeTheme> theme = content.value<std::shared_ptr<const TSTextScopeTheme>>();
    if (!theme)
        theme = content.value<std::shared_ptr<TSTextScopeTheme>>();
    if (!theme)
        return;
    for (TSTextViewController *controller : textViewControllers())
        controller->setTheme(theme);
}

void TSTextABViewController::resetScrollToZero()
{
    subclassShouldImplementSelector(typeid(*this), "resetScrollToZero");
}

void TSTextABViewController::presentViewsForDifferences()
{
    subclassShouldImplementSelector(typeid(*this), "presentViewsForDifferences");
}

void TSTextABViewController::presentDifferenceData()
{
    subclassShouldImplementSelector(typeid(*this), "presentDifferenceData");
}

void TSTextABViewController::startObservingLayoutMarkerSelectionChange()
{
    m_changeSelection->startObserving();
}

void TSTextABViewController::stopObservingLayoutMarkerSelectionChange()
{
    m_changeSelection->stopObserving();
}

void TSTextABViewController::hidePlaceholderViewControllers()
{
    for (QKViewController *controller : placeholderViewControllers())
        controller->view()->hide();
}

void TSTextABViewController::setNeedsDeepDisplay()
{
    for (TSTextViewController *controller : textViewControllers()) {
        // The text view and the gutter are updated separately. update() merely schedules a
        // repaint, so nothing is painted before this returns.
        if (controller->textView())
            controller->textView()->update();
        if (VLLineNumbersView *gutter = controller->lineNumbersView())
            gutter->update();
    }
}

void TSTextABViewController::simultaneouslyEdit(const EditStep &edit, const EditStep &beforeEditing,
                                                const EditStep &afterEditing, const std::function<void()> &completion)
{
    // The list is fetched once, so each pass sees the same panes in the same order.
    const QList<TSTextViewController *> controllers = textViewControllers();
    const auto eachController = [&controllers](const EditStep &step) {
        // The last argument tells a step whether more panes follow: with three panes it gets (0,
        // true), (1, true) and (2, false).
        for (int index = 0; index < controllers.size(); ++index)
            step(controllers[index], index, index + 1 < controllers.size());
    };
    if (beforeEditing)
        eachController(beforeEditing);
    // Every text storage is opened before the first edit and closed after the last one, so the
    // panes take their changes as one group. The edit step is called without a check and must not
    // be empty; the other steps may be.
    for (TSTextViewController *controller : controllers)
        controller->textStorage()->beginEditing();
    eachController(edit);
    for (TSTextViewController *controller : controllers)
        controller->textStorage()->endEditing();
    if (afterEditing)
        eachController(afterEditing);
    if (completion)
        completion();
}

void TSTextABViewController::showOverlayOfType(int type)
{
    emit interactionOverlayRequested(type);
}

void TSTextABViewController::performWhenLiveResizeEnds(std::function<void()> block)
{
    // Holds a single block: a second call before the resize ends replaces the first. Nothing runs
    // here; viewDidEndLiveResize runs it.
    m_performOnEndLiveResizeBlock = std::move(block);
}

void TSTextABViewController::viewWillStartLiveResize(TSLiveResizeView *)
{
    // Drops a block left from before, so that the end of this resize runs just what was scheduled
    // during it.
    m_performOnEndLiveResizeBlock = nullptr;
}

void TSTextABViewController::viewDidEndLiveResize(TSLiveResizeView *)
{
    // Taken out of the member before it runs, so a block that schedules another one does not have
    // it wiped afterwards. The member is then set to null explicitly because a moved-from
    // std::function has no specified content.
    const std::function<void()> deferred = std::move(m_performOnEndLiveResizeBlock);
    m_performOnEndLiveResizeBlock = nullptr;
    if (deferred)
        deferred();
}

void TSTextABViewController::removeObservations()
{
    m_search->setTextSearchController(nullptr);
    stopObservingLayoutMarkerSelectionChange();
    // Going through the setter also disconnects the theme connection, so no theme change reaches
    // the panes after this.
    setThemeController(nullptr);
    setFontController(nullptr);
    if (TSTextToolbarChangeStepperViewController *stepper = m_viewOptions->changeStepperViewController())
        stepper->removeObservations();
    if (isViewLoaded())
        containerView()->setDelegate(nullptr);
    TSViewController::removeObservations();
}

void TSTextABViewController::scrollToFirstConflict()
{
    TSArrayController *changes = changeSelectionController();
    if (!changes)
        return;
    const QVariantList &pairs = changes->arrangedObjects();
    for (qsizetype index = 0; index < pairs.size(); ++index) {
        const auto pair = pairs.at(index).value<TSTextLayoutMarkerPair::Pointer>();
        // Takes the first match in arranged order: for plain, conflict, conflict it selects index
        // 1.
        if (pair && pair->wasConflicted()) {
            changes->setSelectionIndex(index);
            // Scrolls directly instead of relying on the selection change, whose observation can
            // be stopped.
            scrollToChangeSelection(pair, false);
            return;
        }
    }
    // With no conflict in the list, the view goes to the change already selected, if there is one.
    scrollToChangeSelection();
}

void TSTextABViewController::updateFoldingWithAnchorLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &anchor)
{
    m_folding->refold(anchor);
}

void TSTextABViewController::jumpToLine(qulonglong lineNumber, TSLJumpToLineDestination destination)
{
    static const QString sides[] = {VLComparisonIndexAKey, VLComparisonIndexMergedKey, VLComparisonIndexBKey};
    // Checked before the value is used as an index: destinations 1, 2 and 3 stand for A, merged
    // and B, so 2 reads sides[1].
    if (destination < 1 || destination > 3)
        return;
    TSTextViewController *pane = textViewControllerWithComparisonIndex(sides[destination - 1]);
    // A layout without that pane, or a text view that is hidden itself or through a parent,
    // ignores the jump, so focus does not move to something the user cannot see.
    if (!pane || !pane->textView() || !pane->textView()->isVisible())
        return;
    pane->scrolling().scrollToLineNumber(lineNumber);
    pane->textView()->setFocus(Qt::OtherFocusReason);
}
