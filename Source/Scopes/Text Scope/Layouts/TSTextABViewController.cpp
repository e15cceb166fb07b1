#include "TSTextABViewController.h"

#include "TSTextFilterManager.h"

#include "TSChangeStepperToolbarItem.h"
#include "TSTextToolbarChangeStepperViewController.h"
#include "TSToolbarSegmentedControl.h"

#include "TS3UpSyntaxColours.h"
#include "TSCombinedTextRepOfController.h"
#include "TSScopeViewController.h"
#include "VLComparisonIndex.h"

#include "TSArrayController.h"
#include "TSObjectController.h"
#include "TSTextABContainerView.h"
#include "TSTextABOverlayViewController.h"
#include "TSTextEditController.h"
#include "TSTextLayoutMarkerController.h"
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
#include <QGuiApplication>

#include <algorithm>

TSTextABViewController::TSTextABViewController(QObject *parent, TSLOverlayTimerFactory overlayTimerFactory)
    : TSViewController(parent)
    , m_overlayTimerFactory(std::move(overlayTimerFactory))
{
    connect(TSTextFilterManager::sharedTextFilterManager(), &TSTextFilterManager::textFilterCustomFilterDidChange, this,
            [this](const TSTextFilterPtr &filter, const TSTextFilterPtr &oldFilter) {
                m_fileProcessing->customFilterDidChange(filter, oldFilter);
            });
}

TSTextABViewController::~TSTextABViewController()
{
    // The strip holds the controls until its next reload hands them back; they go after that.
    for (QWidget *control : {static_cast<QWidget *>(m_viewOptionsControl.data()),
                             static_cast<QWidget *>(m_fileProcessing->ignoreWhitespaceControl()),
                             static_cast<QWidget *>(m_fileProcessing->representationsControl()),
                             static_cast<QWidget *>(m_changeStepperToolbarItem.data())}) {
        if (control)
            control->deleteLater();
    }
}

TSTextABContainerView *TSTextABViewController::containerView()
{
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
    view()->installEventFilter(this);
    m_folding->followContextLinesSetting();
}

bool TSTextABViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize && m_overlayViewController) {
        QWidget *overlay = m_overlayViewController->view();
        overlay->setGeometry(view()->rect());
        overlay->raise();
    }
    return TSViewController::eventFilter(watched, event);
}

TSObjectController *
TSTextABViewController::plainTextRepControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    return comparisonIndex == QStringLiteral("A") ? plainTextRepControllerA()
        : comparisonIndex == QStringLiteral("B")  ? plainTextRepControllerB()
                                                  : nullptr;
}

TSTextEditController *TSTextABViewController::editController() const
{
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
    m_changeSelectionController = controller;
    if (m_changeStepperViewController)
        m_changeStepperViewController->setChangeSelectionController(controller);
}

void TSTextABViewController::setThemeController(TSObjectController *controller)
{
    if (controller == m_themeController)
        return;
    disconnect(m_themeConnection);
    m_themeController = controller;
    if (!controller)
        return;
    m_themeConnection = connect(controller, &TSObjectController::contentChanged, this, [this] { themeDidChange(); });
    themeDidChange();
}

void TSTextABViewController::setFontController(TSObjectController *controller)
{
    m_fontController = controller;
}

