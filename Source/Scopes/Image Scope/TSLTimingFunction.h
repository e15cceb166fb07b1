#pragma once

#include <QEasingCurve>
#include <QPointF>

// The three timing curves of the image scope's motion, as cubic Béziers from
// (0, 0) to (1, 1) through the two control points.
inline QEasingCurve TSLTimingFunction(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

inline QEasingCurve TSLEaseOut()
{
    return TSLTimingFunction({0, 0}, {0.58, 1});
}
inline QEasingCurve TSLEaseIn()
{
    return TSLTimingFunction({0.42, 0}, {1, 1});
}
inline QEasingCurve TSLEaseInEaseOut()
{
    return TSLTimingFunction({0.42, 0}, {0.58, 1});
}

// Zooms, snap-backs and scroll moves take a sixth of a second.
inline constexpr int TSLImageScrollAnimationMilliseconds = 1000 / 6;
