/*
 * Builds the base-against-side comparison of a three-way merge, from the selected change to a
 * popover beside it, and opens the full comparison as a document. A toggle leads to show, which
 * gathers the run of changes around the selection, maps their lines to the base, cuts one snippet
 * from each text and hands them on to be sized and anchored. The popover is created on demand,
 * reused while it is open and dropped when it closes. Its callbacks also drive the toolbar
 * buttons, and a new selection rebuilds an open popover for the same side.
 */
#include "TSTextBaseComparison.h"

#include "TS3UpFluidTextViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSImageAdditions.h"
#include "TSLGitMergeInformation.h"
#include "TSMenuItemRow.h"
#include "TSResource.h"
#include "TSStagingController.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextRep.h"
#include "TSTextScopeViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "VLStringLineRanges.h"
#include "VLTextView.h"

#include <QAction>
#include <QScreen>
#include <QWindow>

#include <algorithm>

TSTextBaseComparison::TSTextBaseComparison(TSTextScopeViewController &scope)
    : m_scope(scope)
{
}

TSTextBaseComparison::~TSTextBaseComparison()
{
    // The popover outlives this object as a child of the scope until the scope's children go.
    if (m_popover)
        m_popover->setDelegate(nullptr);
}

// A visible popover is closed whichever side was asked for, so asking for side B while side A is
// shown takes a second call to bring up B.
void TSTextBaseComparison::toggle(VLSide side, QObject *sender)
{
    if (m_popover && m_popover->isVisible()) {
        m_popover->hide();
        return;
    }
    // A sender that is null or not a segment makes this cast null, and the call goes on to the
    // popover.
    const auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
    if (segment && segment->shouldDoAlternateAction()) {
        open(side);
        return;
    }
    // Must come before show, which takes the popover's anchor from the pane's line rectangles and
    // its currently visible part.
    m_scope.changeStepper().ensureSelectionIsVisibleForIndex(VLComparisonIndexOfSide(side));
    show(side);
}

// History is preferred: with a merged file and both history items the document compares revisions
// of that one file. Otherwise the two files themselves are opened, and if either cannot be located
// nothing happens.
void TSTextBaseComparison::open(VLSide side)
{
    TSStagingController &staging = TSStagingController::sharedController();
    const QUrl mergedURL = mergedFileURL();
    const QList<TSLGitHistoryItem> items = historyItems(side);
    if (!mergedURL.isEmpty() && !items.isEmpty()) {
        staging.openDocumentForURLHistoryItems(mergedURL, items, m_scope.document());
        return;
    }
    const QList<TSStagedURL> urls = fileURLs(side);
    if (!urls.isEmpty())
        staging.openDocumentForURLs(urls, m_scope.document());
}

// Each link from the file array to the resource may be null; a break anywhere gives an empty URL,
// which callers read as having no history to show.
QUrl TSTextBaseComparison::mergedFileURL() const
{
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    const std::shared_ptr<TSFile> merged = files ? files->mergedFile() : nullptr;
    const std::shared_ptr<TSResource> resource = merged ? merged->resource() : nullptr;
    return resource ? resource->displayURL() : QUrl();
}

// Gives both files or none, base first, so callers need only test for an empty list. A resource
// with an empty data URL counts as missing.
QList<TSStagedURL> TSTextBaseComparison::fileURLs(VLSide side) const
{
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    if (!files)
        return {};
    const std::shared_ptr<TSFile> base = files->baseFile();
    const std::shared_ptr<TSFile> file = side == VLSideA ? files->selectionA() : files->selectionB();
    const std::shared_ptr<TSResource> baseResource = base ? base->resource() : nullptr;
    const std::shared_ptr<TSResource> fileResource = file ? file->resource() : nullptr;
    if (!baseResource || !fileResource || baseResource->dataURL().isEmpty() || fileResource->dataURL().isEmpty())
        return {};
    return {TSStagedURL{baseResource->dataURL(), std::nullopt, baseResource->displayName()},
            TSStagedURL{fileResource->dataURL(), std::nullopt, file->displayName()}};
}

