/*
 * Holds the text panes of a layout, one for each side in paneSides(), together with their
 * placeholders and the controller that scrolls them in step. viewDidLoad() creates all of these
 * and links the panes as siblings. Before that the pane list is empty and there is no scroll
 * controller, so setters that depend on them load the view first. Controllers set on the layout
 * are passed on to each pane, and for edits and layout markers to the scroll controller as well.
 * For each side either the text or its placeholder is presented.
 */
#include "TSTextPaneContainerViewController.h"

#include "TSAdditions.h"
#include "TSArrayController.h"
#include "TSTextABContainerView.h"
#include "TSTextLayoutController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextPaneScrolling.h"
#include "TSTextScopeDataControllerHost.h"
#include "TSTextScopeScrollStateDescriptor.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLScroller.h"
#include "VLTextView.h"

TSTextPaneContainerViewController::~TSTextPaneContainerViewController()
{
    // Panes refer to one another as siblings. The links are emptied first, so that no pane reaches
    // for one that has already gone while the layout is taken down.
    for (TSText2UpTextViewController *pane : m_panes) {
        if (pane)
            pane->setSiblingTextViewControllers({});
    }
}

TSText2UpTextViewController *
TSTextPaneContainerViewController::textViewControllerForSide(const QString &comparisonIndex) const
{
    // An index that names no side gives null, and so does a valid side that viewDidLoad() made no
    // pane for, such as the merged side in a layout with only A and B. Callers have to check.
    const std::optional<VLSide> side = VLSideOfComparisonIndex(comparisonIndex);
    return side ? m_panes[*side].data() : nullptr;
}

TSPlaceholderViewController *
TSTextPaneContainerViewController::placeholderViewControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    const std::optional<VLSide> side = VLSideOfComparisonIndex(comparisonIndex);
    return side ? m_placeholders[*side].data() : nullptr;
}

QList<TSTextViewController *> TSTextPaneContainerViewController::textViewControllers() const
{
    // The order is that of paneSides(), and panes that do not exist are left out, so before the
    // view loads the list is empty and loops over it do nothing.
    QList<TSTextViewController *> panes;
    for (VLSide side : paneSides()) {
        if (m_panes[side])
            panes.append(m_panes[side]);
    }
    return panes;
}

TSTextViewController *
TSTextPaneContainerViewController::textViewControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    return textViewControllerForSide(comparisonIndex);
}

VLTextView *TSTextPaneContainerViewController::textViewWithComparisonIndex(const QString &comparisonIndex) const
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    return pane ? pane->textView() : nullptr;
}

QList<QKViewController *> TSTextPaneContainerViewController::placeholderViewControllers() const
{
    QList<QKViewController *> placeholders;
    for (VLSide side : paneSides()) {
        if (m_placeholders[side])
            placeholders.append(m_placeholders[side]);
    }
    return placeholders;
}

void TSTextPaneContainerViewController::viewDidLoad()
{
    TSTextABViewController::viewDidLoad();
    // A pane reads the scope's settings (line numbers, wrapping) once, when its view loads.
    const auto *scope = dynamic_cast<const TSTextScopeDataControllerHost *>(parent());
    const QVariantMap defaults = scope ? scope->scopeDefaults().value_or(QVariantMap()) : QVariantMap();
    m_syncScrollController = makeSyncScrollController();
    for (VLSide side : paneSides()) {
        TSText2UpTextViewController *pane = makeTextViewController();
        m_panes[side] = pane;
        pane->setComparisonIndex(VLComparisonIndexOfSide(side));
        // The defaults must be in place before anything loads the pane's view, as a later change
        // would not be read from them.
        pane->setScopeDefaults(defaults);
        pane->setSyncScrollController(m_syncScrollController);
        m_syncScrollController->setTextViewController(pane, pane->comparisonIndex());
        m_placeholders[side] = TSPlaceholderViewController::newViewController();
        m_placeholders[side]->setParent(this);
    }
    // A second loop is needed because every pane must exist before it can be named as a sibling.
    // With sides A and B, A is given only B, and B only A.
    for (VLSide side : paneSides()) {
        QMap<QString, TSText2UpTextViewController *> siblings;
        for (VLSide other : paneSides()) {
            if (other != side)
                siblings.insert(VLComparisonIndexOfSide(other), m_panes[other]);
        }
        m_panes[side]->setSiblingTextViewControllers(siblings);
    }
    // The pane is looked up by its side at each signal, so the lambda keeps no pane pointer that
    // could outlive its pane.
    connect(m_syncScrollController, &TSSyncScrollController::selectionShouldFollowScroll, this,
            [this](const QString &side) {
                if (TSText2UpTextViewController *pane = textViewControllerForSide(side))
                    pane->scrolling().updateSelectionInResponseToScroll();
            });
}

