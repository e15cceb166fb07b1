/*
 * Drives a single text pane that stands for both sides of a comparison. viewDidLoad() creates the
 * pane and the placeholder, so the presentation methods call view() before using them, while code
 * that may run earlier or during teardown tests the pointers instead. A finished comparison enters
 * through presentDifferenceData(), which sets the unified text, then folds it, sizes the gutter
 * and colours it. The setters for the edit, marker and selection controllers share one pattern:
 * clear the pane's reference, let the base take the new controller, then hand it to the pane.
 */
#include "TSText1UpContainerViewController.h"

#include "TSTextLayoutChangeSelection.h"
#include "VLComparisonIndex.h"

#include "TSArrayController.h"
#include "TSLSyntaxHighlightingInformation.h"
#include "TSObjectController.h"
#include "TSText1UpLayoutController.h"
#include "TSTextABContainerView.h"
#include "TSTextABOverlayViewController.h"
#include "TSTextDifferenceRep.h"
#include "TSTextPaneFolding.h"
#include "TSTextPaneScrolling.h"
#include "TSTextStorageHighlightingTarget.h"
#include "TSUnifiedSyntaxStyles.h"
#include "TSUnifiedTextOfController.h"
#include "TSUnifiedTextRep.h"
#include "VLLineNumbersView.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QEvent>

TSText1UpContainerViewController::~TSText1UpContainerViewController() = default;

void TSText1UpContainerViewController::viewDidLoad()
{
    TSTextABViewController::viewDidLoad();
    m_textViewController = makeTextViewController();
    // Connected as soon as the pane exists, so that folding requests made in the pane reach this
    // container's folding.
    folding().followFoldingRequestsOfPane(m_textViewController);
    m_placeholderViewController = TSPlaceholderViewController::newViewController();
    m_placeholderViewController->setParent(this);
    // Both fill the container; the text view lies above the placeholder.
    for (QKViewController *child : {static_cast<QKViewController *>(m_placeholderViewController.data()),
                                    static_cast<QKViewController *>(m_textViewController.data())}) {
        addChildViewController(child);
        QWidget *childView = child->view();
        childView->setParent(view());
        childView->hide();
        childView->setGeometry(view()->rect());
        // Each child is raised in turn, so the last in the list ends up on top; the order of the
        // list is what puts the text above the placeholder.
        childView->raise();
    }
    // The loop has just raised both children above the overlay, so the overlay is brought back to
    // the front.
    overlayViewController()->view()->raise();
}

bool TSText1UpContainerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The children take their size from the container by hand, here and in viewDidLoad(). The
    // event is still passed on to the base afterwards.
    if (watched == view() && event->type() == QEvent::Resize) {
        for (QKViewController *child : placeholderViewControllers())
            child->view()->setGeometry(view()->rect());
        if (m_textViewController)
            m_textViewController->view()->setGeometry(view()->rect());
    }
    return TSTextABViewController::eventFilter(watched, event);
}

void TSText1UpContainerViewController::removeObservations()
{
    // Goes through the override below, which also clears the pane's reference, while the base's
    // own state is still in place.
    setChangeSelectionController(nullptr);
    TSTextABViewController::removeObservations();
}

QList<TSTextViewController *> TSText1UpContainerViewController::textViewControllers() const
{
    if (!m_textViewController)
        return {};
    return {m_textViewController.data()};
}

TSTextViewController *
TSText1UpContainerViewController::textViewControllerWithComparisonIndex(const QString &comparisonIndex) const
{
    // "A" and "B" give the same pane, so code that visits both sides meets it twice.
    return comparisonIndex == VLComparisonIndexAKey || comparisonIndex == VLComparisonIndexBKey
            || comparisonIndex == VLComparisonIndexUnifiedKey
        ? m_textViewController.data()
        : nullptr;
}

VLTextView *TSText1UpContainerViewController::textViewWithComparisonIndex(const QString &comparisonIndex) const
{
    TSTextViewController *pane = textViewControllerWithComparisonIndex(comparisonIndex);
    return pane ? pane->textView() : nullptr;
}

QList<QKViewController *> TSText1UpContainerViewController::placeholderViewControllers() const
{
    if (!m_placeholderViewController)
        return {};
    return {m_placeholderViewController.data()};
}

void TSText1UpContainerViewController::setEditController(TSTextEditController *controller)
{
    if (controller == editController())
        return;
    // Makes sure the pane exists, since the next line uses it untested.
    view();
    // Cleared first, so that the pane does not keep the former controller while the base changes
    // over to the new one.
    m_textViewController->setEditController(nullptr);
    TSTextABViewController::setEditController(controller);
    m_textViewController->setEditController(controller);
}

void TSText1UpContainerViewController::setLayoutMarkerController(TSTextLayoutMarkerController *controller)
{
    if (controller == layoutMarkerController())
        return;
    // The pane must exist before the layout controller is built on it. A null controller also gets
    // this far and yields a layout controller without markers.
    view();
    // The pane's layout controller is owned by the pane from here on.
    auto *layout = new TSText1UpLayoutController(m_textViewController, controller, m_textViewController);
    // The three selectors make the layout read edits, line ranges and markers as positions in the
    // unified text. With the ranges of A or B, positions would drift from the first change on,
    // because the unified text holds the lines of both sides.
    layout->setEditRangeSelector(&VLTextEdit::unifiedCharacterRange);
    layout->setEditLineRangeSelector(&VLTextEdit::unifiedLineRange);
    layout->setLayoutMarkerRangeSelector(&TSTextLayoutMarker::mergedUnifiedRange);
    // Fetched before the pane's reference is cleared below; afterwards there would be no pointer
    // left to delete.
    TSTextLayoutController *former = m_textViewController->textLayoutController();
    m_textViewController->setLayoutMarkerController(nullptr);
    m_textViewController->setTextLayoutController(nullptr);
    // Deleted only once the pane has let go of it, so the pane is not left with a dangling
    // pointer.
    delete former;
    // The base changes over while the pane has neither markers nor layout; the pane then gets the
    // markers first and the layout built for them second.
    TSTextABViewController::setLayoutMarkerController(controller);
    m_textViewController->setLayoutMarkerController(controller);
    m_textViewController->setTextLayoutController(layout);
}

