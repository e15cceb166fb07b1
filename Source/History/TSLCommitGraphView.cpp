/*
 * Paints one row of the commit graph and answers tooltip requests over it. The row object already
 * holds the lanes, colour indexes and segments; this code only turns lanes into x positions and
 * stretches the segments over the widget's height. Painting and hit testing both go through
 * xForLane(), so what is drawn and what reacts to the pointer stay aligned. Without a row nothing
 * is painted and no tooltip is given.
 */
#include "TSLCommitGraphView.h"

#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace {

constexpr double CommitGraphLaneSpacing = 10;
constexpr double CommitGraphLaneHalfWidth = 5;
constexpr double CommitGraphNodeHitRadius = 8;
constexpr double CommitGraphLineWidth = 1.5;
// Lies between the dot's 8 and the head ring's 13, so that lines end a little short of the dot.
constexpr double CommitGraphNodeClearDiameter = 11;
constexpr double CommitGraphHeadRingDiameter = 13;
constexpr double CommitGraphNodeDiameter = 8;

QRectF commitGraphCircle(const QPointF &centre, double diameter)
{
    return {centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter};
}

} // namespace

TSLCommitGraphView::TSLCommitGraphView(QWidget *parent)
    : QWidget(parent)
{
    // Only lines and a node are painted, so Qt still has to draw what lies behind them.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TSLCommitGraphView::setRow(std::shared_ptr<const TSLCommitGraphRow> row)
{
    m_row = std::move(row);
    update();
}

QList<QColor> TSLCommitGraphView::laneColors()
{
    // The order matters: the layout gives index 0 to the base chain and 1 to the compared branch,
    // and hands out the rest from 2.
    return {systemColor(TSSystemColor::Blue),   systemColor(TSSystemColor::Green), systemColor(TSSystemColor::Orange),
            systemColor(TSSystemColor::Purple), systemColor(TSSystemColor::Red),   systemColor(TSSystemColor::Teal),
            systemColor(TSSystemColor::Yellow), systemColor(TSSystemColor::Pink)};
}

QColor TSLCommitGraphView::colorForIndex(qint64 index)
{
    if (index < 0)
        return secondaryLabelColor();
    const QList<QColor> colors = laneColors();
    return colors[index % colors.size()];
}

double TSLCommitGraphView::xForLane(qint64 lane)
{
    // The centre of a strip 10 wide after a margin of 3: lane 0 is at 8, lane 2 at 28.
    return 3 + 5 + CommitGraphLaneSpacing * double(lane);
}

double TSLCommitGraphView::gutterWidthForLaneCount(qint64 laneCount)
{
    // Three lanes give 3 + 30 + 2 = 35. A layout without rows has a lane count of 0 and still gets
    // the width of one lane, 15.
    return 3 + CommitGraphLaneSpacing * double(std::max<qint64>(1, laneCount)) + 2;
}

QPointF TSLCommitGraphView::pointForLane(qint64 lane, double boundaryY, qint64 nodeLane, double centerY) const
{
    if (lane == -1)
        return {xForLane(nodeLane), centerY};
    return {xForLane(lane), boundaryY};
}

void TSLCommitGraphView::paintEvent(QPaintEvent *)
{
    if (!m_row)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = 0;
    const double bottom = height();
    const double centerY = height() / 2.0;
    const qint64 nodeLane = m_row->nodeLane();

    for (const TSLCommitGraphEdge &edge : m_row->edges()) {
        const QPointF start = pointForLane(edge.topLane, top, nodeLane, centerY);
        const QPointF end = pointForLane(edge.bottomLane, bottom, nodeLane, centerY);
        QPainterPath path(start);
        if (std::abs(start.x() - end.x()) < 0.5) {
            path.lineTo(end);
        } else {
            // Both control points sit at half height, so the curve leaves and arrives vertically
            // and joins the next row's line without a kink. From a node in lane 0 to lane 2 in a
            // row 24 high, it runs from (8, 12) to (28, 24) with control points at y 18.
            const double middleY = (start.y() + end.y()) / 2;
            path.cubicTo(QPointF(start.x(), middleY), QPointF(end.x(), middleY), end);
        }
        painter.strokePath(path,
                           QPen(colorForIndex(edge.colorIndex), CommitGraphLineWidth, Qt::SolidLine, Qt::RoundCap));
    }

    const QPointF node(xForLane(nodeLane), centerY);
    const QColor nodeColor = colorForIndex(m_row->nodeColorIndex());
    painter.setPen(Qt::NoPen);
    // Painted after the lines, this disc in the background colour covers their ends. It also shows
    // through a merge's node, which is an outline without a fill.
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(commitGraphCircle(node, CommitGraphNodeClearDiameter));
    const QPen ringPen(nodeColor, CommitGraphLineWidth);
    if (m_row->isHead()) {
        painter.setPen(ringPen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(commitGraphCircle(node, CommitGraphHeadRingDiameter));
    }
    if (m_row->isMerge()) {
        painter.setPen(ringPen);
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(nodeColor);
    }
    painter.drawEllipse(commitGraphCircle(node, CommitGraphNodeDiameter));
}

// The areas a tooltip may come from: a 10-point strip over each lane the row
// uses and the 16-point square around the node.
bool TSLCommitGraphView::pointHasToolTipArea(const QPointF &point) const
{
    if (!m_row || width() <= 0 || height() <= 0 || m_row->laneCount() <= 0)
        return false;
    if (point.y() < 0 || point.y() >= height())
        return false;
    const QPointF node(xForLane(m_row->nodeLane()), height() / 2.0);
    if (std::abs(point.x() - node.x()) <= CommitGraphNodeHitRadius
        && std::abs(point.y() - node.y()) <= CommitGraphNodeHitRadius)
        return true;
    for (qint64 lane = 0; lane < m_row->laneCount(); ++lane) {
        const double x = xForLane(lane);
        // The strips are half-open so that they don't overlap: x 13 belongs to lane 1, not to lane
        // 0.
        if (point.x() >= x - CommitGraphLaneHalfWidth && point.x() < x + CommitGraphLaneHalfWidth)
            return true;
    }
    return false;
}

QString TSLCommitGraphView::toolTipAtPoint(const QPointF &point) const
{
    if (!pointHasToolTipArea(point))
        return {};
    const QPointF node(xForLane(m_row->nodeLane()), height() / 2.0);
    const QPointF offset = point - node;
    // The square accepted above is wider than this circle. A point 4 right of and 7 below the node
    // has 16 + 49 = 65, more than 64, and is named by its lane instead.
    if (QPointF::dotProduct(offset, offset) <= CommitGraphNodeHitRadius * CommitGraphNodeHitRadius)
        return nodeToolTipString();
    // Halves round away from zero.
    const qint64 lane = qint64(std::round((point.x() - 3 - 5) / CommitGraphLaneSpacing));
    // At x 13 the quotient is 0.5 and rounds to lane 1, in line with the half-open strips.
    if (lane < 0 || std::abs(point.x() - xForLane(lane)) > CommitGraphLaneHalfWidth)
        return {};
    return branchNameForLane(lane);
}

QString TSLCommitGraphView::branchNameForLane(qint64 lane) const
{
    return m_branchNameByLane.value(lane);
}

QString TSLCommitGraphView::nodeToolTipString() const
{
    const QString name = branchNameForLane(m_row->nodeLane());
    if (name.isEmpty())
        return {};
    // Being a tip comes first: a merge that no listed commit has as a parent is marked as a tip.
    const QString suffix = m_row->isHead() ? QStringLiteral(" (tip)")
        : m_row->isMerge()                 ? QStringLiteral(" (merge)")
                                           : QString();
    return name + suffix;
}

bool TSLCommitGraphView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QString text = toolTipAtPoint(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        // An ignored tooltip event is offered to the parent widget by Qt, even though true is
        // returned here.
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
}
