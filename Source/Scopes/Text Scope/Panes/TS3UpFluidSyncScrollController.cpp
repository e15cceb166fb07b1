/*
 * When one pane of the merge scrolls, the code here finds the matching place in the two other
 * texts and moves them there. scrollViewDidScrollToPoint turns the scrolled view's probe band into
 * a character range, chooses one region in it as the anchor and asks wantedOffset for each other
 * pane's new top. A region that differs is followed by geometry, unchanged text by character
 * position. The moves run between taking and giving back a lock key, and the surrounding views are
 * redrawn once after them.
 */
#include "TS3UpFluidSyncScrollController.h"

#include "QKViewController.h"
#include "TSFluidSyncScrollController.h"
#include "TSTextLayoutController.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLScroller.h"
#include "VLTextView.h"

#include <algorithm>

static const QString kFluidMergeA = QStringLiteral("A");
static const QString kFluidMergeB = QStringLiteral("B");
static const QString kFluidMergeMerged = QStringLiteral("Merged");

void TS3UpFluidSyncScrollController::setSyncScrollingEnabled(bool enabled)
{
    TSSyncScrollController::setSyncScrollingEnabled(enabled);
    // scrollViewDidScrollToPoint asks for the flags of both followers, and the merged pane follows
    // A as well as B, so its flag has to change together with theirs.
    setSyncScrollingEnabledWithComparisonIndex(kFluidMergeMerged, enabled);
}

QStringList TS3UpFluidSyncScrollController::panesFollowing(const QString &sourceIndex)
{
    if (sourceIndex == kFluidMergeA)
        return {kFluidMergeB, kFluidMergeMerged};
    if (sourceIndex == kFluidMergeB)
        return {kFluidMergeA, kFluidMergeMerged};
    if (sourceIndex == kFluidMergeMerged)
        return {kFluidMergeA, kFluidMergeB};
    // The empty list is also the caller's sign that the scrolled view is none of the three panes.
    return {};
}

// Only the start of the sibling's range counts, not its length: with the marker at 100 and the
// sibling at 40, position 112 gives 52.
std::optional<VLInteger> TS3UpFluidSyncScrollController::equalTextPositionInSibling(VLInteger position,
                                                                                    VLRange markerRange,
                                                                                    VLRange siblingRange)
{
    if (siblingRange.location == VLNotFound)
        return std::nullopt;
    const VLInteger offset = position - markerRange.location;
    // Far ends stay within the text's possible positions without overflowing.
    if (offset > 0 && siblingRange.location > VLNotFound - 1 - offset)
        return VLNotFound - 1;
    // A position before the marker makes the offset negative: position 40, marker 50 and sibling 5
    // give -5, which is raised to 0.
    return std::clamp<VLInteger>(siblingRange.location + offset, 0, VLNotFound - 1);
}

std::optional<double> TS3UpFluidSyncScrollController::wantedOffset(VLScrollView *source, VLScrollView *pane,
                                                                   const QString &paneIndex,
                                                                   const TSTextLayoutMarker::Pointer &anchor,
                                                                   bool inequality, VLRange bandCharacters,
                                                                   const QRectF &band) const
{
    VLTextView *sourceText = textViewOfScrollView(source);
    VLTextView *paneText = textViewOfScrollView(pane);
    const VLClipView *paneClip = pane->contentView();
    // A pane that shows its whole text has nowhere to scroll, so it rests at 0 even if the anchor
    // has no sibling in it.
    if (paneClip->height() >= paneClip->documentSize().height())
        return 0.0;
    const auto sibling = std::dynamic_pointer_cast<TSTextLayoutMarker>(anchor->siblings().value(paneIndex));
    if (!sibling)
        return std::nullopt;
    const double sourceOffset = source->contentView()->boundsOrigin().y();
    if (inequality) {
        if (!textLayoutController())
            return std::nullopt;
        // Both regions are measured whole, each through its own marker, because their heights may
        // differ. The band and the source offset are in the scrolled pane's coordinates.
        const QRectF region = textLayoutController()->lineFragmentRectUnionForRange(anchor->mergedRange(), anchor);
        const QRectF siblingRegion
            = textLayoutController()->lineFragmentRectUnionForRange(sibling->mergedRange(), sibling);
        return TSFluidSyncScrollController::targetOffsetThroughChange(band, region, siblingRegion, sourceOffset);
    }
    // The band may start above the anchor or inside it, and the later of the two starts lies in
    // both. For an anchor at 200, a band from 150 gives 200 and a band from 260 gives 260, which
    // is 60 characters into the region.
    const VLInteger position = std::max(anchor->mergedRange().location, bandCharacters.location);
    const std::optional<VLInteger> inSibling
        = equalTextPositionInSibling(position, anchor->mergedRange(), sibling->mergedRange());
    if (!inSibling)
        return std::nullopt;
    // Keeps the line equally far below the top in both panes. With its top at 500 in the source,
    // at 730 in the pane and the source scrolled to 420, the result is 650: the line stands 80
    // below either top. The result can be negative; the caller raises it to 0.
    return lineTopOfCharacter(paneText, *inSibling) - lineTopOfCharacter(sourceText, position) + sourceOffset;
}