void TSText1UpContainerViewController::setChangeSelectionController(TSArrayController *controller)
{
    if (controller == changeSelectionController())
        return;
    // Tests the pane instead of loading the view, because removeObservations() comes through here
    // and the view may never have been loaded.
    if (m_textViewController)
        m_textViewController->setChangeSelectionController(nullptr);
    TSTextABViewController::setChangeSelectionController(controller);
    if (m_textViewController)
        m_textViewController->setChangeSelectionController(controller);
}

void TSText1UpContainerViewController::presentTextView()
{
    // Creates the pane and the placeholder on first use; the lines below rely on both.
    view();
    hidePlaceholderViewControllers();
    m_placeholderViewController->view()->hide();
    m_textViewController->view()->show();
}

void TSText1UpContainerViewController::showPlaceholderViewControllerWithMode(int mode)
{
    for (TSTextViewController *pane : textViewControllers())
        pane->view()->hide();
    m_placeholderViewController->setPlaceholderViewControllerMode(mode);
    m_placeholderViewController->view()->show();
}

void TSText1UpContainerViewController::presentFileDeletedPlaceholderView()
{
    view();
    // Emptied as well as hidden, so that the old text does not reappear when the pane is shown
    // again.
    m_textViewController->textView()->setString(QString());
    showPlaceholderViewControllerWithMode(TSPlaceholderViewController::ItemMissing);
}

void TSText1UpContainerViewController::presentDropPlaceholderView()
{
    view();
    m_textViewController->textView()->setString(QString());
    showPlaceholderViewControllerWithMode(TSPlaceholderViewController::NeedsTwoItems);
}

void TSText1UpContainerViewController::presentDifferenceData()
{
    view();
    VLTextView *text = m_textViewController->textView();
    const QString unified = TSUnifiedTextOfController(textDifferenceRepController());
    text->setString(unified.isNull() ? QString(QLatin1String("")) : unified);
    // The old layout belongs to the former text and is dropped before folding works on the new
    // one.
    m_textViewController->invalidateTextLayout();
    // The settings have to reach the pane before updateFolding() computes the folds from them.
    folding().passFoldingSettingsToPanes();
    m_textViewController->folding().updateFolding(true);
    if (VLLineNumbersView *gutter = m_textViewController->lineNumbersView())
        gutter->adjustWidthToFitNumberOfLines(std::max<VLInteger>(1, text->textStorage()->numberOfLines()));
    // Runs after the text is set, because the styles are written into the pane's text storage at
    // positions in that text.
    applyHighlightingIfPossible();
    text->setSelectedRange(VLRange{0, 0});
    text->setFocus();
}

void TSText1UpContainerViewController::applyHighlightingIfPossible()
{
    view();
    const auto sideA = syntaxColours().highlightingOfSide(VLComparisonIndexAKey);
    const auto sideB = syntaxColours().highlightingOfSide(VLComparisonIndexBKey);
    // The unified text mixes lines of A and B, so styles are copied only when both sides are
    // highlighted and the markers are there to map them. With one side ready nothing is copied,
    // and a later call does the work.
    if (sideA && sideB && layoutMarkerController()) {
        TSTextStorageHighlightingTarget target(*m_textViewController->textStorage());
        TSUnifiedSyntaxStyles::copyIntoUnifiedText(layoutMarkerController()->layoutMarkerPairs(), *sideA, *sideB,
                                                   target);
    }
    // Runs whether or not styles were copied, so the theme is applied even without highlighting.
    m_textViewController->updateThemeDisplay();
}

void TSText1UpContainerViewController::jumpToLine(qulonglong lineNumber, TSLJumpToLineDestination)
{
    view();
    m_textViewController->scrolling().scrollToLineNumber(lineNumber);
}

void TSText1UpContainerViewController::updateDisplayForLayoutMarkerPair(const TSTextLayoutMarkerPair::Pointer &pair)
{
    if (!pair || !m_textViewController)
        return;
    // Both markers are updated in the one pane, because a change can have lines from A and lines
    // from B in the unified text.
    m_textViewController->updateDisplayForLayoutMarker(pair->markerA());
    m_textViewController->updateDisplayForLayoutMarker(pair->markerB());
}

void TSText1UpContainerViewController::scrollToChangeSelection(const TSTextLayoutMarkerPair::Pointer &pair,
                                                               bool didLoop)
{
    // A true result from the scheduling check ends the call here, with neither resizing nor
    // scrolling done.
    if (!pair || !m_textViewController || changeSelection().neededToScheduleScrollToChangeSelection(pair, didLoop))
        return;
    changeSelection().sizePanesToFitThroughChange(*pair);
    // Prefers the A part of the change and falls back to B when A has no text. With lengths A 5
    // and B 8 it scrolls to A's marker; with A 0 and B 8, a pure insertion, to B's.
    const bool sideA = pair->markerA() && pair->markerA()->range().length > 0;
    m_textViewController->scrolling().scrollToLayoutMarker(sideA ? pair->markerA() : pair->markerB());
    if (didLoop) {
        TSArrayController *changes = changeSelectionController();
        // Direction -1 gives overlay type 1; every other direction, and a missing selection
        // controller, gives 3.
        showOverlayOfType(changes && changes->selectionChangeDirection() == -1 ? 1 : 3);
    }
}
