/*
 * Each scroll notification runs one pass: the source pane's characters under the probe band give
 * the candidate markers, one of them becomes the anchor, and its sibling gives the top wanted on
 * the other pane. Sides are named by strings: for the unified pane the marker controller is asked
 * for side A, and rangeOnSide then picks the range that fits the unified text. A scroll made from
 * here stands between disableSyncScrollingOf and enableSyncScrollingOf with the same two names,
 * and the early returns come before that bracket opens.
 */
#include "TS3UpUnifiedSyncScrollController.h"

#include "TSTextLayoutMarkerController.h"
#include "VLClipView.h"
#include "VLComparisonIndex.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLScroller.h"
#include "VLTextView.h"

#include <algorithm>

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
    // scrollViewDidScrollToPoint tests the flag of the pane that would follow under one of these
    // two names, never under A or B, so both are set beside the base's.
    setSyncScrollingEnabledWithComparisonIndex(kUnified, enabled);
    setSyncScrollingEnabledWithComparisonIndex(kMerged, enabled);
}

void TS3UpUnifiedSyncScrollController::scroll(const QString &comparisonIndex, QPointF point)
{
    const QString other = comparisonIndex == kUnified ? kMerged : kUnified;
    VLScrollView *scrollView = scrollViewWithComparisonIndex(comparisonIndex == kUnified ? kUnified : kMerged);
    if (!scrollView)
        return;
    disableSyncScrollingOf(comparisonIndex, other);
    scrollView->scrollToNewPoint(point);
    enableSyncScrollingOf(comparisonIndex, other);
}

QRectF TS3UpUnifiedSyncScrollController::probeBandForBounds(const QRectF &bounds)
{
    // The band is centred on a quarter of the height: 0.25 less half of 0.3 leaves a tenth above
    // it. With bounds at y 0 and 401 high it runs from 40.1 to 160.4, and aligning outwards makes
    // that 40 to 161.
    const double h = bounds.height();
    return QRectF(QRectF(bounds.x(), bounds.y() + 0.25 * h - 0.5 * 0.3 * h, bounds.width(), 0.3 * h).toAlignedRect());
}

VLRange TS3UpUnifiedSyncScrollController::rangeOnSide(const TSTextLayoutMarker &marker, const QString &comparisonIndex)
{
    return comparisonIndex == kUnified ? marker.mergedUnifiedRange() : marker.mergedRange();
}

QList<TSTextLayoutMarker::Pointer>
TS3UpUnifiedSyncScrollController::candidatesInRange(const QList<TSTextLayoutMarker::Pointer> &markers,
                                                    const QString &comparisonIndex, VLRange characters)
{
    QList<TSTextLayoutMarker::Pointer> candidates;
    if (characters.isNotFound())
        return candidates;
    for (const TSTextLayoutMarker::Pointer &marker : markers) {
        const VLRange range = rangeOnSide(*marker, comparisonIndex);
        if (range.isNotFound())
            continue;
        // An empty marker shares no characters, so the second test admits it by its start: against
        // characters 5 to 15, an empty range at 10 counts and one at 15 does not. The subtraction
        // comes after the order test, so it cannot go below zero. An empty character range yields
        // no candidates.
        const bool shares = std::max(range.location, characters.location) < std::min(range.end(), characters.end());
        const bool startsInside = range.location >= characters.location && range.location - characters.location < characters.length;
        if (shares || startsInside)
            candidates.append(marker);
    }
    return candidates;
}

TSTextLayoutMarker::Pointer TS3UpUnifiedSyncScrollController::anchorAmongCandidates(const QList<TSTextLayoutMarker::Pointer> &candidates)
{
    const auto change = std::ranges::find_if(candidates, [](const auto &marker) {
        return marker->type() == TSTextLayoutMarkerTypeChange;
    });
    if (change != candidates.end())
        return *change;
    // Null only for an empty list; the scroll pass then leaves the other pane where it is.
    return candidates.isEmpty() ? nullptr : candidates.first();
}

// With a document 1000 high in a view 300 high, a wanted 900 gives 700 and a wanted -50 gives 0.
// With a document 200 high the bound is -100, and the outer maximum brings it back to 0.
double TS3UpUnifiedSyncScrollController::clampedTargetY(double wantedY, double documentMaxY, double viewHeight)
{
    // The upper bound first: a document shorter than its view must not
    // scroll to a negative top.
    return std::max(0.0, std::min(documentMaxY - viewHeight, std::max(0.0, wantedY)));
}

