// A merge's base comparison: the small popover that compares the base lines
// around the selected change with side A's or side B's lines, following the
// change selection while it is open, and the full comparison of the base
// and that side opened as a document of its own.

#include "TSTextScopeViewController.h"

#include "TS3UpFluidTextViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLGitMergeInformation.h"
#include "TSLMiniTextComparisonViewController.h"
#include "TSResource.h"
#include "TSStagingController.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextRep.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "VLComparisonIndex.h"
#include "VLStringLineRanges.h"
#include "VLTextView.h"

#include <QScreen>
#include <QWindow>

#include <algorithm>

TSLMiniTextComparisonViewController *TSTextScopeViewController::miniComparisonViewController() const
{
    return m_miniComparisonViewController;
}

void TSTextScopeViewController::toggleBaseA(QObject *sender)
{
    toggleBaseForComparisonIndex(VLComparisonIndexAKey, sender);
}

void TSTextScopeViewController::toggleBaseB(QObject *sender)
{
    toggleBaseForComparisonIndex(VLComparisonIndexBKey, sender);
}

// An open popover is closed whichever side it compares: with A's comparison open, B's button
// closes it and a second press opens B's.
void TSTextScopeViewController::toggleBaseForComparisonIndex(const QString &comparisonIndex, QObject *sender)
{
    if (m_miniComparisonViewController && m_miniComparisonViewController->isVisible()) {
        m_miniComparisonViewController->hide();
        return;
    }
    // A null sender or one of another class gives no segment, so such a command goes on to the
    // popover. A segment asking for its alternate action opens the full document instead.
    const auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
    if (segment && segment->shouldDoAlternateAction()) {
        openBaseForSelectedChangeWithComparisonIndex(comparisonIndex);
        return;
    }
    // Done before the popover is placed, because its anchor is worked out from the part of the
    // pane's text that is then visible.
    ensureSelectionIsVisibleForIndex(comparisonIndex);
    showBaseForSelectedChangeWithComparisonIndex(comparisonIndex);
}

void TSTextScopeViewController::openBaseA(QObject *)
{
    openBaseForSelectedChangeWithComparisonIndex(VLComparisonIndexAKey);
}

void TSTextScopeViewController::openBaseB(QObject *)
{
    openBaseForSelectedChangeWithComparisonIndex(VLComparisonIndexBKey);
}

// Prefers the two history items with the merged file's URL, and falls back to the base and side
// files when either is lacking. If neither way yields anything, nothing opens.
void TSTextScopeViewController::openBaseForSelectedChangeWithComparisonIndex(const QString &comparisonIndex)
{
    TSStagingController &staging = TSStagingController::sharedController();
    const QUrl mergedURL = mergedFileURLForBaseComparison();
    const QList<TSLGitHistoryItem> items = historyItemsForBaseComparisonToIndex(comparisonIndex);
    if (!mergedURL.isEmpty() && !items.isEmpty()) {
        staging.openDocumentForURLHistoryItems(mergedURL, items, document());
        return;
    }
    const QList<TSStagedURL> urls = fileURLsForBaseComparisonToIndex(comparisonIndex);
    if (!urls.isEmpty())
        staging.openDocumentForURLs(urls, document());
}

// Any missing link from the file list to the resource gives an empty URL, which callers test with
// isEmpty().
QUrl TSTextScopeViewController::mergedFileURLForBaseComparison() const
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    const std::shared_ptr<TSFile> merged = files ? files->mergedFile() : nullptr;
    const std::shared_ptr<TSResource> resource = merged ? merged->resource() : nullptr;
    return resource ? resource->displayURL() : QUrl();
}

// Gives both files or none: a pair needs a resource and a non-empty data URL on each side. The
// base comes first, as in the history items.
QList<TSStagedURL> TSTextScopeViewController::fileURLsForBaseComparisonToIndex(const QString &comparisonIndex) const
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (!files)
        return {};
    const std::shared_ptr<TSFile> base = files->baseFile();
    // Any index that is not A counts as B here, so callers pass one of the two.
    const std::shared_ptr<TSFile> side = VLComparisonIndexIsA(comparisonIndex) ? files->selectionA() : files->selectionB();
    const std::shared_ptr<TSResource> baseResource = base ? base->resource() : nullptr;
    const std::shared_ptr<TSResource> sideResource = side ? side->resource() : nullptr;
    if (!baseResource || !sideResource || baseResource->dataURL().isEmpty() || sideResource->dataURL().isEmpty())
        return {};
    return {TSStagedURL{baseResource->dataURL(), std::nullopt, baseResource->displayName()},
            TSStagedURL{sideResource->dataURL(), std::nullopt, side->displayName()}};
}

