#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Additions to painter paths used by the application's icons and badges:
// fitting a path into a rectangle and a rectangle with chosen rounded
// corners. Reentrant.

// Corners of TSL_bezierPathWithRoundedRect, named for flipped coordinates.
enum TSLRectCorner : unsigned {
    TSLRectCornerTopLeft = 1, // (min x, min y)
    TSLRectCornerTopRight = 2, // (max x, min y)
    TSLRectCornerBottomLeft = 4, // (min x, max y)
    TSLRectCornerBottomRight = 8, // (max x, max y)
};

// Scales the path about the origin, uniformly, so that its bounds fit the size.
void TSL_scaleToFitSize(QPainterPath &path, QSizeF size);
// Moves the path so that the centre of its bounds is at the point.
void TSL_translateCenterTo(QPainterPath &path, QPointF center);
void TSL_moveToFitInRect(QPainterPath &path, const QRectF &rect);
// A closed path of the rectangle whose chosen corners are rounded with the radii.
QPainterPath TSL_bezierPathWithRoundedRect(const QRectF &rect, unsigned corners, QSizeF radii);
