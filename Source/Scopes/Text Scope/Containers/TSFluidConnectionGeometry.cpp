/*
 * Works out the lines that join two blocks across a strip: a bar along each block, the strip's two
 * edge lines, and a four-point curve between the blocks. Everything is computed from the
 * rectangles and line widths passed in, and no state is kept.
 */
#include "TSFluidConnectionGeometry.h"

#include <algorithm>

// A block connects from its middle up to this many line widths high.
static constexpr double kCentredBlockLineWidths = 6;
static constexpr double kControlOffsetDivisor = 2.5;

std::optional<QLineF> TSFluidConnectionGeometry::barA(const QRectF &rectA, double borderLineWidth,
                                                      double connectionLineWidth)
{
    // A block no taller than the connection line gets no bar.
    if (rectA.height() <= connectionLineWidth)
        return std::nullopt;
    // Moved in by half the width so that the stroke stays inside: with a left edge of 0 and a
    // width of 2, x is 1 and the stroke covers 0 to 2.
    const double x = rectA.left() + borderLineWidth / 2;
    return QLineF(x, rectA.top(), x, rectA.bottom());
}

std::optional<QLineF> TSFluidConnectionGeometry::barB(const QRectF &rectB, double borderLineWidth,
                                                      double connectionLineWidth)
{
    if (rectB.height() <= connectionLineWidth)
        return std::nullopt;
    const double x = rectB.right() - borderLineWidth / 2;
    return QLineF(x, rectB.top(), x, rectB.bottom());
}

std::pair<QLineF, QLineF> TSFluidConnectionGeometry::edgeLines(const QRectF &bounds, double borderLineWidth)
{
    const QRectF inset = bounds.adjusted(borderLineWidth / 2, 0, -borderLineWidth / 2, 0);
    return {QLineF(inset.left(), inset.top(), inset.left(), inset.bottom()),
            QLineF(inset.right(), inset.top(), inset.right(), inset.bottom())};
}

static QRectF insetBlock(const QRectF &block, double connectionLineWidth)
{
    // With a line width of 2 the limit is 12. A block 10 high shrinks to its middle, while one 40
    // high loses 6 at each end and keeps 28, so the curve stays clear of its corners.
    const double inset = std::min(block.height(), kCentredBlockLineWidths * connectionLineWidth) / 2;
    return block.adjusted(0, inset, 0, -inset);
}

TSFluidConnectionGeometry::Curve TSFluidConnectionGeometry::curve(const QRectF &rectA, const QRectF &rectB,
                                                                  bool centred, double connectionLineWidth)
{
    const QRectF a = insetBlock(rectA, connectionLineWidth);
    const QRectF b = insetBlock(rectB, connectionLineWidth);
    double yA = 0;
    double yB = 0;
    // Overlap in height alone: the rectangles span different x ranges only when spread differently.
    const double overlapTop = std::max(a.top(), b.top());
    const double overlapBottom = std::min(a.bottom(), b.bottom());
    if (centred) {
        yA = a.center().y();
        yB = b.center().y();
    } else if (overlapTop <= overlapBottom) {
        // Blocks that share some height are joined by a level line: 10 to 50 and 30 to 80 meet at
        // 40. Blocks that only touch count as sharing, so the branches below handle a real gap and
        // join the two facing ends.
        yA = yB = (overlapTop + overlapBottom) / 2;
    } else if (a.top() >= b.bottom()) {
        yA = a.top();
        yB = b.bottom();
    } else {
        yA = a.bottom();
        yB = b.top();
    }
    const double xA = rectA.left();
    const double xB = rectB.right();
    const double offset = rectA.width() / kControlOffsetDivisor;
    // Each control point has the height of its own end, so the curve leaves and arrives
    // horizontally. A strip 100 wide puts the control points 40 in from the ends.
    return {{xA, yA}, {xA + offset, yA}, {xB - offset, yB}, {xB, yB}};
}

QRectF TSFluidConnectionGeometry::horizontalMarkerRect(const QRectF &rect)
{
    // Only heights above 0 and up to 1 are replaced, by a rectangle of the minimum height around
    // the same middle; an empty rectangle stays empty.
    if (rect.height() <= 0 || rect.height() > 1)
        return rect;
    const double middle = rect.center().y();
    return QRectF(rect.left(), middle - HorizontalMarkerMinimumHeight / 2, rect.width(), HorizontalMarkerMinimumHeight);
}
