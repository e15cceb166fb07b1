#pragma once

#include "TSLImageSplitterHandleView.h"

#include <QMarginsF>
#include <QRegion>
#include <QWidget>

class TSLImageSplitterView;

class TSLImageSplitterViewDelegate
{
public:
    virtual ~TSLImageSplitterViewDelegate() = default;
    virtual void imageSplitterViewDidMoveHandle(TSLImageSplitterView *view, TSLImageSplitterHandleView *handle,
                                                QPointF relativePosition)
        = 0;
};

// The split line between two handles that sit on the view's border: places
// the handles at their relative positions (origin top left), draws the line
// between their centres and guides a dragged handle along the border.
// Only the handles and the line take the mouse (interactiveRegion): clicks
// elsewhere reach the image below. Main thread only.
class TSLImageSplitterView : public QWidget, public TSLImageSplitterHandleViewDelegate
{
    Q_OBJECT

public:
    TSLImageSplitterView(quint64 firstHandleEdge, quint64 secondHandleEdge, QWidget *parent = nullptr);

    void setDelegate(TSLImageSplitterViewDelegate *delegate) { m_delegate = delegate; }

    TSLImageSplitterHandleView *handle1() const { return m_handle1; }
    TSLImageSplitterHandleView *handle2() const { return m_handle2; }
    QPointF point1() const { return m_handle1->relativePosition(); }
    QPointF point2() const { return m_handle2->relativePosition(); }
    void setPoint1(QPointF point);
    void setPoint2(QPointF point);

    // left, top, right and bottom are the insets of those edges.
    QMarginsF handleInsets() const { return m_handleInsets; }
    void setHandleInsets(const QMarginsF &insets);

    // Places both handles at their stored positions now.
    void layoutHandles();
    // The handles and the line's stroke, in this view's coordinates.
    QRegion interactiveRegion() const;

    void handleDidMove(TSLImageSplitterHandleView *handle, QPointF relativePosition) override;
    QPointF guidedPointForDrag(TSLImageSplitterHandleView *handle, QPointF point, bool snap) override;
    QSizeF splitterBoundsSize() const override { return size(); }

signals:
    void interactiveRegionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void positionHandle(TSLImageSplitterHandleView *handle);

    TSLImageSplitterViewDelegate *m_delegate = nullptr;
    TSLImageSplitterHandleView *m_handle1;
    TSLImageSplitterHandleView *m_handle2;
    QMarginsF m_handleInsets;
};
