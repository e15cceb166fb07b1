#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <array>
#include <variant>

// What a registration found, in extent coordinates (origin at the bottom
// left, y up), mapping image B (floating) onto image A (reference). Plain
// values; any thread.

// A 3 x 3 perspective matrix stored by columns c0, c1, c2, each (x, y, z): a
// point (x, y) maps to (u / w, v / w) with (u, v, w) = x c0 + y c1 + c2,
// computed in single precision. c2.z is the scale element.
struct TSLWarpMatrix
{
    using Column = std::array<float, 3>;
    std::array<Column, 3> columns{Column{1, 0, 0}, Column{0, 1, 0}, Column{0, 0, 1}};

    QPointF warpedPoint(QPointF point) const;
    // The same mapping as a (projective) QTransform.
    QTransform transform() const;
    static TSLWarpMatrix fromTransform(const QTransform &transform);
    bool operator==(const TSLWarpMatrix &other) const = default;
};

struct TSLTranslationalAlignmentObservation
{
    QTransform alignmentTransform; // a translation
    bool operator==(const TSLTranslationalAlignmentObservation &other) const = default;
};

struct TSLHomographicAlignmentObservation
{
    TSLWarpMatrix warpTransform;
    bool operator==(const TSLHomographicAlignmentObservation &other) const = default;
};

// std::monostate: no observation.
using TSLImageAlignmentObservation
    = std::variant<std::monostate, TSLTranslationalAlignmentObservation, TSLHomographicAlignmentObservation>;

// The four corners of a rectangle warped, in the order top left (minX, maxY),
// top right, bottom left, bottom right.
struct TSLWarpedQuad
{
    QPointF topLeft;
    QPointF topRight;
    QPointF bottomLeft;
    QPointF bottomRight;
};

TSLWarpedQuad TSLMakeWarpedQuad(const QRectF &rect, const TSLWarpMatrix &warp);
