#pragma once

#include <QTreeView>

// The outline of the staging gutter: one column over the same rows as the two
// folder outlines, with no indentation and no disclosure triangles, a divider
// line down each edge, and no keyboard focus ever. After the wheel moves the
// rows, every direction control in it checks again whether the pointer is
// over it. Main thread only.
class TSFolderStagingGutterView : public QTreeView
{
    Q_OBJECT

public:
    explicit TSFolderStagingGutterView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
};
