/*
 * Keeps the second pane in step when one pane scrolls. The scroll callback finds the opposite
 * pane, asks wantedTargetOffset for a vertical position, lays out the destination, clamps and
 * scrolls. The wanted position comes from the marker under the probe band: proportional inside a
 * change, character by character in unchanged text. The per-side enabled flags are shared state
 * that stops the two panes from driving each other.
 */
#include "TSFluidSyncScrollController.h"

#include "QKViewController.h"
#include "TSTextLayoutController.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLScroller.h"
#include "VLTextView.h"

#include <algorithm>

double TSFluidSyncScrollController::fractionThroughChange(const QRectF &probe, const QRectF &change)
{
    // The band travels its own height plus the change's height between first and last contact. A
    // band from 130 to 150 over a change from 100 to 280 gives (150 - 100) / 200 = 0.25.
    const double span = probe.height() + change.height();
    // Two empty heights would otherwise divide by zero.
    if (span <= 0)
        return 0;
    return std::clamp((probe.bottom() - change.top()) / span, 0.0, 1.0);
}

double TSFluidSyncScrollController::targetOffsetThroughChange(const QRectF &probe, const QRectF &change,
                                                              const QRectF &siblingChange, double sourceOffset)
{
    const double f = fractionThroughChange(probe, change);
    // Lines up the points at the same fraction of both changes. With f = 0.25, a change at 100 of
    // height 180, a sibling at 90 of height 36 and a source offset of 60, the result is 60 + 99 -
    // 145 = 14.
    return sourceOffset + (siblingChange.top() + f * siblingChange.height()) - (change.top() + f * change.height());
}

std::optional<double> TSFluidSyncScrollController::wantedTargetOffset(VLScrollView *source, const QString &sourceIndex,
                                                                      VLScrollView *target) const
{
    const VLClipView *sourceClip = source->contentView();
    const VLClipView *targetClip = target->contentView();
    VLTextView *sourceText = textViewOfScrollView(source);
    VLTextView *targetText = textViewOfScrollView(target);
    const double sourceOffset = sourceClip->boundsOrigin().y();
    QRectF probe
        = probeBandForBounds(QRectF(sourceClip->boundsOrigin(), QSizeF(sourceClip->width(), sourceClip->height())));
    // The band is widened to the whole document so that horizontal scrolling does not affect which
    // characters it hits.
    probe.setLeft(0);
    probe.setWidth(sourceClip->documentSize().width());
    const VLRange probeCharacters = sourceText->characterRangeInRect(probe);
    const QList<TSTextLayoutMarker::Pointer> candidates
        = candidatesInRange(layoutMarkersOfSide(sourceIndex), sourceIndex, probeCharacters);
    const TSTextLayoutMarker::Pointer anchor = anchorAmongCandidates(candidates);
    if (!anchor)
        return std::nullopt;
    // A target document that fits in its clip view has nowhere to scroll, so it stays at the top.
    if (targetClip->documentSize().height() <= targetClip->height())
        return 0.0;
    const auto sibling = std::dynamic_pointer_cast<TSTextLayoutMarker>(anchor->sibling());
    if (!sibling)
        return std::nullopt;

    // Without a layout controller a change also takes the character mapping below.
    if (anchor->type() == TSTextLayoutMarkerTypeChange && textLayoutController()) {
        const QRectF change = textLayoutController()->lineFragmentRectUnionForRange(anchor->mergedRange(), anchor);
        const QRectF siblingChange
            = textLayoutController()->lineFragmentRectUnionForRange(sibling->mergedRange(), sibling);
        return targetOffsetThroughChange(probe, change, siblingChange, sourceOffset);
    }
    // Unchanged text: the first character under the band and its counterpart at the same height.
    const VLRange anchorRange = anchor->mergedRange();
    const VLRange siblingRange = sibling->mergedRange();
    if (siblingRange.isNotFound())
        return std::nullopt;
    // The region may begin above the band, so the later of the two starts is used. With a region
    // at 100, a band starting at 130 and a sibling at 80, character 130 maps to 80 + 30 = 110.
    const VLInteger sourceIndexInText = std::max(anchorRange.location, probeCharacters.location);
    const VLInteger targetIndexInText = siblingRange.location + (sourceIndexInText - anchorRange.location);
    return sourceOffset + lineTopOfCharacter(targetText, targetIndexInText)
        - lineTopOfCharacter(sourceText, sourceIndexInText);
}

void TSFluidSyncScrollController::scrollViewDidScrollToPoint(VLScrollView *source, QPointF)
{
    const QString sourceIndex = comparisonIndexOfScrollView(source);
    if (sourceIndex.isNull())
        return;
    const QString targetIndex = otherComparisonIndex(sourceIndex);
    VLScrollView *target = scrollViewWithComparisonIndex(targetIndex);
    VLTextView *targetText = textViewOfScrollView(target);
    // The flag tested belongs to the target side, while the one switched off below belongs to the
    // source side. A callback caused by scrolling the target arrives with the roles swapped, finds
    // that flag off and stops.
    if (!target || !targetText || !textViewOfScrollView(source)
        || !isSyncScrollingEnabledWithComparisonIndex(targetIndex))
        return;

    const std::optional<double> wanted = wantedTargetOffset(source, sourceIndex, target);
    if (!wanted)
        return;
    const double wantedY = *wanted;
    const VLClipView *targetClip = target->contentView();
    const VLScroller *sourceScroller = source->horizontalScroller();
    // The horizontal position is carried over as a fraction: a scroller value of 0.5 with a 1200
    // wide document in an 800 wide clip gives x = 200. A narrower document gives 0.
    const double scrollableWidth = std::max(0.0, targetClip->documentSize().width() - targetClip->width());
    const double x = (sourceScroller ? source->floatValueForScroller(sourceScroller) : 0.0) * scrollableWidth;

    setSyncScrollingEnabledWithComparisonIndex(sourceIndex, false);
    // Layout of the destination comes before the clamp because the clamp reads the document
    // height, which layout can change.
    targetText->layoutManager()->ensureLayoutForRect(QRectF(x, wantedY, targetClip->width(), targetClip->height()));
    const double y = clampedTargetY(wantedY, targetClip->documentSize().height(), target->height());
    target->scrollToNewPoint(QPointF(x, y));
    setSyncScrollingEnabledWithComparisonIndex(sourceIndex, true);

    // The weak pointer may have become null, and an unloaded view has nothing to redraw.
    if (m_connectionsViewController && m_connectionsViewController->isViewLoaded())
        m_connectionsViewController->view()->update();
    for (VLScrollView *pane : {source, target})
        if (QWidget *gutter = pane->lineNumbersView())
            gutter->update();
    updateSelectionAfterScrollOf(sourceIndex);
}
