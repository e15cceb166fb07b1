#include "TSFluidConnectionGeometry.h"

#include <gtest/gtest.h>

namespace {

using Geometry = TSFluidConnectionGeometry;

// The 50-point gutter between the panes; rectangles are a block's rows spread across it.
constexpr double kGutterWidth = 50;

QRectF rows(double top, double height)
{
    return QRectF(0, top, kGutterWidth, height);
}

TEST(TSFluidConnectionGeometryTest, anInsertionHasNoBarOnAAndAMarkerTwoPointsHigh)
{
    const QRectF a = rows(100, 1); // an empty range's rows: one point high
    const QRectF b = rows(80, 42);
    EXPECT_FALSE(Geometry::barA(a));
    ASSERT_TRUE(Geometry::barB(b));
    EXPECT_EQ(*Geometry::barB(b), QLineF(kGutterWidth - 1, 80, kGutterWidth - 1, 122));
    const Geometry::Curve curve = Geometry::curve(a, b, false);
    // A's end is the middle of its one-point line.
    EXPECT_DOUBLE_EQ(curve.start.y(), 100.5);
    EXPECT_EQ(Geometry::horizontalMarkerRect(a), QRectF(0, 99.5, kGutterWidth, 2));
    // A block of its own height keeps it.
    EXPECT_EQ(Geometry::horizontalMarkerRect(b), b);
    EXPECT_EQ(Geometry::horizontalMarkerRect(rows(10, 0)), rows(10, 0));
}

TEST(TSFluidConnectionGeometryTest, overlappingBlocksAreJoinedByALevelLine)
{
    const QRectF a = rows(100, 60); // inset 7.5: 107.5 ... 152.5
    const QRectF b = rows(130, 60); // inset 7.5: 137.5 ... 182.5
    const Geometry::Curve curve = Geometry::curve(a, b, false);
    EXPECT_DOUBLE_EQ(curve.start.y(), 145);
    EXPECT_DOUBLE_EQ(curve.end.y(), 145);
    // Asked to centre, each end takes its own block's middle instead.
    const Geometry::Curve centred = Geometry::curve(a, b, true);
    EXPECT_DOUBLE_EQ(centred.start.y(), 130);
    EXPECT_DOUBLE_EQ(centred.end.y(), 160);
}

TEST(TSFluidConnectionGeometryTest, aOneLineBlockAgainstATenLineBlock)
{
    struct Row
    {
        const char *name;
        QRectF a;
        QRectF b;
        double startY;
        double endY;
    };
    // 14-point lines: a one-line block connects from its middle; a ten-line
    // block from 3 × 2.5 = 7.5 points inside the edge that faces the other.
    const Row table[] = {
        {"the short block above", rows(0, 14), rows(200, 140), 7, 207.5},
        {"the short block below", rows(400, 14), rows(200, 140), 407, 332.5},
        {"the tall block on A", rows(0, 140), rows(300, 14), 132.5, 307},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        const Geometry::Curve curve = Geometry::curve(row.a, row.b, false);
        EXPECT_DOUBLE_EQ(curve.start.y(), row.startY);
        EXPECT_DOUBLE_EQ(curve.end.y(), row.endY);
    }
}

TEST(TSFluidConnectionGeometryTest, theCurveRunsFromEdgeToEdgeWithControlsAFifthOfTheWayIn)
{
    const Geometry::Curve curve = Geometry::curve(rows(0, 14), rows(200, 140), false);
    EXPECT_DOUBLE_EQ(curve.start.x(), 0);
    EXPECT_DOUBLE_EQ(curve.end.x(), kGutterWidth);
    // The control offset is the gutter's width ÷ 2.5: 20 points.
    EXPECT_EQ(curve.controlA, QPointF(20, curve.start.y()));
    EXPECT_EQ(curve.controlB, QPointF(30, curve.end.y()));
}

TEST(TSFluidConnectionGeometryTest, barsNeedABlockTallerThanTheConnectionLine)
{
    EXPECT_FALSE(Geometry::barA(rows(0, 2.5)));
    ASSERT_TRUE(Geometry::barA(rows(0, 2.6)));
    EXPECT_EQ(*Geometry::barA(rows(10, 30)), QLineF(1, 10, 1, 40));
    const auto [left, right] = Geometry::edgeLines(QRectF(0, 0, kGutterWidth, 300));
    EXPECT_EQ(left, QLineF(1, 0, 1, 300));
    EXPECT_EQ(right, QLineF(49, 0, 49, 300));
}

} // namespace