// Needs merge information with a repository, and gives either the base and the side's last change
// or an empty list, on which callers turn to the files.
QList<TSLGitHistoryItem> TSTextScopeViewController::historyItemsForBaseComparisonToIndex(const QString &comparisonIndex) const
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    const TSLGitMergeInformation *information = files ? files->mergeInformation() : nullptr;
    if (!information || !information->repository())
        return {};
    const std::optional<TSLGitHistoryItem> base = information->mergeBaseItem();
    const std::optional<TSLGitHistoryItem> side =
        VLComparisonIndexIsA(comparisonIndex) ? information->lastChangeAItem() : information->lastChangeBItem();
    // The base has to be an actual commit; of the side's item only its presence is checked.
    if (!base || base->type() != TSLGitHistoryItem::Commit || !side)
        return {};
    return {*base, *side};
}

VLRange TSTextScopeViewController::baseComparisonLineRangeWithContext(VLRange lineNumberRange)
{
    // Passed on unchanged: arithmetic on the not-found value would make it look like a real range,
    // and later steps test for it.
    if (lineNumberRange.isNotFound())
        return lineNumberRange;
    // Line numbers count from 1: one line before (none before the first) and one after.
    const VLUInteger first = lineNumberRange.location > 1 ? lineNumberRange.location - 1 : 1;
    // The end may lie one past the last line of the text; baseComparisonSnippet() cuts that off.
    return {first, lineNumberRange.location + lineNumberRange.length + 1 - first};
}

// Turns line numbers counted from 1 into line indexes counted from 0, then into characters. In a
// text counted as 10 lines, {9, 4} gives first index 8 and min(4, 10 - 8) = 2 lines, so the last
// two are returned.
QString TSTextScopeViewController::baseComparisonSnippet(const QString &text, VLRange lineNumberRange)
{
    // The location test also keeps the subtraction below from going under zero.
    if (lineNumberRange.isNotFound() || lineNumberRange.length == 0 || lineNumberRange.location < 1)
        return QString(QLatin1String(""));
    const VLUInteger lines = numberOfLinesInRange(text, {0, VLUInteger(text.size())});
    const VLUInteger firstIndex = lineNumberRange.location - 1;
    // A range that starts past the end has no lines to show; the count below relies on firstIndex
    // being less than lines.
    if (firstIndex >= lines)
        return QString(QLatin1String(""));
    const VLUInteger count = std::min(lineNumberRange.length, lines - firstIndex);
    const VLRange characters = rangeOfLineRange(text, {firstIndex, count});
    return characters.isNotFound() ? QString(QLatin1String("")) : text.mid(qsizetype(characters.location), qsizetype(characters.length));
}

