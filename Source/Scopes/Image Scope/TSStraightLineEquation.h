#pragma once

#include <QPointF>

// The straight line through two points, as the splitter's guide uses it:
// slope and y-intercept, or vertical when both points share their x. A
// vertical line keeps slope and intercept 0, so pointWithX answers y = 0 on
// it. A plain value; any thread.
class TSStraightLineEquation
{
public:
    TSStraightLineEquation(QPointF point1, QPointF point2);

    QPointF point1() const { return m_point1; }
    QPointF point2() const { return m_point2; }
    bool isVertical() const { return m_isVertical; }

    QPointF pointWithX(double x) const;
    QPointF pointWithY(double y) const;

private:
    double m_slope = 0;
    double m_yIntercept = 0;
    bool m_isVertical = false;
    QPointF m_point1;
    QPointF m_point2;
};