void TSTextPaneContainerViewController::removeObservations()
{
    // A layout whose view never loaded has no scroll controller. Where there is one, the panes and
    // scroll views are detached first, so it no longer follows them while the texts and selection
    // are cleared below.
    if (m_syncScrollController) {
        for (const QString &side : {VLComparisonIndexAKey, VLComparisonIndexBKey}) {
            m_syncScrollController->setTextViewController(nullptr, side);
            m_syncScrollController->setScrollView(nullptr, side);
        }
    }
    setPlainTextRepController(VLComparisonIndexAKey, nullptr);
    setPlainTextRepController(VLComparisonIndexBKey, nullptr);
    // This goes through the setter of this class, so the panes let go of the controller as well as
    // the layout.
    setChangeSelectionController(nullptr);
    TSTextABViewController::removeObservations();
}

void TSTextPaneContainerViewController::setEditController(TSTextEditController *controller)
{
    if (controller == editController())
        return;
    // Loading the view creates the panes and the scroll controller, which is used below without a
    // null check.
    view();
    TSTextABViewController::setEditController(controller);
    for (TSTextViewController *pane : textViewControllers())
        pane->setEditController(controller);
    m_syncScrollController->setEditController(controller);
}

void TSTextPaneContainerViewController::setLayoutMarkerController(TSTextLayoutMarkerController *controller)
{
    if (controller == layoutMarkerController())
        return;
    // The view is needed here for the same reason as in setEditController(): the scroll controller
    // is used unconditionally.
    view();
    // The member is cleared at once and the old layout controller kept in a local, so nothing can
    // fetch it through the layout while it is being detached.
    TSTextLayoutController *former = m_textLayoutController;
    m_textLayoutController = nullptr;
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutMarkerController(nullptr);
        pane->setTextLayoutController(nullptr);
    }
    m_syncScrollController->setLayoutMarkerController(nullptr);
    m_syncScrollController->setTextLayoutController(nullptr);
    // It may be deleted only now that the panes and the scroll controller have let go of it; any
    // earlier and they would hold a dangling pointer. On the first call it is null, and deleting
    // null does nothing.
    delete former;

    TSTextABViewController::setLayoutMarkerController(controller);
    if (controller) {
        m_textLayoutController = makeTextLayoutController(controller);
        // The selectors decide which range of an edit and of a marker the layout controller works
        // with, so they are set before the panes and the scroll controller receive it.
        m_textLayoutController->setEditRangeSelector(&VLTextEdit::characterRange);
        m_textLayoutController->setEditLineRangeSelector(&VLTextEdit::lineRange);
        m_textLayoutController->setLayoutMarkerRangeSelector(&TSTextLayoutMarker::mergedRange);
    }
    // With a null marker controller no layout controller was made, so this hands out null for both
    // and leaves everything detached.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutMarkerController(controller);
        pane->setTextLayoutController(m_textLayoutController);
    }
    m_syncScrollController->setLayoutMarkerController(controller);
    m_syncScrollController->setTextLayoutController(m_textLayoutController);
}

void TSTextPaneContainerViewController::setChangeSelectionController(TSArrayController *controller)
{
    if (controller == changeSelectionController())
        return;
    // Unlike the two setters above, this one does not load the view, so removeObservations() can
    // call it on a layout that was never shown without creating panes.
    TSTextABViewController::setChangeSelectionController(controller);
    for (TSTextViewController *pane : textViewControllers())
        pane->setChangeSelectionController(controller);
}

void TSTextPaneContainerViewController::presentLoadingABPlaceholderView()
{
    // The panes and placeholders must exist before they can be switched, so the view is loaded
    // first.
    view();
    hidePlaceholderViewControllers();
    for (VLSide side : paneSides())
        presentTextViewWithComparisonIndex(VLComparisonIndexOfSide(side));
}

void TSTextPaneContainerViewController::presentLoadingPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    // The placeholder is hidden before the text is shown, so the two are not visible together.
    if (TSPlaceholderViewController *placeholder = placeholderViewControllerWithComparisonIndex(comparisonIndex))
        placeholder->view()->hide();
    presentTextViewWithComparisonIndex(comparisonIndex);
}