// Gives two items or none, the merge base first. The base has to be a commit, while the side's
// last change may be of another type.
QList<TSLGitHistoryItem> TSTextBaseComparison::historyItems(VLSide side) const
{
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    const TSLGitMergeInformation *information = files ? files->mergeInformation() : nullptr;
    if (!information || !information->repository())
        return {};
    const std::optional<TSLGitHistoryItem> base = information->mergeBaseItem();
    const std::optional<TSLGitHistoryItem> last
        = side == VLSideA ? information->lastChangeAItem() : information->lastChangeBItem();
    if (!base || base->type() != TSLGitHistoryItem::Commit || !last)
        return {};
    return {*base, *last};
}

VLRange TSTextBaseComparison::lineRangeWithContext(VLRange lineNumberRange)
{
    if (lineNumberRange.isNotFound())
        return lineNumberRange;
    // Line numbers count from 1: one line before (none before the first) and one after.
    const VLInteger first = lineNumberRange.location > 1 ? lineNumberRange.location - 1 : 1;
    return {first, lineNumberRange.location + lineNumberRange.length + 1 - first};
}

QString TSTextBaseComparison::snippet(const QString &text, VLRange lineNumberRange)
{
    // The early returns construct a string instead of returning a default QString, because the
    // popover takes a null string for a missing snippet and shows nothing.
    if (lineNumberRange.isNotFound() || lineNumberRange.length == 0 || lineNumberRange.location < 1)
        return QString(QLatin1String(""));
    const VLInteger lines = numberOfLinesInRange(text, {0, VLInteger(text.size())});
    const VLInteger firstIndex = lineNumberRange.location - 1;
    if (firstIndex >= lines)
        return QString(QLatin1String(""));
    const VLInteger count = std::min(lineNumberRange.length, lines - firstIndex);
    const VLRange characters = rangeOfLineRange(text, {firstIndex, count});
    return characters.isNotFound() ? QString(QLatin1String(""))
                                   : text.mid(qsizetype(characters.location), qsizetype(characters.length));
}

