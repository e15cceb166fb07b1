#pragma once

#include <QPointF>
#include <QWidget>

class TSLImageSplitterHandleView;

// What a split handle reports while it is dragged.
class TSLImageSplitterHandleViewDelegate
{
public:
    virtual ~TSLImageSplitterHandleViewDelegate() = default;
    virtual void handleDidMove(TSLImageSplitterHandleView *handle, QPointF relativePosition) = 0;
    // The new centre for a drag of the handle to a point of the splitter view.
    virtual QPointF guidedPointForDrag(TSLImageSplitterHandleView *handle, QPointF point, bool snap) = 0;
    virtual QSizeF splitterBoundsSize() const = 0;
};

// One round handle of the split line: its relative position on the border,
// the edge it sits on, its pressed look and the resize cursor along its edge.
// Owned by the splitter view; main thread only.
class TSLImageSplitterHandleView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ImageSide = 20;

    TSLImageSplitterHandleView(TSLImageSplitterHandleViewDelegate *delegate, quint64 rectEdge, QWidget *parent);

    quint64 rectEdge() const { return m_rectEdge; }
    QPointF relativePosition() const { return m_relativePosition; }
    // Projected onto the border when it is not on it; the edge follows.
    void setRelativePosition(QPointF position);
    bool isPressed() const { return m_pressed; }
    QPointF center() const { return QRectF(geometry()).center(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateCursor();

    TSLImageSplitterHandleViewDelegate *m_delegate;
    quint64 m_rectEdge;
    QPointF m_relativePosition;
    bool m_pressed = false;
};
