#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <optional>

// Where the Fluid layout's connections view draws one change: the coloured
// bar along each pane's edge of the gutter, and the S-shaped curve from A's
// edge to B's edge. The rectangles are the change's rows on each side,
// already spread across the gutter. Pure functions; any thread.
class TSFluidConnectionGeometry
{
public:
    // The gutter's two edge lines and the bars.
    static constexpr double BorderLineWidth = 2.0;
    // The curves; also the height a block needs for a bar.
    static constexpr double ConnectionLineWidth = 2.5;
    // An empty side's marker between 0 (exclusive) and 1 point high is drawn this high, centred.
    static constexpr double HorizontalMarkerMinimumHeight = 2.0;

    struct Curve
    {
        QPointF start;
        QPointF controlA;
        QPointF controlB;
        QPointF end;
    };

    // Along the gutter's left edge over A's rows, when A is taller than the connection line.
    static std::optional<QLineF> barA(const QRectF &rectA, double borderLineWidth = BorderLineWidth,
                                      double connectionLineWidth = ConnectionLineWidth);
    // Along the gutter's right edge over B's rows, likewise.
    static std::optional<QLineF> barB(const QRectF &rectB, double borderLineWidth = BorderLineWidth,
                                      double connectionLineWidth = ConnectionLineWidth);
    // The two edge lines of the gutter, half a border line inside its bounds.
    static std::pair<QLineF, QLineF> edgeLines(const QRectF &bounds, double borderLineWidth = BorderLineWidth);
    // Each end stays half of min(height, 6 × the line width) inside its block:
    // from the middles when centred; a level line across the middle of the
    // overlap of the two inset blocks; otherwise from the edges that face
    // each other. The control points lie the gutter's width ÷ 2.5 in from the ends.
    static Curve curve(const QRectF &rectA, const QRectF &rectB, bool centred,
                       double connectionLineWidth = ConnectionLineWidth);
    // A rectangle more than 0 and at most 1 point high grows about its middle to the minimum.
    static QRectF horizontalMarkerRect(const QRectF &rect);
};
