/*
 * Checks how the commit graph view places, paints and describes one row, and how a cell sets that
 * view beside its content. The painting tests size the view, hand it a row, render it into an
 * image and sample single pixels by nearness to a colour. Expected positions follow from the lane
 * geometry: lane n lies at x = 8 + 10n, and the node at half the height, 12 in a 24-point row. The
 * tooltip tests query the same positions without painting.
 */
#include "TSLCommitGraphView.h"
#include "TSLCommitGraphCellView.h"
#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The view painted offscreen over white, at one pixel per point.
QImage paintedGraph(TSLCommitGraphView &view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, so the white fill survives wherever the
    // view paints nothing; isBlank depends on that.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Sum of the channel differences, from 0 for equal colours to 765 for black against white. Alpha
// takes no part.
int colourDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Whether the pixel is nearer the colour than the other (white by default):
// antialiased strokes cover edge pixels only in part.
bool isInkOf(const QImage &image, int x, int y, const QColor &color, const QColor &other = Qt::white)
{
    const QColor pixel = image.pixelColor(x, y);
    // The comparison is strict, so a pixel equally far from both colours is not ink.
    return colourDistance(pixel, color) < colourDistance(pixel, other);
}

// The pixel or one of its neighbours above and to the left.
bool hasInkNear(const QImage &image, int x, int y, const QColor &color)
{
    // An integer coordinate is the corner where four pixels meet, so a thin stroke through it may
    // fall on any of them. Both x and y must be at least 1.
    return isInkOf(image, x, y, color) || isInkOf(image, x - 1, y, color) || isInkOf(image, x, y - 1, color)
        || isInkOf(image, x - 1, y - 1, color);
}

bool isBlank(const QImage &image, int x, int y)
{
    const QColor pixel = image.pixelColor(x, y);
    // The margin below 255 lets the faint fringe of an antialiased stroke pass as blank.
    return pixel.red() > 240 && pixel.green() > 240 && pixel.blue() > 240;
}

// An edge lists its start lane, its end lane and its colour index. A start lane of -1 stands for
// the node itself.
std::shared_ptr<const TSLCommitGraphRow> graphViewRow(qint64 nodeLane, bool isMerge, bool isHead, qint64 laneCount,
                                                      std::vector<TSLCommitGraphEdge> edges)
{
    return std::make_shared<const TSLCommitGraphRow>(nodeLane, 0, isMerge, isHead, laneCount, std::move(edges));
}

} // namespace

TEST(TSLCommitGraphViewTest, Geometry)
{
    EXPECT_EQ(TSLCommitGraphView::xForLane(0), 8);
    EXPECT_EQ(TSLCommitGraphView::xForLane(2), 28);
    // No lanes still take the width of one: 15 points, then 10 more per further lane, so three
    // lanes need 35.
    EXPECT_EQ(TSLCommitGraphView::gutterWidthForLaneCount(0), 15);
    EXPECT_EQ(TSLCommitGraphView::gutterWidthForLaneCount(1), 15);
    EXPECT_EQ(TSLCommitGraphView::gutterWidthForLaneCount(3), 35);
    EXPECT_EQ(TSLCommitGraphView::colorForIndex(-1), secondaryLabelColor());
    // Indexes wrap around the eight colours, so 9 gives the colour at 1. A negative index gets the
    // neutral label colour.
    EXPECT_EQ(TSLCommitGraphView::colorForIndex(9), systemColor(TSSystemColor::Green));
    EXPECT_EQ(TSLCommitGraphView::colorForIndex(2), systemColor(TSSystemColor::Orange));
    EXPECT_EQ(TSLCommitGraphView::laneColors().size(), 8);
}

TEST(TSLCommitGraphViewTest, StraightLaneZeroRunsThroughTheRow)
{
    TSLCommitGraphView view;
    view.resize(35, 24);
    // The node sits on lane 2, away from the line.
    view.setRow(graphViewRow(2, false, false, 3, {{0, 0, 0}}));
    const QImage image = paintedGraph(view);
    const QColor blue = TSLCommitGraphView::colorForIndex(0);
    for (int y = 1; y < 23; ++y)
        EXPECT_TRUE(isInkOf(image, 8, y, blue)) << "y " << y;
    // Five points to either side of the line, halfway to the next lane.
    EXPECT_TRUE(isBlank(image, 3, 12));
    EXPECT_TRUE(isBlank(image, 13, 12));
}