// Gives up silently if the selection, the pane or one of the texts or differences is not there,
// and then leaves a popover that is already open as it was.
void TSTextBaseComparison::show(VLSide side)
{
    if (side != VLSideA && side != VLSideB)
        return;
    const QString &comparisonIndex = VLComparisonIndexOfSide(side);
    TSTextScopeDataController &data = m_scope.dataController();
    TSTextABViewController *layout = m_scope.detailViewController();
    TSTextViewController *pane = layout ? layout->textViewControllerWithComparisonIndex(comparisonIndex) : nullptr;
    TSArrayController &changes = data.changeSelectionController();
    const std::optional<QVariantList> selected = changes.selectedObjects();
    if (!pane || !selected || selected->isEmpty())
        return;
    const auto change = selected->first().value<TSTextLayoutMarkerPair::Pointer>();
    // These casts give null while a controller holds no content or content of another kind, for
    // example before the merge has been computed; the check below then stops.
    const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
        data.plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
    const auto base = std::dynamic_pointer_cast<TSTextRep>(
        data.plainTextRepControllerBase().contentAs<std::shared_ptr<TSDataRep>>());
    const auto text = std::dynamic_pointer_cast<TSTextRep>(
        data.plainTextRepControllerWithComparisonIndex(comparisonIndex).contentAs<std::shared_ptr<TSDataRep>>());
    if (!change || !merge || !base || !text)
        return;
    const bool sideA = side == VLSideA;
    const TSTextDifferenceRep::Pointer sideDifference
        = sideA ? merge->baseFileAndFileADiffRep() : merge->baseFileAndFileBDiffRep();
    const TSTextDifferenceRep::Pointer otherDifference
        = sideA ? merge->baseFileAndFileBDiffRep() : merge->baseFileAndFileADiffRep();
    if (!sideDifference || !otherDifference)
        return;

    TSTextLayoutMarkerPairList allChanges;
    for (const QVariant &entry : changes.arrangedObjects())
        if (const auto pair = entry.value<TSTextLayoutMarkerPair::Pointer>())
            allChanges << pair;
    TSTextLayoutMarkerPairList consecutive
        = TSTextLayoutMarkerPair::consecutiveChangesForMarkerPair(change, comparisonIndex, allChanges);
    // Keeps the list from being empty, since it becomes the popover's represented changes and the
    // source of its anchor.
    if (consecutive.isEmpty())
        consecutive << change;

    // The other side's lines are collected too, so that the base snippet covers what both sides
    // changed in this run, not just the side being compared.
    const QString &siblingIndex = VLComparisonIndexOfSide(sideA ? VLSideB : VLSideA);
    VLRange sideLines = VLNotFoundRange;
    VLRange otherLines = VLNotFoundRange;
    for (const TSTextLayoutMarkerPair::Pointer &pair : std::as_const(consecutive)) {
        const auto sideMarker
            = std::static_pointer_cast<TSTextLayoutMarker>(pair->itemForComparisonIndex(comparisonIndex));
        const auto otherMarker
            = std::static_pointer_cast<TSTextLayoutMarker>(pair->itemForComparisonIndex(siblingIndex));
        if (sideMarker)
            sideLines = VLUnionRangeSkippingNotFound(sideLines, sideMarker->lineNumberRange());
        if (otherMarker)
            otherLines = VLUnionRangeSkippingNotFound(otherLines, otherMarker->lineNumberRange());
    }
    // Line numbers differ between the files, so each side's lines are translated to base lines
    // through that side's own difference from the base. If neither side has lines, the range stays
    // not found and the base snippet comes out empty.
    VLRange baseLines = VLNotFoundRange;
    if (!sideLines.isNotFound())
        baseLines = TSTextLayoutMarkerPair::baseLineNumberRangeForChangesAroundFileLineNumberRange(
            sideLines, sideDifference->layoutMarkerPairs());
    if (!otherLines.isNotFound())
        baseLines = VLUnionRangeSkippingNotFound(
            baseLines,
            TSTextLayoutMarkerPair::baseLineNumberRangeForChangesAroundFileLineNumberRange(
                otherLines, otherDifference->layoutMarkerPairs()));
    // Context is added last: adding it before the translation would feed unchanged neighbouring
    // lines into the search for base lines.
    baseLines = lineRangeWithContext(baseLines);
    sideLines = lineRangeWithContext(sideLines);
    showPopoverForChanges(consecutive, change, pane, side, snippet(base->rawText(), baseLines), baseLines,
                          snippet(text->rawText(), sideLines), sideLines);
}

