/*
 * Turns two points into a slope and a y-intercept and answers the point of that line for a given x
 * or y.
 */
#include "TSStraightLineEquation.h"

TSStraightLineEquation::TSStraightLineEquation(QPointF point1, QPointF point2)
    : m_point1(point1)
    , m_point2(point2)
{
    const double run = point2.x() - point1.x();
    if (run == 0) {
        m_isVertical = true;
        return;
    }
    // For (1, 3) and (3, 7) the slope is 4 / 2 = 2 and the intercept 3 - 2 * 1 = 1.
    m_slope = (point2.y() - point1.y()) / run;
    m_yIntercept = point1.y() - m_slope * point1.x();
}

QPointF TSStraightLineEquation::pointWithX(double x) const
{
    return QPointF(x, m_slope * x + m_yIntercept);
}

QPointF TSStraightLineEquation::pointWithY(double y) const
{
    if (m_isVertical)
        return QPointF(m_point1.x(), y);
    return QPointF((y - m_yIntercept) / m_slope, y);
}