// From the node on lane 0 (8, centre) to lane 2 at the bottom (28, 24), with
// control points at the middle height: the curve passes (18, 18).
TEST(TSLCommitGraphViewTest, CurveFromTheNodeToALaneBelow)
{
    TSLCommitGraphView view;
    view.resize(35, 24);
    view.setRow(graphViewRow(0, false, false, 3, {{-1, 2, 2}}));
    // Lane -1 ignores the given y of 0 and takes the node's lane and centre height; a real lane
    // keeps its y.
    EXPECT_EQ(view.pointForLane(-1, 0, 0, 12), QPointF(8, 12));
    EXPECT_EQ(view.pointForLane(2, 24, 0, 12), QPointF(28, 24));
    const QImage image = paintedGraph(view);
    const QColor orange = TSLCommitGraphView::colorForIndex(2);
    // At the curve's midpoint x = (8 + 3·8 + 3·28 + 28) / 8 = 18 and y = (12 + 3·18 + 3·18 + 24) /
    // 8 = 18.
    EXPECT_TRUE(hasInkNear(image, 18, 18, orange));
    EXPECT_TRUE(hasInkNear(image, 28, 23, orange));
    // Nothing rises above the node, lane 2 is reached only near the bottom, and lane 0 does not go
    // on below the node.
    EXPECT_TRUE(isBlank(image, 18, 6));
    EXPECT_TRUE(isBlank(image, 28, 14));
    EXPECT_TRUE(isBlank(image, 8, 22));
}

TEST(TSLCommitGraphViewTest, HeadMergeDrawsTwoRings)
{
    TSLCommitGraphView view;
    view.resize(15, 24);
    const QColor base = view.palette().color(QPalette::Base);
    const QColor blue = TSLCommitGraphView::colorForIndex(0);

    view.setRow(graphViewRow(0, true, true, 1, {}));
    const QImage headMerge = paintedGraph(view);
    // A ring 8 points across has its stroke 4 from the centre; one 13 across has it 6.5 away,
    // which falls in pixel row 5.
    EXPECT_TRUE(isInkOf(headMerge, 8 + 4, 12, blue, base)); // the hollow 8-point ring
    EXPECT_TRUE(isInkOf(headMerge, 8, 12, base, blue)); // its empty inside
    EXPECT_TRUE(isInkOf(headMerge, 8, 12 - 7, blue, base)); // the 13-point ring

    view.setRow(graphViewRow(0, false, false, 1, {}));
    const QImage dot = paintedGraph(view);
    EXPECT_TRUE(isInkOf(dot, 8, 12, blue, base));
    EXPECT_TRUE(isBlank(dot, 8, 12 - 7));

    // A null row is allowed and clears what the former row painted.
    view.setRow(nullptr);
    const QImage nothing = paintedGraph(view);
    EXPECT_TRUE(isBlank(nothing, 8, 12));
}

TEST(TSLCommitGraphViewTest, ToolTipsNameTheNodeAndTheLanes)
{
    TSLCommitGraphView view;
    view.resize(35, 24);
    view.setBranchNameByLane({{0, QStringLiteral("main")}, {2, QStringLiteral("topic")}});
    EXPECT_EQ(view.toolTipAtPoint({8, 12}), QString()); // no row yet

    view.setRow(graphViewRow(0, false, true, 3, {{-1, 0, 0}}));
    EXPECT_EQ(view.toolTipAtPoint({8, 12}), QStringLiteral("main (tip)"));
    // 5 points right and 5 down from the node's centre still count as the node, so the suffix
    // stays.
    EXPECT_EQ(view.toolTipAtPoint({13, 17}), QStringLiteral("main (tip)"));
    // 6 points right of lane 1 is nearer lane 2's centre and 4 points from it.
    EXPECT_EQ(view.toolTipAtPoint({24, 2}), QStringLiteral("topic"));
    EXPECT_EQ(view.toolTipAtPoint({18, 2}), QString()); // lane 1 has no name
    EXPECT_EQ(view.toolTipAtPoint({8, 1}), QStringLiteral("main"));
    // 34 is nearer to lane 3 at 38 than to lane 2 at 28, and a row of three lanes ends with lane
    // 2.
    EXPECT_EQ(view.toolTipAtPoint({34, 2}), QString()); // beyond the row's lanes

    view.setRow(graphViewRow(0, true, false, 1, {}));
    EXPECT_EQ(view.toolTipAtPoint({8, 12}), QStringLiteral("main (merge)"));
    view.setRow(graphViewRow(1, false, true, 2, {}));
    // Without a branch name the tip suffix is not shown alone either.
    EXPECT_EQ(view.toolTipAtPoint({18, 12}), QString()); // unnamed node lane
}

TEST(TSLCommitGraphViewTest, CellPlacesGutterAndContent)
{
    auto *content = new QLabel(QStringLiteral("content"));
    TSLCommitGraphCellView cell(content, 35);
    cell.resize(300, 40);
    cell.show();
    EXPECT_EQ(cell.graphView()->width(), 35);
    EXPECT_EQ(content->geometry().left(), 35);
    // QRect::right() is left + width - 1, here 35 + 265 - 1.
    EXPECT_EQ(content->geometry().right(), 299);
    EXPECT_EQ(cell.graphView()->height(), 40);

    cell.setGutterWidth(15);
    // A layout change is normally carried out by a posted event, and no event loop runs here, so
    // the layout is activated by hand before the geometry is read.
    cell.layout()->activate();
    EXPECT_EQ(cell.graphView()->width(), 15);
    EXPECT_EQ(content->geometry().left(), 15);

    cell.graphView()->setRow(
        std::make_shared<const TSLCommitGraphRow>(0, 0, false, false, 1, std::vector<TSLCommitGraphEdge>{}));
    cell.prepareForReuse();
    EXPECT_FALSE(cell.graphView()->row());
}
