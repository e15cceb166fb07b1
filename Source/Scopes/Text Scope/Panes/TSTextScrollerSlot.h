#pragma once

#include "TSTextLayoutMarker.h"
#include "VLScrollerSlot.h"

#include <QList>
#include <QRectF>
#include <QTimer>

#include <vector>

class TSTextScrollerSlotDelegate;
class VLTextView;

// The vertical scroller's slot of a text pane, with one mark per change at
// the place and height the change has in the whole text, scaled to the
// slot; small changes are marked more opaquely than large ones, and the
// colour follows the kind of change. The markers are asked of the delegate
// at the first drawing after setNeedsUpdate() (a text of a million lines has
// thousands of changes, and the scroller is drawn at every scroll step);
// rectangles and the kinds of change they mark are computed when the markers
// or the geometry change (a frame change 0.1 s after it settles) and only
// filled when drawing. Owned by its
// scroller; main thread only.
class TSTextScrollerSlot : public VLScrollerSlot
{
    Q_OBJECT

public:
    explicit TSTextScrollerSlot(QWidget *parent = nullptr);

    TSTextScrollerSlotDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSTextScrollerSlotDelegate *delegate) { m_delegate = delegate; }

    const QList<TSTextLayoutMarker::Pointer> &inequalityMarkers() const { return m_inequalityMarkers; }
    void setInequalityMarkers(const QList<TSTextLayoutMarker::Pointer> &markers);
    const std::vector<QRectF> &markerRectArray() const { return m_markerRectArray; }
    // What each mark stands for, which picks its colour; beside markerRectArray().
    enum class MarkKind : unsigned char { Change, Delete, Insert, Other };
    const std::vector<MarkKind> &markKinds() const { return m_markKinds; }
    bool needsRectArrayUpdate() const { return m_needsRectArrayUpdate; }

    bool isDark() const { return m_isDark; }
    void setDark(bool dark) { m_isDark = dark; }

    // The markers or their layout may have changed: both are read again at the next drawing.
    void setNeedsUpdate();
    void recalculateMarkerRectsDelayed(bool delayed);

    // The alpha of a mark of the height, in the dark or the light appearance.
    static double alphaForMarkHeight(double height, bool dark);

protected:
    void drawRect(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRectF _convertRectFromTextView(const QRectF &rect, VLTextView *textView) const;
    void _recalculateMarkerRects();

    TSTextScrollerSlotDelegate *m_delegate = nullptr;
    QList<TSTextLayoutMarker::Pointer> m_inequalityMarkers;
    std::vector<QRectF> m_markerRectArray;
    std::vector<MarkKind> m_markKinds;
    bool m_needsRectArrayUpdate = true;
    bool m_needsInequalityMarkers = true;
    bool m_isDark = false;
    QTimer m_delayedRecalculation;
};
