/*
 * Works out where the two handles of a split line sit and where a drag takes them. Positions come
 * in two forms: fractions of the unit square, which are projected onto the border, matched to an
 * edge and turned into a frame, and points in the bounds, which the drag functions use. A drag
 * enters at guidedPoint, which may snap the point first, then takes the line through the other
 * handle and picks among the places where it crosses the border. Nothing is kept between calls.
 * Edges are recognised by exact comparison, left and right before top and bottom.
 */
#include "TSLImageSplitterGeometry.h"

#include "TSStraightLineEquation.h"

#include <QLineF>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

bool isOnBorder(QPointF p)
{
    const bool xInside = p.x() >= 0 && p.x() <= 1;
    const bool yInside = p.y() >= 0 && p.y() <= 1;
    return ((p.x() == 0 || p.x() == 1) && yInside) || (xInside && (p.y() == 0 || p.y() == 1));
}

quint64 oppositeEdge(quint64 edge)
{
    switch (edge) {
    case TSLRectEdgeMinX:
        return TSLRectEdgeMaxX;
    case TSLRectEdgeMaxX:
        return TSLRectEdgeMinX;
    case TSLRectEdgeMinY:
        return TSLRectEdgeMaxY;
    case TSLRectEdgeMaxY:
        return TSLRectEdgeMinY;
    default:
        // 4 equals none of the four edges, so a comparison with a real edge fails.
        return 4;
    }
}

bool isHorizontalEdge(quint64 edge)
{
    return edge == TSLRectEdgeMinY || edge == TSLRectEdgeMaxY;
}

// Where a point lies along an edge, from 0 to 1.
double locationAlongEdge(QPointF p, const QRectF &bounds, quint64 edge)
{
    if (edge == TSLRectEdgeMinX || edge == TSLRectEdgeMaxX)
        return (p.y() - bounds.y()) / bounds.height();
    if (isHorizontalEdge(edge))
        return (p.x() - bounds.x()) / bounds.width();
    return 0;
}

// Expects a point already on the border: whatever fails the first three exact tests is reported as
// the bottom edge. A corner counts as left or right, as in edgeForRelativePosition.
quint64 edgeOfCandidate(QPointF p, const QRectF &bounds)
{
    if (p.x() == bounds.x())
        return TSLRectEdgeMinX;
    if (p.x() == bounds.x() + bounds.width())
        return TSLRectEdgeMaxX;
    if (p.y() == bounds.y())
        return TSLRectEdgeMinY;
    return TSLRectEdgeMaxY;
}

} // namespace

QPointF TSLImageSplitterGeometry::initialRelativePosition(quint64 edge)
{
    switch (edge) {
    case TSLRectEdgeMinX:
        return {0, 0.5};
    case TSLRectEdgeMinY:
        return {0.5, 0};
    case TSLRectEdgeMaxX:
        return {1, 0.5};
    case TSLRectEdgeMaxY:
        return {0.5, 1};
    default:
        return {0.5, 0.5};
    }
}

QPointF TSLImageSplitterGeometry::projectedOntoBorder(QPointF p)
{
    if (isOnBorder(p))
        return p;
    const double x = p.x();
    const double y = p.y();
    // The smallest of the four distances names the edge: (0.3, 0.9) gives 0.3, 0.7, 0.9 and 0.1,
    // so it goes to (0.3, 1). A point past one side has a negative distance there and is pulled
    // back to that side. On a tie the order of the tests decides, left first.
    const double nearest = std::min({x, 1 - x, y, 1 - y});
    if (x == nearest)
        return {0, y};
    if (1 - x == nearest)
        return {1, y};
    return y == nearest ? QPointF(x, 0) : QPointF(x, 1);
}

quint64 TSLImageSplitterGeometry::edgeForRelativePosition(QPointF p)
{
    if (p.x() == 0)
        return TSLRectEdgeMinX;
    if (p.x() == 1)
        return TSLRectEdgeMaxX;
    if (p.y() == 0)
        return TSLRectEdgeMinY;
    if (p.y() == 1)
        return TSLRectEdgeMaxY;
    return TSLRectEdgeMinX;
}

std::optional<QRectF> TSLImageSplitterGeometry::handleFrame(QPointF relativePosition, quint64 edge, QSizeF handleSize,
                                                            const QRectF &bounds, const QMarginsF &insets)
{
    if (bounds.x() == 0 && bounds.y() == 0 && bounds.width() == 0 && bounds.height() == 0)
        return std::nullopt;
    const double w = handleSize.width();
    const double h = handleSize.height();
    QPointF o(relativePosition.x() * bounds.width() - w / 2, relativePosition.y() * bounds.height() - h / 2);
    switch (edge) {
    case TSLRectEdgeMinX:
        o.rx() += insets.left() + ExtraInset;
        break;
    case TSLRectEdgeMinY:
        o.ry() += insets.top() + ExtraInset;
        break;
    case TSLRectEdgeMaxX:
        o.rx() -= insets.right() + ExtraInset;
        break;
    case TSLRectEdgeMaxY:
        o.ry() -= insets.bottom() + ExtraInset;
        break;
    default:
        break;
    }
    // The far limit keeps the inset and the extra point free on the right and bottom whatever the
    // edge. In bounds 200 wide, a handle 21 wide on the right edge with no insets starts at 188.5
    // and is brought back to 178. The limit of 0 is applied last, so it wins when the bounds are
    // smaller than the handle.
    o.setX(std::max(0.0, std::min(o.x(), bounds.x() + bounds.width() - (w + insets.right() + ExtraInset))));
    o.setY(std::max(0.0, std::min(o.y(), bounds.y() + bounds.height() - (h + insets.bottom() + ExtraInset))));
    return QRectF(o, handleSize);
}