// Keeps the controller's order, on which the choice of the first candidate rests; items that are
// not layout markers are dropped.
static QList<TSTextLayoutMarker::Pointer> markersOf(const TSTextLayoutMarkerController *controller, const QString &side)
{
    QList<TSTextLayoutMarker::Pointer> markers;
    if (!controller)
        return markers;
    for (const VLTextComparisonItem::Pointer &item : controller->itemsWithComparisonIndex(side))
        if (auto marker = std::dynamic_pointer_cast<TSTextLayoutMarker>(item))
            markers.append(std::move(marker));
    return markers;
}

// The top of the line that holds the range's first character, laying out nothing more.
static double lineTopOfRange(VLTextView *textView, VLRange range)
{
    VLLayoutManager *layoutManager = textView ? textView->layoutManager() : nullptr;
    // Zero stands for a missing pane or range. The scroll pass tests the sibling's range before it
    // calls this, so a missing sibling does not send the pane to its top.
    if (!layoutManager || range.isNotFound())
        return 0;
    return layoutManager->lineFragmentRectForCharacterIndex(range.location).y();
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
    // The band is made as wide as the document, so a sideways scroll does not change which lines
    // it meets. The width is set last because setLeft keeps the right edge and so changes the
    // width.
    band.setLeft(0);
    band.setWidth(sourceClip->documentSize().width());
    const QList<TSTextLayoutMarker::Pointer> candidates =
        candidatesInRange(markersOf(layoutMarkerController(), markerSideOf(sourceIndex)), sourceIndex,
                          sourceText->characterRangeInRect(band));
    const TSTextLayoutMarker::Pointer anchor = anchorAmongCandidates(candidates);
    if (!anchor)
        return;
    // Taken only after the last early return, so that the removal at the end of the pass is
    // reached.
    trySettingSelectWhileScrollingLockKey(sourceIndex);

    double wantedY = 0;
    const QSizeF targetDocument = targetClip->documentSize();
    // A target document no higher than its view keeps a wanted top of 0, since there is nothing to
    // scroll vertically.
    if (targetDocument.height() > targetClip->height()) {
        const auto sibling = std::dynamic_pointer_cast<TSTextLayoutMarker>(anchor->siblings().value(markerSideOf(targetIndex)));
        const VLRange siblingRange = sibling ? rangeOnSide(*sibling, targetIndex) : VLNotFoundRange;
        // How far the anchor's first line stands below the source's visible top. With that line at
        // 500 and the source scrolled to 420 the offset is 80, so a sibling line at 650 gives a
        // wanted top of 570.
        const double offset = lineTopOfRange(sourceText, rangeOnSide(*anchor, sourceIndex)) - sourceOrigin.y();
        // Without a sibling range the target keeps its vertical position, and only the horizontal
        // one follows.
        wantedY = siblingRange.isNotFound() ? targetClip->boundsOrigin().y() : lineTopOfRange(targetText, siblingRange) - offset;
    }
    const double scrollableWidth = targetDocument.width() - targetClip->width();
    const VLScroller *sourceScroller = source->horizontalScroller();
    // The scroller's value is applied to the target's own spare width: 0.5 with 300 to spare gives
    // 150. A target narrower than its view has no spare width and stays at 0.
    const double x = (sourceScroller ? source->floatValueForScroller(sourceScroller) : 0.0) * std::max(0.0, scrollableWidth);

    // Syncing is off around the target's scroll so that its move does not lead the source in turn.
    disableSyncScrollingOf(sourceIndex, targetIndex);
    targetText->layoutManager()->ensureLayoutForRect(QRectF(x, wantedY, targetClip->width(), targetClip->height()));
    const double y = clampedTargetY(wantedY, targetDocument.height(), targetClip->height());
    target->scrollToNewPoint(QPointF(x, y));
    enableSyncScrollingOf(sourceIndex, targetIndex);

    for (VLScrollView *pane : {source, target})
        if (QWidget *gutter = pane->lineNumbersView())
            gutter->update();
    if (m_containerShadowView)
        m_containerShadowView->update();

    // The selection is updated while the key taken above is still held; the key is removed only
    // afterwards.
    if (canSelectWhileScrollingForComparisonIndex(sourceIndex))
        updateSelectionAfterScrollOf(sourceIndex);
    tryRemovingSelectWhileScrollingLockKey(sourceIndex);
}