void TSTextABViewController::showProcessingOverlayWithMaximumDuration(double seconds)
{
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

TSTextLayoutMarkerPair::Pointer TSTextABViewController::selectedChangePair() const
{
    TSArrayController *changes = changeSelectionController();
    if (!changes)
        return nullptr;
    const qsizetype index = changes->selectionIndex();
    if (index < 0 || index >= changes->arrangedObjects().size())
        return nullptr;
    return changes->arrangedObjects().at(index).value<TSTextLayoutMarkerPair::Pointer>();
}

void TSTextABViewController::sizePanesToFitThroughChange(const TSTextLayoutMarkerPair &pair)
{
    for (TSTextViewController *pane : textViewControllers()) {
        VLTextView *text = pane->textView();
        if (!text)
            continue;
        const VLRange range = pair.rangeForComparisonIndex(pane->comparisonIndex(), pane->layoutMarkerRangeSelector());
        if (range.location == VLNotFound || range.location > text->textStorage()->length())
            continue;
        VLLayoutManager *layoutManager = text->layoutManager();
        const QSizeF visible = text->visibleRect().size();
        const double changeTop = layoutManager->lineFragmentRectForCharacterIndex(range.location).top();
        // From a screenful above the change, not from the text's top: a
        // change near the end of a text of millions of lines would lay out
        // every line before it. The lines above keep their estimated heights.
        const double top = std::max(0.0, changeTop - visible.height());
        layoutManager->ensureLayoutForRect(QRectF(0, top, visible.width(), changeTop - top + 2 * visible.height()));
        text->sizeToFit();
    }
}

void TSTextABViewController::scrollToChangeSelection()
{
    if (const TSTextLayoutMarkerPair::Pointer pair = selectedChangePair())
        scrollToChangeSelection(pair, false);
}

void TSTextABViewController::themeDidChange()
{
    if (!m_themeController)
        return;
    const QVariant content = m_themeController->content();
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
    stopObservingLayoutMarkerSelectionChange();
    TSArrayController *changes = changeSelectionController();
    if (!changes)
        return;
    // A selection the mouse made (in a gutter, or by scrolling) is shown where it is, not scrolled to.
    m_changeSelectionConnections.append(connect(changes, &TSArrayController::selectionIndexesChanged, this, [this] {
        const std::shared_ptr<VLKVOContext> context = VLKVOContext::currentContext();
        changeSelectionControllerSelectionDidChange(context
                                                    && context->value(QStringLiteral("selectionChangeType"))
                                                        == QStringLiteral("mouseEventInLineNumbersView"));
    }));
    m_changeSelectionConnections.append(
        connect(changes, &TSArrayController::selectionDidChange, this,
                &TSTextABViewController::changeSelectionControllerSelectionDidChangeNotification));
}

void TSTextABViewController::stopObservingLayoutMarkerSelectionChange()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_changeSelectionConnections))
        disconnect(connection);
    m_changeSelectionConnections.clear();
}

void TSTextABViewController::hideTextViewControllers()
{
    for (TSTextViewController *controller : textViewControllers())
        controller->view()->hide();
}

void TSTextABViewController::hidePlaceholderViewControllers()
{
    for (QKViewController *controller : placeholderViewControllers())
        controller->view()->hide();
}

void TSTextABViewController::setNeedsDeepDisplay()
{
    for (TSTextViewController *controller : textViewControllers()) {
        if (controller->textView())
            controller->textView()->update();
        if (VLLineNumbersView *gutter = controller->lineNumbersView())
            gutter->update();
    }
}

void TSTextABViewController::simultaneouslyEdit(const EditStep &edit, const EditStep &beforeEditing,
                                                const EditStep &afterEditing, const std::function<void()> &completion)
{
    const QList<TSTextViewController *> controllers = textViewControllers();
    const auto eachController = [&controllers](const EditStep &step) {
        for (int index = 0; index < controllers.size(); ++index)
            step(controllers[index], index, index + 1 < controllers.size());
    };
    if (beforeEditing)
        eachController(beforeEditing);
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

void TSTextABViewController::changeSelectionControllerSelectionDidChange(bool madeInLineNumbersView)
{
    const TSTextLayoutMarkerPair::Pointer pair = selectedChangePair();
    if (!pair)
        return;
    TSArrayController *changes = changeSelectionController();
    const bool didLoop = changes->didLoopSelection();
    updateDisplayForLayoutMarkerPair(changes->previousSelection().value<TSTextLayoutMarkerPair::Pointer>());
    updateDisplayForLayoutMarkerPair(pair);
    if (!madeInLineNumbersView)
        scrollToChangeSelection(pair, didLoop);
}

void TSTextABViewController::changeSelectionControllerSelectionDidChangeNotification(qsizetype previousIndex,
                                                                                     qsizetype currentIndex)
{
    TSArrayController *changes = changeSelectionController();
    if (!changes)
        return;
    const qsizetype count = changes->arrangedObjects().size();
    if (count != 1) {
        if (previousIndex == 0 && currentIndex == 0)
            showOverlayOfType(2);
        else if (previousIndex == count - 1 && currentIndex == count - 1)
            showOverlayOfType(4);
        return;
    }
    if (previousIndex == currentIndex)
        scrollToChangeSelection(changes->arrangedObjects().at(0).value<TSTextLayoutMarkerPair::Pointer>(),
                                changes->didLoopSelection());
}

bool TSTextABViewController::neededToScheduleScrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair,
                                                                     bool didLoop)
{
    const QList<TSTextViewController *> controllers = textViewControllers();
    if (controllers.isEmpty() || controllers.first()->isLayoutEnabled())
        return false;
    QPointer<TSTextABViewController> weakSelf(this);
    m_performOnEndLiveResizeBlock = [weakSelf, pair, didLoop] {
        if (weakSelf)
            weakSelf->scrollToChangeSelection(pair, didLoop);
    };
    return true;
}