void TS3UpFluidSyncScrollController::scrollViewDidScrollToPoint(VLScrollView *source, QPointF)
{
    const QString sourceIndex = comparisonIndexOfScrollView(source);
    const QStringList others = panesFollowing(sourceIndex);
    VLTextView *sourceText = textViewOfScrollView(source);
    if (others.isEmpty() || !sourceText)
        return;
    // Both flags are checked before anything moves or the key is taken, so leaving here needs no
    // undoing.
    for (const QString &other : others)
        if (!isSyncScrollingEnabledWithComparisonIndex(other))
            return;
    // Each way out below this line has to give the key back, as the return for an empty band and
    // the end of the method do.
    trySettingSelectWhileScrollingLockKey(sourceIndex);

    const VLClipView *sourceClip = source->contentView();
    QRectF band
        = probeBandForBounds(QRectF(sourceClip->boundsOrigin(), QSizeF(sourceClip->width(), sourceClip->height())));
    // The band is stretched over the document's full width, so that the horizontal scroll position
    // does not decide which characters are found.
    band.setLeft(0);
    band.setWidth(sourceClip->documentSize().width());
    const VLRange bandCharacters = sourceText->characterRangeInRect(band);
    const QList<TSTextLayoutMarker::Pointer> inBand
        = candidatesInRange(layoutMarkersOfSide(sourceIndex), sourceIndex, bandCharacters);
    if (inBand.isEmpty()) {
        tryRemovingSelectWhileScrollingLockKey(sourceIndex);
        return;
    }
    // The first change in the band wins over unchanged text, even if unchanged text stands before
    // it; without a change the first region found is the anchor.
    const auto firstInequality = std::ranges::find_if(inBand, [](const TSTextLayoutMarker::Pointer &marker) {
        return marker->type() == TSTextLayoutMarkerTypeChange;
    });
    const bool inequality = firstInequality != inBand.end();
    const TSTextLayoutMarker::Pointer anchor = inequality ? *firstInequality : inBand.first();

    const VLScroller *sourceScroller = source->horizontalScroller();
    const double fraction = sourceScroller ? source->floatValueForScroller(sourceScroller) : 0.0;
    for (const QString &paneIndex : others) {
        VLScrollView *pane = scrollViewWithComparisonIndex(paneIndex);
        VLTextView *paneText = textViewOfScrollView(pane);
        if (!pane || !paneText)
            continue;
        const std::optional<double> wanted
            = wantedOffset(source, pane, paneIndex, anchor, inequality, bandCharacters, band);
        // Without an offset only this pane stays where it is; the other one can still move.
        if (!wanted)
            continue;
        VLClipView *paneClip = pane->contentView();
        // The horizontal position is carried over as a fraction of the scrollable width, as the
        // texts may differ in width: at 0.5, a 1000 wide document in a 400 wide view goes to 300.
        const double x = std::max(0.0, paneClip->documentSize().width() - paneClip->width()) * fraction;
        disableSyncScrollingOf(sourceIndex, paneIndex);
        const double y0 = std::max(0.0, *wanted);
        // Layout comes before the scroll because the document height that limits the target is
        // read afterwards, and so takes in what was laid out here.
        paneText->layoutManager()->ensureLayoutForRect(QRectF(x, y0, paneClip->width(), paneClip->height()));
        pane->scrollToNewPoint(QPointF(x, clampedTargetY(y0, paneClip->documentSize().height(), pane->height())));
        enableSyncScrollingOf(sourceIndex, paneIndex);
    }
    redisplayAfterScroll();
    if (canSelectWhileScrollingForComparisonIndex(sourceIndex))
        updateSelectionAfterScrollOf(sourceIndex);
    tryRemovingSelectWhileScrollingLockKey(sourceIndex);
}

// Each view may be absent: the weak pointers become null when their objects are destroyed, and a
// connections controller is asked for its view only once that is loaded. The scrolled pane's
// gutter is redrawn along with the followers'.
void TS3UpFluidSyncScrollController::redisplayAfterScroll()
{
    for (QKViewController *connections :
         {m_leftConnectionsViewController.data(), m_rightConnectionsViewController.data()})
        if (connections && connections->isViewLoaded())
            connections->view()->update();
    for (const QString &side : {kFluidMergeA, kFluidMergeMerged, kFluidMergeB})
        if (VLScrollView *scrollView = scrollViewWithComparisonIndex(side))
            if (QWidget *gutter = scrollView->lineNumbersView())
                gutter->update();
    if (m_containerShadowView)
        m_containerShadowView->update();
}