void TSTextPaneContainerViewController::presentTextViewWithComparisonIndex(const QString &comparisonIndex)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    if (!pane)
        return;
    pane->view()->show();
    if (VLScrollView *scrollView = pane->scrollView())
        scrollView->verticalScroller()->update();
    pane->invalidateTextLayout();
    pane->textView()->update();
    // The hook comes last, so whoever overrides it finds the pane shown and its layout already
    // invalidated.
    paneWasPresented(pane);
}

void TSTextPaneContainerViewController::showPlaceholder(const QString &comparisonIndex, int mode)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    TSPlaceholderViewController *placeholder = placeholderViewControllerWithComparisonIndex(comparisonIndex);
    // Both parts are required: without a placeholder to put in its place, the pane stays visible
    // with its text.
    if (!pane || !placeholder)
        return;
    pane->view()->hide();
    // The text is emptied as well as hidden, so currentScrollState() does not take a side without
    // a file for one that has text.
    pane->textView()->setString(QString());
    // The mode is set before showing, so the placeholder does not appear with its former message.
    placeholder->setPlaceholderViewControllerMode(mode);
    placeholder->view()->show();
}

void TSTextPaneContainerViewController::presentFileDeletedPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    showPlaceholder(comparisonIndex, TSPlaceholderViewController::ItemMissing);
}

void TSTextPaneContainerViewController::presentDropPlaceholderWithComparisonIndex(const QString &comparisonIndex)
{
    showPlaceholder(comparisonIndex, TSPlaceholderViewController::DropFilesHere);
}

void TSTextPaneContainerViewController::clearDiffDependantDisplayForComparisonIndex(const QString &comparisonIndex)
{
    TSText2UpTextViewController *pane = textViewControllerForSide(comparisonIndex);
    if (!pane)
        return;
    // Only the display is refreshed: scroller, text layout, theme and gutter. The text and the
    // choice between pane and placeholder stay as they are.
    if (VLScrollView *scrollView = pane->scrollView())
        scrollView->verticalScroller()->update();
    pane->invalidateTextLayout();
    pane->textView()->update();
    pane->updateThemeDisplay();
    if (VLLineNumbersView *gutter = pane->lineNumbersView())
        gutter->update();
}

std::unique_ptr<TSTextScopeScrollStateDescriptor> TSTextPaneContainerViewController::currentScrollState() const
{
    auto state = std::make_unique<TSTextScopeScrollStateDescriptor>();
    VLTextView *textA = textViewWithComparisonIndex(VLComparisonIndexAKey);
    VLTextView *textB = textViewWithComparisonIndex(VLComparisonIndexBKey);
    // Positions are recorded only when both text views exist and at least one has text. With text
    // in A and an empty B both sides are recorded; with both empty the descriptor keeps its
    // initial values.
    if (textA && textB && (!textA->string().isEmpty() || !textB->string().isEmpty())) {
        state->textViewOriginA = m_panes[VLSideA]->scrollView()->contentView()->boundsOrigin();
        state->textViewOriginB = m_panes[VLSideB]->scrollView()->contentView()->boundsOrigin();
        state->visibleRangeA = textA->visibleCharactersRange();
        state->visibleRangeB = textB->visibleCharactersRange();
    }
    // The selected change is recorded independently of the texts, so it is kept even when no
    // positions were.
    if (TSArrayController *changes = changeSelectionController())
        state->selectedLayoutMarkerPairIndex = changes->selectionIndex();
    return state;
}

void TSTextPaneContainerViewController::scrollComparisonIndex(const QString &comparisonIndex, QPointF point)
{
    VLTextView *textView = textViewWithComparisonIndex(comparisonIndex);
    if (!textView || !m_syncScrollController)
        return;
    // The text around the target is laid out before the scroll, so that the point refers to lines
    // that already have their place.
    textView->layoutManager()->ensureLayoutForCharacterRange(visibleRangeForClipViewOrigin(textView, point));
    m_syncScrollController->scroll(comparisonIndex, point);
}

void TSTextPaneContainerViewController::resetScrollToZero()
{
    if (!m_syncScrollController)
        return;
    // Synchronised scrolling is switched off while each side is sent to the top, because otherwise
    // moving one side would also move the other. The former value is put back, so scrolling that
    // was not synchronised stays that way.
    const bool wasSynchronised = m_syncScrollController->isSyncScrollingEnabled();
    m_syncScrollController->setSyncScrollingEnabled(false);
    for (VLSide side : paneSides())
        m_syncScrollController->scroll(VLComparisonIndexOfSide(side), QPointF(0, 0));
    m_syncScrollController->setSyncScrollingEnabled(wasSynchronised);
}