// Fills in the popover, then estimates its size and anchor. The setters come before the final call
// because that call builds the comparison from their values.
void TSTextBaseComparison::showPopoverForChanges(const TSTextLayoutMarkerPairList &changes,
                                                 const TSTextLayoutMarkerPair::Pointer &selection,
                                                 TSTextViewController *pane, VLSide side, const QString &baseSnippet,
                                                 VLRange baseLines, const QString &fileSnippet, VLRange fileLines)
{
    const QString &comparisonIndex = VLComparisonIndexOfSide(side);
    const auto selectedItem
        = std::static_pointer_cast<TSTextLayoutMarker>(selection->itemForComparisonIndex(comparisonIndex));
    const VLRange selectedLines = selectedItem ? selectedItem->lineNumberRange() : VLRange{1, 0};
    const auto offsetOf = [&selectedLines](VLRange lines) {
        return qint64(lines.isNotFound() ? selectedLines.location : lines.location) - 1;
    };
    if (!m_popover)
        m_popover = createPopover();
    TSLMiniTextComparisonViewController *popover = m_popover;
    updateRepresentation(popover, side);
    popover->setComparisonType(side == VLSideA ? TSLMiniTextComparisonViewController::BaseToA
                                               : TSLMiniTextComparisonViewController::BaseToB);
    popover->setStringA(baseSnippet);
    popover->setLineNumberOffsetA(offsetOf(baseLines));
    popover->setStringB(fileSnippet);
    popover->setLineNumberOffsetB(offsetOf(fileLines));
    popover->setRepresentedABChanges(changes);
    // Set again on each call and before showing, so that the appearance callback reaches this
    // object and switches on the toolbar button.
    popover->setDelegate(this);

    const QRectF selectedRect = selectedItem ? pane->lineFragmentRectUnionForLayoutMarker(selectedItem) : QRectF();
    // Average height of a selected line; the lower bound of 1 avoids dividing by zero for a change
    // without lines on this side.
    const double lineHeight = selectedRect.height() / double(std::max<VLInteger>(1, selectedLines.length));
    QWidget *paneView = pane->view();
    const QScreen *screen = paneView->screen();
    const QRect visibleFrame = screen ? screen->availableGeometry() : QRect(0, 0, 1600, 1000);
    double width = paneView->width();
    if (auto *fluid = qobject_cast<TS3UpFluidTextViewController *>(pane);
        fluid && fluid->rightConnectionsViewController())
        width += fluid->rightConnectionsViewController()->view()->width();

    // Anchors to the whole run of changes, not just the selected one, and falls back to the
    // selected change's rectangle if no union can be made.
    const TSTextLayoutMarkerPair::Pointer unionPair = TSTextLayoutMarkerPair::unionMarkerPairForMarkerPairs(changes);
    const auto anchorItem = unionPair
        ? std::static_pointer_cast<TSTextLayoutMarker>(unionPair->itemForComparisonIndex(comparisonIndex))
        : selectedItem;
    const QRectF anchor = anchorItem ? pane->lineFragmentRectUnionForLayoutMarker(anchorItem) : selectedRect;

    const auto linesOf = [](const QString &snippet) {
        return numberOfLinesInRange(snippet, {0, VLInteger(snippet.size())});
    };
    // The taller snippet decides the height, with at least one line when both are empty.
    const double lines = double(std::max<VLInteger>({1, linesOf(baseSnippet), linesOf(fileSnippet)}));
    // The screen limit is applied last and so wins over the minimum. Five lines of height 18 count
    // as 20 each and give 100; one line gives 60; on a screen 1000 high the cap is 500.
    const QSizeF estimate(std::min(std::max(90.0, width), visibleFrame.width() - 50.0),
                          std::min(std::max(60.0, lines * std::max(20.0, lineHeight)), visibleFrame.height() / 2.0));
    // The pane's text view shows a window of its text: its own coordinates start at the visible part.
    VLTextView *textView = pane->textView();
    // With the visible part starting at y 1250, an anchor at y 1300 moves to 50. The aligned
    // rectangle rounds outwards, so it still encloses the lines.
    popover->showAsPopoverRelativeToRect(anchor.translated(-textView->visibleRect().topLeft()).toAlignedRect(),
                                         textView, estimate);
}

TSLMiniTextComparisonViewController *TSTextBaseComparison::createPopover()
{
    auto *popover = new TSLMiniTextComparisonViewController(&m_scope);
    popover->setTextScopeViewController(&m_scope);
    // The layout is read just here, so a popover that is already open keeps its layout if the
    // switch changes; the next one created picks up the new choice.
    popover->setViewToUse(int(m_scope.layoutSwitch().viewModeToolbarSelectedIndex()));
    popover->setParentDocument(m_scope.document());
    return popover;
}

// Gives the popover the same choice as open makes, history before files, so that its open button
// leads to the same comparison.
void TSTextBaseComparison::updateRepresentation(TSLMiniTextComparisonViewController *popover, VLSide side)
{
    const QUrl mergedURL = mergedFileURL();
    const QList<TSLGitHistoryItem> items = historyItems(side);
    if (!mergedURL.isEmpty() && !items.isEmpty()) {
        popover->setMergeURL(mergedURL);
        popover->setHistoryItems(items);
        return;
    }
    popover->setFileURLs(fileURLs(side));
}

