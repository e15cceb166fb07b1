#pragma once

#include "VLRange.h"

#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class VLTextView;

// The anchor a text layout keeps over a live resize: the line at the top of
// one pane, where it stood in the text view and where the visible area was.
// After the resize the pane scrolls so that the line keeps its distance from
// the top of the visible area, however the lines above it rewrapped. Plain
// value; main thread only (it reads and lays out text views).
class TSLiveResizeScrollInfo
{
public:
    using Side = QPair<QString, VLTextView *>;

    VLRange range() const { return m_range; }
    QString comparisonIndex() const { return m_comparisonIndex; }
    QRectF visibleRect() const { return m_visibleRect; }
    QRectF lineFragmentRect() const { return m_lineFragmentRect; }

    // The anchor over the sides in order (comparison index and text view):
    // the first side with a first visible line; failing that, the last side
    // that shows any line. Nothing when no side shows a line.
    static std::optional<TSLiveResizeScrollInfo> anchorForSides(const QList<Side> &sides);

    // Where the anchored text view should scroll now, with the text laid out
    // over the visible area from there.
    QPointF restoredScrollPoint(VLTextView *textView) const;

private:
    VLRange m_range = VLNotFoundRange;
    QString m_comparisonIndex;
    QRectF m_visibleRect;
    QRectF m_lineFragmentRect;
};
