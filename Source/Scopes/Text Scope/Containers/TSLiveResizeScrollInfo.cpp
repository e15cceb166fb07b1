/*
 * Records where a text line near the top of a pane stood before a live resize and works out the
 * scroll position that puts it back afterwards. anchorForSides() stores the characters with two
 * rectangles, the line's and the visible area's. restoredScrollPoint() then finds the same
 * characters in the new layout and applies the old distance between those rectangles.
 */
#include "TSLiveResizeScrollInfo.h"

#include "TSAdditions.h"
#include "VLLayoutManager.h"
#include "VLTextView.h"

// The layout manager answers in container coordinates; adding the container's origin makes the
// result comparable with visibleRect().
static QRectF lineFragmentRectOfFirstCharacter(VLTextView *textView, VLRange range)
{
    VLLayoutManager *layoutManager = textView->layoutManager();
    const QRectF inContainer
        = layoutManager->lineFragmentRectForDisplayLine(layoutManager->displayLineForCharacterIndex(range.location));
    return inContainer.translated(textView->textContainerOrigin());
}

std::optional<TSLiveResizeScrollInfo> TSLiveResizeScrollInfo::anchorForSides(const QList<Side> &sides)
{
    for (const auto &[comparisonIndex, textView] : sides) {
        if (!textView)
            continue;
        QRectF lineRect;
        const VLRange line = firstVisibleLineRange(textView, &lineRect);
        if (line.location == VLNotFound)
            continue;
        TSLiveResizeScrollInfo info;
        info.m_range = line;
        info.m_comparisonIndex = comparisonIndex;
        info.m_lineFragmentRect = lineRect;
        info.m_visibleRect = textView->visibleRect();
        return info;
    }
    // No first line anywhere: the last side examined decides.
    std::optional<TSLiveResizeScrollInfo> anchor;
    for (const auto &[comparisonIndex, textView] : sides) {
        anchor.reset();
        if (!textView)
            continue;
        const VLRange visibleLines = textView->characterRangeInRect(textView->visibleRect());
        if (visibleLines.location == VLNotFound || textView->string().isEmpty())
            continue;
        TSLiveResizeScrollInfo info;
        info.m_range = visibleLines;
        info.m_comparisonIndex = comparisonIndex;
        info.m_lineFragmentRect = lineFragmentRectOfFirstCharacter(textView, visibleLines);
        info.m_visibleRect = textView->visibleRect();
        anchor = info;
    }
    return anchor;
}

QPointF TSLiveResizeScrollInfo::restoredScrollPoint(VLTextView *textView) const
{
    const QRectF line = lineFragmentRectOfFirstCharacter(textView, m_range);
    // With the line at 480 and the visible top at 500, the offset is 20; if rewrapping moves the
    // line to 700, the pane scrolls to 720.
    const QPointF point(line.x(), line.y() + (m_visibleRect.y() - m_lineFragmentRect.y()));
    const QRectF visible(point, QSizeF(textView->width(), textView->visibleRect().height()));
    // Layout works in container coordinates, so the origin is taken off again.
    textView->layoutManager()->ensureLayoutForRect(visible.translated(-textView->textContainerOrigin()));
    return point;
}