// Gathers the run of changes around the selected one, maps both sides' lines back to the base,
// adds context and hands the two snippets to the popover. Each missing part ends it quietly: pane,
// selection, texts or differences.
void TSTextScopeViewController::showBaseForSelectedChangeWithComparisonIndex(const QString &comparisonIndex)
{
    // Unlike the helpers that treat every other index as B, this accepts exactly A or B.
    const bool sideA = comparisonIndex == VLComparisonIndexAKey;
    if (!sideA && comparisonIndex != VLComparisonIndexBKey)
        return;
    TSTextViewController *pane = m_detailViewController ? m_detailViewController->textViewControllerWithComparisonIndex(comparisonIndex)
                                                        : nullptr;
    TSArrayController &changes = m_dataController->changeSelectionController();
    const std::optional<QVariantList> selected = changes.selectedObjects();
    if (!pane || !selected || selected->isEmpty())
        return;
    // With several changes selected, the first one counts. An entry of another type gives a null
    // pointer, which the check below catches.
    const auto change = selected->first().value<TSTextLayoutMarkerPair::Pointer>();
    const auto merge =
        std::dynamic_pointer_cast<TSText3UpDifferenceRep>(m_dataController->plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
    const auto base = std::dynamic_pointer_cast<TSTextRep>(m_dataController->plainTextRepControllerBase().contentAs<std::shared_ptr<TSDataRep>>());
    const auto side = std::dynamic_pointer_cast<TSTextRep>(
        m_dataController->plainTextRepControllerWithComparisonIndex(comparisonIndex).contentAs<std::shared_ptr<TSDataRep>>());
    if (!change || !merge || !base || !side)
        return;
    // Both differences are needed even though one side is shown: the other side's changes may
    // widen the range of base lines.
    const TSTextDifferenceRep::Pointer sideDifference = sideA ? merge->baseFileAndFileADiffRep() : merge->baseFileAndFileBDiffRep();
    const TSTextDifferenceRep::Pointer otherDifference = sideA ? merge->baseFileAndFileBDiffRep() : merge->baseFileAndFileADiffRep();
    if (!sideDifference || !otherDifference)
        return;

    // Entries that do not hold a marker pair are skipped, so the search for neighbours below sees
    // real changes alone.
    TSTextLayoutMarkerPairList allChanges;
    for (const QVariant &entry : changes.arrangedObjects())
        if (const auto pair = entry.value<TSTextLayoutMarkerPair::Pointer>())
            allChanges << pair;
    TSTextLayoutMarkerPairList consecutive =
        TSTextLayoutMarkerPair::consecutiveChangesForMarkerPair(change, comparisonIndex, allChanges);
    // The selected change is the least that is shown, so the loop and the popover below always
    // have something to work on.
    if (consecutive.isEmpty())
        consecutive << change;

    const QString siblingIndex = sideA ? VLComparisonIndexBKey : VLComparisonIndexAKey;
    // Both ranges start as not found, so a change without a marker on one side adds nothing to
    // that side's range.
    VLRange sideLines = VLNotFoundRange;
    VLRange otherLines = VLNotFoundRange;
    for (const TSTextLayoutMarkerPair::Pointer &pair : std::as_const(consecutive)) {
        // Either item may be missing from a pair; the cast keeps null as null, hence the tests
        // before use.
        const auto sideMarker = std::static_pointer_cast<TSTextLayoutMarker>(pair->itemForComparisonIndex(comparisonIndex));
        const auto otherMarker = std::static_pointer_cast<TSTextLayoutMarker>(pair->itemForComparisonIndex(siblingIndex));
        if (sideMarker)
            sideLines = VLUnionRangeSkippingNotFound(sideLines, sideMarker->lineNumberRange());
        if (otherMarker)
            otherLines = VLUnionRangeSkippingNotFound(otherLines, otherMarker->lineNumberRange());
    }
    // File lines cannot be used as base lines, since earlier insertions and deletions shift them.
    // Each side's range is therefore looked up in that side's own differences from the base, and
    // the two results are joined.
    VLRange baseLines = VLNotFoundRange;
    if (!sideLines.isNotFound())
        baseLines = TSTextLayoutMarkerPair::baseLineNumberRangeForChangesAroundFileLineNumberRange(
            sideLines, sideDifference->layoutMarkerPairs());
    if (!otherLines.isNotFound())
        baseLines = VLUnionRangeSkippingNotFound(
            baseLines, TSTextLayoutMarkerPair::baseLineNumberRangeForChangesAroundFileLineNumberRange(
                           otherLines, otherDifference->layoutMarkerPairs()));
    // Context is added after the ranges are joined, so it surrounds the whole run once. The other
    // side's lines need none, as they serve only to find the base lines.
    baseLines = baseComparisonLineRangeWithContext(baseLines);
    sideLines = baseComparisonLineRangeWithContext(sideLines);
    showComparisonPopoverForChanges(consecutive, change, pane, comparisonIndex, baseComparisonSnippet(base->rawText(), baseLines),
                                    baseLines, baseComparisonSnippet(side->rawText(), sideLines), sideLines);
}

void TSTextScopeViewController::showComparisonPopoverForChanges(const TSTextLayoutMarkerPairList &changes,
                                                                const TSTextLayoutMarkerPair::Pointer &selection,
                                                                TSTextViewController *pane, const QString &comparisonIndex,
                                                                const QString &baseSnippet, VLRange baseLines,
                                                                const QString &fileSnippet, VLRange fileLines)
{
    const auto selectedItem = std::static_pointer_cast<TSTextLayoutMarker>(selection->itemForComparisonIndex(comparisonIndex));
    const VLRange selectedLines = selectedItem ? selectedItem->lineNumberRange() : VLRange{1, 0};
    const auto offsetOf = [&selectedLines](VLRange lines) {
        return qint64(lines.isNotFound() ? selectedLines.location : lines.location) - 1;
    };
    // An open popover is used again as the selection moves; miniComparisonDidDisappear() clears
    // the member, so the next show makes a new one.
    if (!m_miniComparisonViewController) {
        m_miniComparisonViewController = createMiniComparison();
    }
    TSLMiniTextComparisonViewController *popover = m_miniComparisonViewController;
    // Refreshed on each show because the compared side may differ from the last time.
    updateBaseComparisonRepresentation(popover, comparisonIndex);
    popover->setComparisonType(comparisonIndex == VLComparisonIndexAKey ? TSLMiniTextComparisonViewController::BaseToA
                                                                         : TSLMiniTextComparisonViewController::BaseToB);
    popover->setStringA(baseSnippet);
    popover->setLineNumberOffsetA(offsetOf(baseLines));
    popover->setStringB(fileSnippet);
    popover->setLineNumberOffsetB(offsetOf(fileLines));
    // updateBaseComparisonPopover() reads these back to tell whether a newly selected change is
    // already on show.
    popover->setRepresentedABChanges(changes);
    popover->setDelegate(this);

    const QRectF selectedRect = selectedItem ? pane->lineFragmentRectUnionForLayoutMarker(selectedItem) : QRectF();
    // The average height of the selected lines. The floor of 1 prevents a division by zero for a
    // change that has no lines on this side.
    const double lineHeight = selectedRect.height() / double(std::max<VLUInteger>(1, selectedLines.length));
    QWidget *paneView = pane->view();
    const QScreen *screen = paneView->screen();
    // A fixed frame stands in when the widget has no screen, so the limits below still have
    // numbers to work with.
    const QRect visibleFrame = screen ? screen->availableGeometry() : QRect(0, 0, 1600, 1000);
    double width = paneView->width();
    // In the fluid merge layout the popover may also span the connections to the right of the
    // pane.
    if (auto *fluid = qobject_cast<TS3UpFluidTextViewController *>(pane); fluid && fluid->rightConnectionsViewController())
        width += fluid->rightConnectionsViewController()->view()->width();

    // The popover points at the whole run of changes, not just the selected one. Without a joined
    // pair the selected item serves, and without any item its rectangle does.
    const TSTextLayoutMarkerPair::Pointer unionPair = TSTextLayoutMarkerPair::unionMarkerPairForMarkerPairs(changes);
    const auto anchorItem = unionPair ? std::static_pointer_cast<TSTextLayoutMarker>(unionPair->itemForComparisonIndex(comparisonIndex))
                                      : selectedItem;
    const QRectF anchor = anchorItem ? pane->lineFragmentRectUnionForLayoutMarker(anchorItem) : selectedRect;

    const auto linesOf = [](const QString &snippet) {
        return numberOfLinesInRange(snippet, {0, VLUInteger(snippet.size())});
    };
    // The longer snippet sets the height, and two empty ones still count as one line.
    const double lines = double(std::max<VLUInteger>({1, linesOf(baseSnippet), linesOf(fileSnippet)}));
    // With snippets of 3 and 5 lines and a line height of 18, the height is 5 * 20 = 100, since a
    // line counts as at least 20. Two lines give 40, raised to 60. The screen limit is applied
    // last, so it wins over the minimum: 40 such lines on a 1000-high frame give 500, not 800.
    const QSizeF estimate(std::min(std::max(90.0, width), visibleFrame.width() - 50.0),
                          std::min(std::max(60.0, lines * std::max(20.0, lineHeight)), visibleFrame.height() / 2.0));
    // The pane's text view shows a window of its text: its own coordinates start at the visible part.
    VLTextView *text = pane->textView();
    popover->showAsPopoverRelativeToRect(anchor.translated(-text->visibleRect().topLeft()).toAlignedRect(), text, estimate);
}

TSLMiniTextComparisonViewController *TSTextScopeViewController::createMiniComparison()
{
    // This controller is the parent, so the popover cannot outlive it even if it is still open.
    auto *popover = new TSLMiniTextComparisonViewController(this);
    popover->setTextScopeViewController(this);
    // The view mode is read once, at creation; showing the same popover for another change does
    // not set it again.
    popover->setViewToUse(int(viewModeToolbarSelectedIndex()));
    popover->setParentDocument(document());
    return popover;
}

// Makes the same choice as openBaseForSelectedChangeWithComparisonIndex(), so the popover refers
// to the same sources that the full comparison would open.
void TSTextScopeViewController::updateBaseComparisonRepresentation(TSLMiniTextComparisonViewController *popover,
                                                                   const QString &comparisonIndex)
{
    const QUrl mergedURL = mergedFileURLForBaseComparison();
    const QList<TSLGitHistoryItem> items = historyItemsForBaseComparisonToIndex(comparisonIndex);
    if (!mergedURL.isEmpty() && !items.isEmpty()) {
        popover->setMergeURL(mergedURL);
        popover->setHistoryItems(items);
        return;
    }
    // The list may be empty here; the snippets are set separately and do not depend on it.
    popover->setFileURLs(fileURLsForBaseComparisonToIndex(comparisonIndex));
}

// Called when the change selection moves. A hidden popover is left alone, so following a selection
// does not open one.
void TSTextScopeViewController::updateBaseComparisonPopover()
{
    TSLMiniTextComparisonViewController *popover = m_miniComparisonViewController;
    if (!popover || !popover->isVisible())
        return;
    const std::optional<QVariantList> selected = m_dataController->changeSelectionController().selectedObjects();
    const auto change = selected && !selected->isEmpty() ? selected->first().value<TSTextLayoutMarkerPair::Pointer>() : nullptr;
    // With changes 4 and 5 on show, selecting 5 leaves the popover as it is, while selecting 7
    // builds it anew. An empty selection also leaves the last comparison standing.
    if (!change || popover->representedABChanges().contains(change))
        return;
    // The side is taken from the popover itself, so following the selection keeps comparing the
    // side that was opened.
    showBaseForSelectedChangeWithComparisonIndex(popover->comparisonType() == TSLMiniTextComparisonViewController::BaseToA
                                                     ? VLComparisonIndexAKey
                                                     : VLComparisonIndexBKey);
}

void TSTextScopeViewController::setBaseToolbarButtonState(int comparisonType, int state)
{
    TSToolbarSegmentedControl *button =
        comparisonType == TSLMiniTextComparisonViewController::BaseToA ? m_baseToAToolbarButton : m_baseToBToolbarButton;
    // The button may not exist at the moment, in which case there is no state to show.
    if (button)
        button->setState(state, 0);
}

void TSTextScopeViewController::miniComparisonDidAppear(TSLMiniTextComparisonViewController *popover)
{
    // Driven by the popover's appearance and not by the click, so the button shows what is really
    // open, however it was opened.
    setBaseToolbarButtonState(popover->comparisonType(), 1);
}

void TSTextScopeViewController::miniComparisonDidDisappear(TSLMiniTextComparisonViewController *popover)
{
    setBaseToolbarButtonState(popover->comparisonType(), 0);
    // Only the current popover is released. The member is cleared first, so the next toggle makes
    // a new one, and the deletion is deferred because the popover may still be in the middle of
    // this call.
    if (popover == m_miniComparisonViewController) {
        m_miniComparisonViewController = nullptr;
        popover->setDelegate(nullptr);
        popover->deleteLater();
    }
}

// Tells whether the command makes sense at all: a selected change in a merge that has a base. It
// does not check that texts and differences are there;
// showBaseForSelectedChangeWithComparisonIndex() does that itself.
bool TSTextScopeViewController::canShowBaseComparison() const
{
    const std::optional<QVariantList> selected = m_dataController->changeSelectionController().selectedObjects();
    return selected && !selected->isEmpty() && isThreeWayMerge() && hasBase();
}