QPointF TSLImageSplitterGeometry::guidedPoint(QPointF dragPoint, bool snap, const QRectF &bounds, quint64 activeEdge,
                                              quint64 inactiveEdge, QPointF inactiveCenter)
{
    const QPointF p = snap ? snappedPoint(dragPoint, bounds, activeEdge, inactiveEdge, inactiveCenter) : dragPoint;
    const double x0 = bounds.x();
    const double y0 = bounds.y();
    const double x1 = x0 + bounds.width();
    const double y1 = y0 + bounds.height();
    const TSStraightLineEquation line(p, inactiveCenter);
    const auto yInside = [&](QPointF c) { return y0 <= c.y() && c.y() <= y1; };
    const auto xInside = [&](QPointF c) { return x0 <= c.x() && c.x() <= x1; };

    std::vector<QPointF> candidates;
    // A line through a corner can add the same place twice, which does no harm because the choice
    // below goes by distance.
    for (const QPointF c : {line.pointWithX(x0), line.pointWithX(x1)})
        if (yInside(c))
            candidates.push_back(c);
    for (const QPointF c : {line.pointWithY(y0), line.pointWithY(y1)})
        if (xInside(c))
            candidates.push_back(c);
    const quint64 forbidden = oppositeEdge(activeEdge);
    // An active edge above 3 drops every candidate, and the drag point, snapped or not, is then
    // returned as it is.
    std::erase_if(candidates, [&](QPointF c) { return activeEdge > 3 || edgeOfCandidate(c, bounds) == forbidden; });
    if (candidates.empty())
        return p;

    QPointF r = candidates.front();
    double nearest = QLineF(p, r).length();
    for (const QPointF c : candidates) {
        const double distance = QLineF(p, c).length();
        // The strict comparison keeps the earlier candidate on a tie, so crossings with the left
        // and right edges win over top and bottom.
        if (distance < nearest) {
            nearest = distance;
            r = c;
        }
    }

    const QPointF c = inactiveCenter;
    bool moved = false;
    const auto keepAtLeast = [&moved](double &value, double limit, bool below) {
        if (below ? value < limit : value > limit) {
            value = limit;
            moved = true;
        }
    };
    switch (inactiveEdge) {
    case TSLRectEdgeMinX:
        keepAtLeast(r.rx(), c.x() + MinimumHandleDistance, true);
        break;
    case TSLRectEdgeMaxX:
        keepAtLeast(r.rx(), c.x() - MinimumHandleDistance, false);
        break;
    case TSLRectEdgeMinY:
        keepAtLeast(r.ry(), c.y() + MinimumHandleDistance, true);
        break;
    case TSLRectEdgeMaxY:
        keepAtLeast(r.ry(), c.y() - MinimumHandleDistance, false);
        break;
    default:
        break;
    }
    if (!moved)
        return r;
    // The push changed one coordinate only, so the point may have left the border and is put back
    // on the active edge. With bounds 200 by 100, the other handle at (0, 50) and the top edge
    // active, a drag to (5, 40) picks the crossing (0, 50), is pushed to x = 30 and ends at (30,
    // 0).
    switch (activeEdge) {
    case TSLRectEdgeMinX:
        r.setX(x0);
        break;
    case TSLRectEdgeMinY:
        r.setY(y0);
        break;
    case TSLRectEdgeMaxX:
        r.setX(x1);
        break;
    case TSLRectEdgeMaxY:
        r.setY(y1);
        break;
    default:
        break;
    }
    return r;
}

QPointF TSLImageSplitterGeometry::snappedPoint(QPointF point, const QRectF &bounds, quint64 activeEdge,
                                               quint64 inactiveEdge, QPointF inactiveCenter)
{
    const double along = locationAlongEdge(point, bounds, activeEdge);
    // Changes only the coordinate that runs along the active edge; the distance from the edge
    // stays as dragged, and guidedPoint settles it afterwards.
    const auto moveAlongActiveEdge = [&](double location) {
        QPointF p = point;
        if (isHorizontalEdge(activeEdge))
            p.setX(location * bounds.width() + bounds.x());
        else
            p.setY(location * bounds.height() + bounds.y());
        return p;
    };
    const bool facing = activeEdge <= 3 && oppositeEdge(activeEdge) == inactiveEdge;
    // The facing handle is tried before the quarters, so a straight line wins over a round
    // fraction: on a top edge 200 wide with the other handle at x = 94 (0.47), a drag to x = 100
    // goes to 94, not to the middle.
    if (facing) {
        const double other = locationAlongEdge(inactiveCenter, bounds, inactiveEdge);
        if (std::abs(along - other) < SnapDistance)
            return moveAlongActiveEdge(other);
    }
    for (const double quarter : {0.25, 0.5, 0.75})
        if (std::abs(along - quarter) < SnapDistance)
            return moveAlongActiveEdge(quarter);
    return point;
}
