#pragma once

#include "TSLCommitGraphLayout.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>

// Draws one row of a commit list's graph gutter (lanes 10 points apart, lane
// 0 centred at x = 8) and names the lane or node under the pointer in its
// tooltip. Main thread.
class TSLCommitGraphView : public QWidget
{
    Q_OBJECT
public:
    explicit TSLCommitGraphView(QWidget *parent = nullptr);

    const std::shared_ptr<const TSLCommitGraphRow> &row() const { return m_row; }
    // Null draws nothing and shows no tooltips.
    void setRow(std::shared_ptr<const TSLCommitGraphRow> row);
    const QHash<qint64, QString> &branchNameByLane() const { return m_branchNameByLane; }
    void setBranchNameByLane(const QHash<qint64, QString> &branchNameByLane) { m_branchNameByLane = branchNameByLane; }

    // The eight lane colours: blue, green, orange, purple, red, teal, yellow
    // and pink, in the appearance of the moment. (Not palette(): that stays
    // the widget's own.)
    static QList<QColor> laneColors();
    // The secondary text colour for a negative index, else the palette's entry modulo 8.
    static QColor colorForIndex(qint64 index);
    static double xForLane(qint64 lane);
    // 15 points for one lane or none, 10 more for each further lane.
    static double gutterWidthForLaneCount(qint64 laneCount);

    // Where a segment ends: the node for lane -1, else the lane at the boundary.
    QPointF pointForLane(qint64 lane, double boundaryY, qint64 nodeLane, double centerY) const;
    // The tooltip at a point of the view: the node's lane name with " (tip)"
    // or " (merge)" within 8 points of the node, else the name of the lane
    // within 5 points; empty for none.
    QString toolTipAtPoint(const QPointF &point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool pointHasToolTipArea(const QPointF &point) const;
    QString branchNameForLane(qint64 lane) const;
    QString nodeToolTipString() const;

    std::shared_ptr<const TSLCommitGraphRow> m_row;
    QHash<qint64, QString> m_branchNameByLane;
};
