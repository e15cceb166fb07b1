#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

#include <optional>

// The edges a split handle sits on, in a flipped view (origin top left).
enum TSLRectEdge : quint64 {
    TSLRectEdgeMinX = 0, // left
    TSLRectEdgeMinY = 1, // top
    TSLRectEdgeMaxX = 2, // right
    TSLRectEdgeMaxY = 3, // bottom
};

// The geometry of the split line's two handles: relative positions on the
// border of the unit square (origin top left), the handles' frames, and the
// guide that turns a drag into a handle position. Pure functions of their
// arguments; any thread.
class TSLImageSplitterGeometry
{
public:
    static constexpr double SnapDistance = 0.05;
    static constexpr double MinimumHandleDistance = 30; // points between a dragged handle and the other one
    static constexpr double ExtraInset = 1; // points beyond the handle insets

    // Where a handle made for an edge starts: the middle of that edge.
    static QPointF initialRelativePosition(quint64 edge);

    // A point on the border stays; any other goes to the nearest edge, moving
    // along one axis only.
    static QPointF projectedOntoBorder(QPointF relativePosition);
    // Left for x = 0, right for x = 1, else top for y = 0, bottom for y = 1,
    // else left: a corner counts as the left or right edge.
    static quint64 edgeForRelativePosition(QPointF relativePosition);

    // The frame of a handle of the given size centred on its relative
    // position in the bounds, moved in from its edge by the inset and one
    // point and kept wholly inside; none for zero bounds. Insets are read
    // as left, top, right, bottom.
    static std::optional<QRectF> handleFrame(QPointF relativePosition, quint64 edge, QSizeF handleSize,
                                             const QRectF &bounds, const QMarginsF &insets);

    // The new centre of the dragged handle for the drag point: on the border,
    // on the line through the other handle's centre, never on the edge
    // opposite its own, at least MinimumHandleDistance from the other handle
    // across that handle's edge. With snap, the point first snaps along the
    // active edge (snappedPoint).
    static QPointF guidedPoint(QPointF dragPoint, bool snap, const QRectF &bounds, quint64 activeEdge,
                               quint64 inactiveEdge, QPointF inactiveCenter);
    // Within SnapDistance of the other handle's place along its edge when
    // the handles face each other (the line becomes exactly vertical or
    // horizontal), else within SnapDistance of 0.25, 0.5 or 0.75 of the edge.
    static QPointF snappedPoint(QPointF point, const QRectF &bounds, quint64 activeEdge, quint64 inactiveEdge,
                                QPointF inactiveCenter);
};