void TSTextABViewController::showOverlayOfType(int type)
{
    emit interactionOverlayRequested(type);
}

void TSTextABViewController::viewWillStartLiveResize(TSLiveResizeView *)
{
    m_performOnEndLiveResizeBlock = nullptr;
}

void TSTextABViewController::viewDidEndLiveResize(TSLiveResizeView *)
{
    const std::function<void()> deferred = std::move(m_performOnEndLiveResizeBlock);
    m_performOnEndLiveResizeBlock = nullptr;
    if (deferred)
        deferred();
}

void TSTextABViewController::removeObservations()
{
    setTextSearchController(nullptr);
    stopObservingLayoutMarkerSelectionChange();
    setThemeController(nullptr);
    setFontController(nullptr);
    if (m_changeStepperViewController)
        m_changeStepperViewController->removeObservations();
    if (isViewLoaded())
        containerView()->setDelegate(nullptr);
    TSViewController::removeObservations();
}

QString TSTextABViewController::preferredContentTypeOfScope() const
{
    const auto *scope = dynamic_cast<const TSScopeViewController *>(parent());
    return scope ? scope->preferredContentType() : QString();
}

std::shared_ptr<TSLSyntaxHighlightingInformation>
TSTextABViewController::highlightingOfSide(const QString &comparisonIndex) const
{
    return TS3UpSyntaxColours::highlightingOfRep(
        TS3UpSyntaxColours::repOfController(plainTextRepControllerWithComparisonIndex(comparisonIndex)).get(),
        preferredContentTypeOfScope());
}

void TSTextABViewController::colourMergeAndFollowItsHighlighting()
{
    const auto combined = TSCombinedTextRepOfController(m_plainTextRepControllerMerged);
    TS3UpSyntaxColours::observeHighlighting({TS3UpSyntaxColours::repOfController(m_plainTextRepControllerA).get(),
                                             TS3UpSyntaxColours::repOfController(m_plainTextRepControllerB).get(),
                                             combined.get()},
                                            this, &TSTextABViewController::mergeHighlightingDidBecomeAvailable);
    applyHighlightingIfPossible();
    mergeHighlightingDidBecomeAvailable(combined.get());
}

void TSTextABViewController::mergeHighlightingDidBecomeAvailable(TSTextRep *rep)
{
    const auto combined = TSCombinedTextRepOfController(m_plainTextRepControllerMerged);
    if (!combined || rep != combined.get()) {
        applyHighlightingIfPossible();
        return;
    }
    if (TSTextViewController *merged = textViewControllerWithComparisonIndex(VLComparisonIndexMergedKey))
        TS3UpSyntaxColours::colourMergedPane(*merged, m_plainTextRepControllerMerged, preferredContentTypeOfScope());
}

void TSTextABViewController::scrollToFirstConflict()
{
    TSArrayController *changes = changeSelectionController();
    if (!changes)
        return;
    const QVariantList &pairs = changes->arrangedObjects();
    for (qsizetype index = 0; index < pairs.size(); ++index) {
        const auto pair = pairs.at(index).value<TSTextLayoutMarkerPair::Pointer>();
        if (pair && pair->wasConflicted()) {
            changes->setSelectionIndex(index);
            scrollToChangeSelection(pair, false);
            return;
        }
    }
    scrollToChangeSelection();
}

void TSTextABViewController::toggleFoldedAction(QObject *)
{
    m_folding->toggleFolded(QGuiApplication::keyboardModifiers());
}

void TSTextABViewController::updateFoldingWithAnchorLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &anchor)
{
    m_folding->refold(anchor);
}