bool TSTextPaneContainerViewController::syncScrollEnabled() const
{
    // Until the view has loaded there is no scroll controller: this reads false, and the setter
    // below has no effect. The same holds for automatic change selection.
    return m_syncScrollController && m_syncScrollController->isSyncScrollingEnabled();
}

void TSTextPaneContainerViewController::setSyncScrollEnabled(bool enabled)
{
    if (m_syncScrollController)
        m_syncScrollController->setSyncScrollingEnabled(enabled);
}

bool TSTextPaneContainerViewController::automaticChangeSelectionEnabled() const
{
    return m_syncScrollController && m_syncScrollController->selectsWhileScrolling();
}

void TSTextPaneContainerViewController::setAutomaticChangeSelectionEnabled(bool enabled)
{
    if (m_syncScrollController)
        m_syncScrollController->setSelectsWhileScrolling(enabled);
}

// The pair's marker in a side's text; a two-way pair has none in a merged text.
static TSTextLayoutMarker::Pointer markerOfSide(const TSTextLayoutMarkerPair &pair, VLSide side)
{
    switch (side) {
    case VLSideA:
        return pair.markerA();
    case VLSideB:
        return pair.markerB();
    case VLSideMerged:
        return TSMergedMarkerOfPair(pair);
    default:
        return nullptr;
    }
}

void TSTextPaneContainerViewController::updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair)
{
    if (!pair)
        return;
    for (VLSide side : paneSides()) {
        const TSTextLayoutMarker::Pointer marker = markerOfSide(*pair, side);
        // A side may have no marker in this pair, and the remaining sides are still updated.
        if (!marker)
            continue;
        // The pane is chosen by the marker's own comparison index, not by the loop's side, and a
        // marker for a pane this layout does not have is passed over.
        if (TSText2UpTextViewController *pane = textViewControllerForSide(marker->comparisonIndex()))
            pane->updateDisplayForLayoutMarker(marker);
    }
}

void TSTextPaneContainerViewController::viewWillStartLiveResize(TSLiveResizeView *view)
{
    TSTextABViewController::viewWillStartLiveResize(view);
    // The anchor is taken before layout is switched off, while the text views still show the
    // positions that are to be restored afterwards.
    m_scrollInfo = TSLiveResizeScrollInfo::anchorForSides(
        {{VLComparisonIndexAKey, textViewWithComparisonIndex(VLComparisonIndexAKey)},
         {VLComparisonIndexBKey, textViewWithComparisonIndex(VLComparisonIndexBKey)}});
    // While the user drags, the panes neither lay out nor follow scrolling; viewDidEndLiveResize()
    // has to switch both on again.
    for (TSTextViewController *pane : textViewControllers())
        pane->setLayoutEnabled(false);
    if (m_syncScrollController)
        m_syncScrollController->setScrollingEnabled(false);
}

void TSTextPaneContainerViewController::viewDidEndLiveResize(TSLiveResizeView *view)
{
    // Layout is switched on and invalidated before the scroll point is worked out, because the
    // anchored text may sit at another height in the new width.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->setLayoutEnabled(true);
        pane->invalidateTextLayout();
    }
    // Scrolling must be allowed again before the anchored position is restored through the same
    // controller just below.
    if (m_syncScrollController)
        m_syncScrollController->setScrollingEnabled(true);
    // There may be no anchor, or its side may no longer have a text view; the panes then stay
    // where they are.
    if (m_scrollInfo && m_syncScrollController) {
        if (VLTextView *anchored = textViewWithComparisonIndex(m_scrollInfo->comparisonIndex()))
            m_syncScrollController->scroll(m_scrollInfo->comparisonIndex(),
                                           m_scrollInfo->restoredScrollPoint(anchored));
    }
    // Repainting waits until the scroll position is restored, so text, gutter and the connections
    // between the panes are drawn for the final place.
    for (TSTextViewController *pane : textViewControllers()) {
        pane->textView()->update();
        if (VLLineNumbersView *gutter = pane->lineNumbersView())
            gutter->update();
    }
    if (QWidget *connection = containerView()->connectionView())
        connection->update();
    // The base class is told last here and first in viewWillStartLiveResize(), so its own handling
    // encloses the work of this class.
    TSTextABViewController::viewDidEndLiveResize(view);
}