void TSTextBaseComparison::followSelectedChange()
{
    TSLMiniTextComparisonViewController *popover = m_popover;
    if (!popover || !popover->isVisible())
        return;
    const std::optional<QVariantList> selected = m_scope.dataController().changeSelectionController().selectedObjects();
    const auto change
        = selected && !selected->isEmpty() ? selected->first().value<TSTextLayoutMarkerPair::Pointer>() : nullptr;
    // A change already in the displayed run needs no rebuild, so stepping within that run leaves
    // the popover alone.
    if (!change || popover->representedABChanges().contains(change))
        return;
    show(sideOfPopover(popover));
}

// A type other than BaseToA counts as side B, including the initial 0, so the type has to be set
// before the popover's callbacks arrive.
VLSide TSTextBaseComparison::sideOfPopover(const TSLMiniTextComparisonViewController *popover)
{
    return popover->comparisonType() == TSLMiniTextComparisonViewController::BaseToA ? VLSideA : VLSideB;
}

void TSTextBaseComparison::setToolbarButtonState(VLSide side, int state)
{
    // A side may have no button registered, in which case there is no state to update.
    if (TSToolbarSegmentedControl *button = m_toolbarButtons[side])
        button->setState(state, 0);
}

void TSTextBaseComparison::miniComparisonDidAppear(TSLMiniTextComparisonViewController *popover)
{
    setToolbarButtonState(sideOfPopover(popover), 1);
}

void TSTextBaseComparison::miniComparisonDidDisappear(TSLMiniTextComparisonViewController *popover)
{
    setToolbarButtonState(sideOfPopover(popover), 0);
    // The pointer is cleared first, so the next show creates a new popover. Deletion is deferred
    // because this call comes from the popover itself, which may still be running its own code.
    if (popover == m_popover) {
        m_popover = nullptr;
        popover->setDelegate(nullptr);
        popover->deleteLater();
    }
}

// A selected change alone is not enough: without a three-way merge and a base there is nothing to
// compare the side with.
bool TSTextBaseComparison::canShow() const
{
    const std::optional<QVariantList> selected = m_scope.dataController().changeSelectionController().selectedObjects();
    return selected && !selected->isEmpty() && m_scope.panes().isThreeWayMerge() && m_scope.hasBase();
}

QList<QAction *> TSTextBaseComparison::menuItems()
{
    using enum TSKeyModifier;
    // One row for each side and action. Within a side the two shortcuts differ only by the Option
    // key, which turns showing the popover into opening a document.
    const struct
    {
        TSMenuItemRow row;
        bool sideA;
        bool opens;
    } rows[] = {
        {{"Show Base to A Comparison", "", 510, "toggleBaseA",
          TSKeyEquivalent(Qt::Key_Left, {Command, Control, Shift})},
         true,
         false},
        {{"Open Base to A Comparison", "", 520, "openBaseA",
          TSKeyEquivalent(Qt::Key_Left, {Command, Option, Control, Shift})},
         true,
         true},
        {{"Show Base to B Comparison", "", 530, "toggleBaseB",
          TSKeyEquivalent(Qt::Key_Right, {Command, Control, Shift})},
         false,
         false},
        {{"Open Base to B Comparison", "", 540, "openBaseB",
          TSKeyEquivalent(Qt::Key_Right, {Command, Option, Control, Shift})},
         false,
         true},
    };
    QList<QAction *> items;
    for (const auto &[row, sideA, opens] : rows) {
        QAction *item = TSNewMenuItem(row);
        item->setIcon(sideA ? baseToAMenuIconWithAlternative(opens) : baseToBMenuIconWithAlternative(opens));
        items << item;
    }
    return items;
}

void TSTextBaseComparison::setToolbarButton(VLSide side, TSToolbarSegmentedControl *button)
{
    m_toolbarButtons[side] = button;
}

TSToolbarSegmentedControl *TSTextBaseComparison::toolbarButton(VLSide side) const
{
    return m_toolbarButtons[side];
}
