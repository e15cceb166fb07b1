/*
 * Keeps three panes at one vertical origin when one of them scrolls. The scroll callback works out
 * that origin, raises the other two texts to the source's height, then moves the panes the walk
 * allows, one by one, through followScrollOf. Each move sits between the disable and enable calls
 * for the source and that pane. Redraw and selection come last, while the source still holds the
 * selection lock taken before the moves.
 */
#include "TS3UpBlocksSyncScrollController.h"

#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLTextView.h"

static const QString kBlocksSyncA = QStringLiteral("A");
static const QString kBlocksSyncB = QStringLiteral("B");
static const QString kBlocksSyncMerged = QStringLiteral("Merged");

void TS3UpBlocksSyncScrollController::setSyncScrollingEnabled(bool enabled)
{
    TSSyncScrollController::setSyncScrollingEnabled(enabled);
    setSyncScrollingEnabledWithComparisonIndex(kBlocksSyncMerged, enabled);
}

QStringList TS3UpBlocksSyncScrollController::walkOrderAfter(const QString &sourceIndex)
{
    if (sourceIndex == kBlocksSyncA)
        return {kBlocksSyncMerged, kBlocksSyncB};
    if (sourceIndex == kBlocksSyncB)
        return {kBlocksSyncA, kBlocksSyncMerged};
    if (sourceIndex == kBlocksSyncMerged)
        return {kBlocksSyncA, kBlocksSyncB};
    return {};
}

QStringList TS3UpBlocksSyncScrollController::panesFollowing(const QString &sourceIndex,
                                                            const std::function<bool(const QString &)> &follows)
{
    QStringList panes;
    for (const QString &pane : walkOrderAfter(sourceIndex)) {
        // The walk ends at a pane that is off instead of skipping it: with B as the source and A
        // off, the result is empty even if Merged is on.
        if (!follows(pane))
            break;
        panes.append(pane);
    }
    return panes;
}

double TS3UpBlocksSyncScrollController::sharedOriginY(double visibleY, double visibleHeight, double clipFrameHeight,
                                                      double clipVisibleY, double textHeight, double scrollViewHeight)
{
    // A visible height below the clip's means the text does not fill its view. A text 300 high in
    // a view 500 high then gives -200 while the clip's origin is above 0, and 0 otherwise.
    if (visibleHeight >= clipFrameHeight)
        return visibleY;
    return clipVisibleY > 0 ? textHeight - scrollViewHeight : 0;
}

void TS3UpBlocksSyncScrollController::scrollViewDidScrollToPoint(VLScrollView *source, QPointF)
{
    const QString sourceIndex = comparisonIndexOfScrollView(source);
    const QStringList others = walkOrderAfter(sourceIndex);
    VLTextView *sourceText = textViewOfScrollView(source);
    // The walk order holds either no names or two, so past this check both indexes below are
    // valid.
    if (others.isEmpty() || !sourceText)
        return;
    // This passes when either flag is on. From A with Merged off and B on, no pane is scrolled
    // below, but the heights are still raised and the views redrawn.
    if (!isSyncScrollingEnabledWithComparisonIndex(others[0]) && !isSyncScrollingEnabledWithComparisonIndex(others[1]))
        return;
    // Every early return comes before this call, so a lock taken here is released at the end.
    trySettingSelectWhileScrollingLockKey(sourceIndex);

    const VLClipView *clip = source->contentView();
    const QRectF visible = source->documentVisibleRect();
    const double y = sharedOriginY(visible.y(), visible.height(), clip->height(), clip->boundsOrigin().y(),
                                   sourceText->frameSize().height(), source->height());
    // Every pane as tall as the source, so that it can take the source's origin.
    const double height = sourceText->frameSize().height();
    // This must come before the first scroll, since a shorter text could not reach an origin near
    // the source's end. A minimum height is only raised here, and both panes get it whether or not
    // they follow.
    for (const QString &other : others) {
        VLTextView *text = textViewOfScrollView(scrollViewWithComparisonIndex(other));
        if (text && text->minSize().height() < height) {
            text->setMinSize(QSizeF(text->minSize().width(), height));
            text->sizeToFit();
        }
    }
    for (const QString &pane : panesFollowing(
             sourceIndex, [this](const QString &side) { return isSyncScrollingEnabledWithComparisonIndex(side); }))
        followScrollOf(sourceIndex, source, pane, y);

    for (const QString &side : {kBlocksSyncA, kBlocksSyncMerged, kBlocksSyncB}) {
        if (VLScrollView *scrollView = scrollViewWithComparisonIndex(side))
            scrollView->update();
    }
    if (m_containerShadowView)
        m_containerShadowView->update();
    if (canSelectWhileScrollingForComparisonIndex(sourceIndex)
        && isSyncScrollingEnabledWithComparisonIndex(sourceIndex))
        updateSelectionAfterScrollOf(sourceIndex);
    tryRemovingSelectWhileScrollingLockKey(sourceIndex);
}

void TS3UpBlocksSyncScrollController::followScrollOf(const QString &sourceIndex, VLScrollView *source,
                                                     const QString &paneIndex, double y)
{
    VLScrollView *pane = scrollViewWithComparisonIndex(paneIndex);
    VLTextView *text = textViewOfScrollView(pane);
    if (!pane || !text)
        return;
    VLClipView *clip = pane->contentView();
    const VLScroller *scroller = source->horizontalScroller();
    // A source without a horizontal scroller counts as fully left. At a fraction of 0.5, a
    // document 1000 wide in a clip 600 wide gets x = 200.
    const double fraction = scroller ? source->floatValueForScroller(scroller) : 0.0;
    const double x = (clip->documentSize().width() - clip->width()) * fraction;
    disableSyncScrollingOf(sourceIndex, paneIndex);
    text->layoutManager()->ensureLayoutForRect(QRectF(x, y, clip->width(), clip->height()));
    pane->scrollToNewPoint(QPointF(x, y));
    enableSyncScrollingOf(sourceIndex, paneIndex);
}
