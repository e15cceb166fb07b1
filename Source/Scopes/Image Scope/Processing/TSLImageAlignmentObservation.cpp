/*
 * Maps points and rectangle corners through a perspective matrix in single precision, and carries
 * the matrix to and from QTransform.
 */
#include "TSLImageAlignmentObservation.h"

QPointF TSLWarpMatrix::warpedPoint(QPointF point) const
{
    const float x = float(point.x());
    const float y = float(point.y());
    const Column &c0 = columns[0];
    const Column &c1 = columns[1];
    const Column &c2 = columns[2];
    const float u = x * c0[0] + y * c1[0] + c2[0];
    const float v = x * c0[1] + y * c1[1] + c2[1];
    const float w = x * c0[2] + y * c1[2] + c2[2];
    // Dividing by w gives the perspective: with c0 = (1, 0, 0.5) and the rest identity, (2, 0) has
    // w = 2 and lands on (1, 0).
    return QPointF(double(u / w), double(v / w));
}

QTransform TSLWarpMatrix::transform() const
{
    const Column &c0 = columns[0];
    const Column &c1 = columns[1];
    const Column &c2 = columns[2];
    // QTransform multiplies a row vector from the left, so each column here becomes one of its
    // rows.
    return QTransform(c0[0], c0[1], c0[2], c1[0], c1[1], c1[2], c2[0], c2[1], c2[2]);
}

TSLWarpMatrix TSLWarpMatrix::fromTransform(const QTransform &t)
{
    TSLWarpMatrix warp;
    warp.columns = {Column{float(t.m11()), float(t.m12()), float(t.m13())},
                    Column{float(t.m21()), float(t.m22()), float(t.m23())},
                    Column{float(t.m31()), float(t.m32()), float(t.m33())}};
    return warp;
}

TSLWarpedQuad TSLMakeWarpedQuad(const QRectF &rect, const TSLWarpMatrix &warp)
{
    // With y up, QRectF's bottom(), the largest y, is the upper edge.
    return {warp.warpedPoint({rect.left(), rect.bottom()}), warp.warpedPoint({rect.right(), rect.bottom()}),
            warp.warpedPoint({rect.left(), rect.top()}), warp.warpedPoint({rect.right(), rect.top()})};
}
