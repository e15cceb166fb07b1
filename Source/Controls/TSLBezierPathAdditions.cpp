/*
 * Fits painter paths into rectangles and builds rectangles with chosen rounded corners. Fitting
 * scales first and centres afterwards, both measured from the path's bounds at that moment.
 */
#include "TSLBezierPathAdditions.h"

#include <QTransform>

#include <algorithm>

void TSL_scaleToFitSize(QPainterPath &path, QSizeF size)
{
    const QRectF bounds = path.boundingRect();
    // The smaller ratio keeps the proportions: bounds of 20 by 10 fitted to 10 by 10 give min(0.5,
    // 1) = 0.5, so 10 by 5.
    const double scale = std::min(size.width() / bounds.width(), size.height() / bounds.height());
    path = QTransform::fromScale(scale, scale).map(path);
}

void TSL_translateCenterTo(QPainterPath &path, QPointF center)
{
    path.translate(center - path.boundingRect().center());
}

void TSL_moveToFitInRect(QPainterPath &path, const QRectF &rect)
{
    // Scaling about the origin also shifts a path that lies away from it, so centring has to come
    // last.
    TSL_scaleToFitSize(path, rect.size());
    TSL_translateCenterTo(path, rect.center());
}

QPainterPath TSL_bezierPathWithRoundedRect(const QRectF &rect, unsigned corners, QSizeF radii)
{
    const double rx = radii.width();
    const double ry = radii.height();
    const double minX = rect.left();
    const double minY = rect.top();
    const double maxX = rect.right();
    const double maxY = rect.bottom();
    // Each corner is one cubic curve whose second control point is its end.
    auto corner = [&](QPainterPath &path, bool rounded, QPointF lineEnd, QPointF cornerPoint, QPointF curveEnd) {
        if (!rounded) {
            path.lineTo(cornerPoint);
            return;
        }
        path.lineTo(lineEnd);
        path.cubicTo(cornerPoint, curveEnd, curveEnd);
    };
    QPainterPath path;
    // Starts past the top left corner when that one is rounded, because the last corner's curve
    // ends there; the sides then follow by way of top right, bottom right and bottom left.
    path.moveTo((corners & TSLRectCornerTopLeft) ? QPointF(minX + rx, minY) : QPointF(minX, minY));
    corner(path, corners & TSLRectCornerTopRight, {maxX - rx, minY}, {maxX, minY}, {maxX, minY + ry});
    corner(path, corners & TSLRectCornerBottomRight, {maxX, maxY - ry}, {maxX, maxY}, {maxX - rx, maxY});
    corner(path, corners & TSLRectCornerBottomLeft, {minX + rx, maxY}, {minX, maxY}, {minX, maxY - ry});
    corner(path, corners & TSLRectCornerTopLeft, {minX, minY + ry}, {minX, minY}, {minX + rx, minY});
    path.closeSubpath();
    return path;
}
