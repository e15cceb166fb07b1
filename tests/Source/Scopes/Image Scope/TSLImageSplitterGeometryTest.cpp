#include "TSLImageSplitterGeometry.h"
#include "TSStraightLineEquation.h"

#include <gtest/gtest.h>

namespace {

const QRectF kBounds(0, 0, 400, 300);

std::string text(QPointF p)
{
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

} // namespace

TEST(TSLImageSplitterGeometry, PositionsOffTheBorderGoToTheNearestEdge)
{
    struct Row
    {
        QPointF given;
        QPointF projected;
        quint64 edge;
    };
    const Row rows[] = {
        {{0.0001, 0.0001}, {0, 0.0001}, TSLRectEdgeMinX},
        {{0.9999, 0.9999}, {1, 0.9999}, TSLRectEdgeMaxX},
        {{0.3, 0.5}, {0, 0.5}, TSLRectEdgeMinX},
        {{0.5, 0.1}, {0.5, 0}, TSLRectEdgeMinY},
        {{0.5, 0.95}, {0.5, 1}, TSLRectEdgeMaxY},
        {{0.5, 0}, {0.5, 0}, TSLRectEdgeMinY}, // on the border: unchanged
        {{0.5, 1}, {0.5, 1}, TSLRectEdgeMaxY},
        {{1, 0}, {1, 0}, TSLRectEdgeMaxX}, // a corner counts as the side edge
        {{0, 1}, {0, 1}, TSLRectEdgeMinX},
        {{-0.2, 0.5}, {0, 0.5}, TSLRectEdgeMinX}, // outside: the smallest distance is negative
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(text(row.given));
        const QPointF projected = TSLImageSplitterGeometry::projectedOntoBorder(row.given);
        EXPECT_EQ(projected, row.projected) << text(projected);
        EXPECT_EQ(TSLImageSplitterGeometry::edgeForRelativePosition(projected), row.edge);
    }
}

TEST(TSLImageSplitterGeometry, HandlesLieInsideTheViewMovedInFromTheirEdge)
{
    struct Row
    {
        QPointF position;
        quint64 edge;
        QMarginsF insets;
        QPointF origin;
    };
    const Row rows[] = {
        {{0.5, 0}, TSLRectEdgeMinY, {}, {190, 0}}, // moved in from (190, -10), held at 0
        {{1, 1}, TSLRectEdgeMaxY, {}, {379, 279}}, // clamped at the right and the bottom
        {{0.5, 1}, TSLRectEdgeMaxY, {0, 0, 0, 40}, {190, 239}}, // lifted above a bottom toolbar
        {{0, 0.5}, TSLRectEdgeMinX, {}, {0, 140}}, // a centred frame starting below 0 is held at 0
        {{1, 0.5}, TSLRectEdgeMaxX, {}, {379, 140}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(text(row.position));
        const auto frame
            = TSLImageSplitterGeometry::handleFrame(row.position, row.edge, QSizeF(20, 20), kBounds, row.insets);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->topLeft(), row.origin) << text(frame->topLeft());
        EXPECT_EQ(frame->size(), QSizeF(20, 20));
    }
    EXPECT_FALSE(TSLImageSplitterGeometry::handleFrame({0.5, 0}, TSLRectEdgeMinY, QSizeF(20, 20), QRectF(), {}));
}

TEST(TSLImageSplitterGeometry, ShiftSnapsToTheOtherHandleThenToQuarters)
{
    const QPointF bottomHandle(100, 300); // x = 0.25 of the width
    struct Row
    {
        const char *name;
        QPointF point;
        quint64 inactiveEdge;
        QPointF inactiveCenter;
        QPointF snapped;
    };
    const Row rows[] = {
        {"near the facing handle", {110, 0}, TSLRectEdgeMaxY, {125, 300}, {125, 0}},
        {"facing handle too far, a quarter near", {195, 0}, TSLRectEdgeMaxY, bottomHandle, {200, 0}},
        {"nothing near", {160, 0}, TSLRectEdgeMaxY, {330, 300}, {160, 0}},
        {"handles not facing: quarters only", {285, 0}, TSLRectEdgeMinX, {0, 150}, {300, 0}},
        {"along a side edge by the height", {0, 80}, TSLRectEdgeMinY, {200, 0}, {0, 75}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const quint64 active = TSLImageSplitterGeometry::edgeForRelativePosition(
            QPointF(row.point.x() / kBounds.width(), row.point.y() / kBounds.height()));
        const QPointF snapped
            = TSLImageSplitterGeometry::snappedPoint(row.point, kBounds, active, row.inactiveEdge, row.inactiveCenter);
        EXPECT_EQ(snapped, row.snapped) << text(snapped);
    }
}

TEST(TSLImageSplitterGeometry, TheGuideKeepsTheDraggedHandleOnTheBorderThroughTheOtherHandle)
{
    // Top handle dragged, the other at the bottom middle.
    const QPointF bottom(200, 300);
    const QPointF guided
        = TSLImageSplitterGeometry::guidedPoint({120, 40}, false, kBounds, TSLRectEdgeMinY, TSLRectEdgeMaxY, bottom);
    EXPECT_NEAR(guided.x(), 200 - 80 * 300.0 / 260, 1e-9);
    EXPECT_EQ(guided.y(), 0);
    // Towards the bottom edge it goes round the corner onto a side, never onto the bottom
    // (and, within 30 points of the bottom handle's edge, back onto its own edge).
    const QPointF low
        = TSLImageSplitterGeometry::guidedPoint({20, 290}, false, kBounds, TSLRectEdgeMinY, TSLRectEdgeMaxY, bottom);
    EXPECT_EQ(low.x(), 0) << text(low);
    EXPECT_LT(low.y(), 300);
    const QPointF lowRight
        = TSLImageSplitterGeometry::guidedPoint({390, 280}, false, kBounds, TSLRectEdgeMinY, TSLRectEdgeMaxY, bottom);
    EXPECT_EQ(lowRight.x(), 400) << text(lowRight);
    // With Shift near the bottom handle's x the line becomes exactly vertical.
    EXPECT_EQ(TSLImageSplitterGeometry::guidedPoint({207, 60}, true, kBounds, TSLRectEdgeMinY, TSLRectEdgeMaxY, bottom),
              QPointF(200, 0));
}

TEST(TSLImageSplitterGeometry, TheDraggedHandleStaysThirtyPointsFromTheOtherAcrossItsEdge)
{
    // The other handle on the left edge at x = 10: the dragged top handle stops at x = 40, back on the top edge.
    const QPointF left(10, 150);
    const QPointF guided
        = TSLImageSplitterGeometry::guidedPoint({5, 2}, false, kBounds, TSLRectEdgeMinY, TSLRectEdgeMinX, left);
    EXPECT_EQ(guided, QPointF(40, 0)) << text(guided);
    // Far enough: left alone.
    const QPointF far
        = TSLImageSplitterGeometry::guidedPoint({300, 0}, false, kBounds, TSLRectEdgeMinY, TSLRectEdgeMinX, left);
    EXPECT_EQ(far.y(), 0);
    EXPECT_GT(far.x(), 40);
}

TEST(TSLImageSplitterGeometry, AGuideWithoutCandidatesAnswersThePointer)
{
    // An unknown edge drops every candidate.
    EXPECT_EQ(TSLImageSplitterGeometry::guidedPoint({50, 60}, false, kBounds, 7, TSLRectEdgeMaxY, {200, 300}),
              QPointF(50, 60));
}

TEST(TSStraightLineEquation, AnswersPointsOfTheLine)
{
    const TSStraightLineEquation slanted({0, 1}, {2, 5});
    EXPECT_EQ(slanted.pointWithX(1), QPointF(1, 3));
    EXPECT_EQ(slanted.pointWithY(9), QPointF(4, 9));
    const TSStraightLineEquation vertical({3, 0}, {3, 10});
    EXPECT_TRUE(vertical.isVertical());
    EXPECT_EQ(vertical.pointWithY(7), QPointF(3, 7));
    EXPECT_EQ(vertical.pointWithX(5), QPointF(5, 0)); // slope and intercept stay 0
}
