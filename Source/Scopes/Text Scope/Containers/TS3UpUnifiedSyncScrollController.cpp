/*
 * Ties two texts of different length together by a shared region instead of an equal offset. A
 * scroll picks an anchor marker from the source's probe band, finds its sibling on the other side,
 * and scrolls the target so that both stand equally far below their pane's top. scroll() moves a
 * pane from code, and the scroll callback moves its partner; both wrap the move in the disable and
 * enable calls for the pair. Without an anchor the target stays where it is, horizontally too.
 */
#include "TS3UpUnifiedSyncScrollController.h"

#include "TSTextLayoutMarkerController.h"
#include "VLClipView.h"
#include "VLComparisonIndex.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLScroller.h"
#include "VLTextView.h"

static const QString kUnified = QStringLiteral("Unified");
static const QString kMerged = QStringLiteral("Merged");

// The unified text holds side A's regions by their merged unified ranges.
static QString markerSideOf(const QString &comparisonIndex)
{
    return comparisonIndex == kUnified ? VLComparisonIndexAKey : comparisonIndex;
}

void TS3UpUnifiedSyncScrollController::setSyncScrollingEnabled(bool enabled)
{
    TSSyncScrollController::setSyncScrollingEnabled(enabled);
    setSyncScrollingEnabledWithComparisonIndex(kUnified, enabled);
    setSyncScrollingEnabledWithComparisonIndex(kMerged, enabled);
}

void TS3UpUnifiedSyncScrollController::scroll(const QString &comparisonIndex, QPointF point)
{
    const QString other = comparisonIndex == kUnified ? kMerged : kUnified;
    // Any name other than Unified selects the merged pane.
    VLScrollView *scrollView = scrollViewWithComparisonIndex(comparisonIndex == kUnified ? kUnified : kMerged);
    if (!scrollView)
        return;
    disableSyncScrollingOf(comparisonIndex, other);
    scrollView->scrollToNewPoint(point);
    enableSyncScrollingOf(comparisonIndex, other);
}

void TS3UpUnifiedSyncScrollController::scrollViewDidScrollToPoint(VLScrollView *source, QPointF)
{
    const QString sourceIndex = source == scrollViewWithComparisonIndex(kUnified) ? kUnified : kMerged;
    const QString targetIndex = sourceIndex == kUnified ? kMerged : kUnified;
    VLScrollView *target = scrollViewWithComparisonIndex(targetIndex);
    VLTextView *sourceText = textViewOfScrollView(source);
    VLTextView *targetText = textViewOfScrollView(target);
    if (!target || !sourceText || !targetText || !isSyncScrollingEnabledWithComparisonIndex(targetIndex))
        return;

    const VLClipView *sourceClip = source->contentView();
    VLClipView *targetClip = target->contentView();
    const QPointF sourceOrigin = sourceClip->boundsOrigin();
    QRectF band = probeBandForBounds(QRectF(sourceOrigin, QSizeF(sourceClip->width(), sourceClip->height())));
    // The band is widened to the whole document, so the horizontal position does not change which
    // characters, and so which regions, are found.
    band.setLeft(0);
    band.setWidth(sourceClip->documentSize().width());
    const QList<TSTextLayoutMarker::Pointer> candidates = candidatesInRange(
        layoutMarkersOfSide(markerSideOf(sourceIndex)), sourceIndex, sourceText->characterRangeInRect(band));
    const TSTextLayoutMarker::Pointer anchor = anchorAmongCandidates(candidates);
    if (!anchor)
        return;
    // The lock is taken only after the last early return, so it is released on every path that
    // takes it.
    trySettingSelectWhileScrollingLockKey(sourceIndex);

    double wantedY = 0;
    const QSizeF targetDocument = targetClip->documentSize();
    // A target that fits in its clip has nowhere to scroll, so its wanted origin stays 0.
    if (targetDocument.height() > targetClip->height()) {
        const auto sibling
            = std::dynamic_pointer_cast<TSTextLayoutMarker>(anchor->siblings().value(markerSideOf(targetIndex)));
        const VLRange siblingRange = sibling ? rangeOnSide(*sibling, targetIndex) : VLNotFoundRange;
        // With the anchor's line at 500 and the source's origin at 420 the offset is 80; a sibling
        // line at 900 then asks for an origin of 820. Without a sibling the target keeps its
        // current height.
        const double offset
            = lineTopOfCharacter(sourceText, rangeOnSide(*anchor, sourceIndex).location) - sourceOrigin.y();
        wantedY = siblingRange.isNotFound() ? targetClip->boundsOrigin().y()
                                            : lineTopOfCharacter(targetText, siblingRange.location) - offset;
    }
    const double scrollableWidth = targetDocument.width() - targetClip->width();
    const VLScroller *sourceScroller = source->horizontalScroller();
    // A document narrower than its clip would give a negative range, which counts as 0 and leaves
    // x at 0.
    const double x
        = (sourceScroller ? source->floatValueForScroller(sourceScroller) : 0.0) * std::max(0.0, scrollableWidth);

    disableSyncScrollingOf(sourceIndex, targetIndex);
    // The rows about to appear are laid out before the pane moves. The wanted origin can lie
    // outside the document, as with a sibling line at 50 and an offset of 80, which gives -30, so
    // it is clamped before the scroll.
    targetText->layoutManager()->ensureLayoutForRect(QRectF(x, wantedY, targetClip->width(), targetClip->height()));
    const double y = clampedTargetY(wantedY, targetDocument.height(), targetClip->height());
    target->scrollToNewPoint(QPointF(x, y));
    enableSyncScrollingOf(sourceIndex, targetIndex);

    for (VLScrollView *pane : {source, target})
        if (QWidget *gutter = pane->lineNumbersView())
            gutter->update();
    if (m_containerShadowView)
        m_containerShadowView->update();

    // Selection waits until both panes have moved, and runs while the lock is still held.
    if (canSelectWhileScrollingForComparisonIndex(sourceIndex))
        updateSelectionAfterScrollOf(sourceIndex);
    tryRemovingSelectWhileScrollingLockKey(sourceIndex);
}
