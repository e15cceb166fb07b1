/*
 * Passes a scroll from one of two panes to the other, with the same vertical offset and a
 * proportional horizontal one. The source's follow flag is off while the target moves, so the
 * target's own scroll report does not push the source back. Both panes are then redrawn and the
 * selection follows the source.
 */
#include "TSBlocksSyncScrollController.h"

#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLTextView.h"

void TSBlocksSyncScrollController::scrollViewDidScrollToPoint(VLScrollView *source, QPointF)
{
    const QString sourceIndex = comparisonIndexOfScrollView(source);
    if (sourceIndex.isNull())
        return;
    const QString targetIndex = otherComparisonIndex(sourceIndex);
    VLScrollView *target = scrollViewWithComparisonIndex(targetIndex);
    if (!target || !isSyncScrollingEnabledWithComparisonIndex(targetIndex))
        return;

    const VLClipView *sourceClip = source->contentView();
    VLClipView *targetClip = target->contentView();
    const double y = source->documentVisibleRect().y();
    // A target text shorter than the source's pane could not scroll as far.
    if (VLTextView *targetText = textViewOfScrollView(target)) {
        const QSizeF minimum = targetText->minSize();
        if (minimum.height() < source->height())
            targetText->setMinSize(QSizeF(minimum.width(), source->height()));
    }
    const double sourceRangeX = sourceClip->documentSize().width() - sourceClip->width();
    // The check avoids dividing by zero when the source has no horizontal range. An origin of 150
    // in a range of 600 is 0.25, which gives x = 50 in a target range of 200.
    const double sourceFractionX = sourceRangeX > 0 ? sourceClip->boundsOrigin().x() / sourceRangeX : 0;
    const double x = sourceFractionX * (targetClip->documentSize().width() - targetClip->width());

    setSyncScrollingEnabledWithComparisonIndex(sourceIndex, false);
    // Lays out the area about to be shown before the target moves there.
    if (VLTextView *targetText = textViewOfScrollView(target))
        targetText->layoutManager()->ensureLayoutForRect(QRectF(x, y, targetClip->width(), targetClip->height()));
    target->scrollToNewPoint(QPointF(x, y));
    setSyncScrollingEnabledWithComparisonIndex(sourceIndex, true);

    setBothPanesNeedDisplay();
    updateSelectionAfterScrollOf(sourceIndex);
}
