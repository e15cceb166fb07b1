#pragma once

#include <QWidget>

// The panel laid over a document window's content while files are dragged
// over it: the accent colour as a light tint (mode 0 only) inside a 4-point
// accent border whose two lower corners are rounded. It takes no mouse
// events, so drags and clicks reach the window below. Owned by the window it
// covers. Main thread only.
class TSDropNewFilesOverlayView : public QWidget
{
    Q_OBJECT

public:
    explicit TSDropNewFilesOverlayView(QWidget *parent = nullptr);

    // The operation the drag proposes; the look does not vary with it.
    Qt::DropAction dragOperation() const { return m_dragOperation; }
    void setDragOperation(Qt::DropAction operation);

    qint64 overlayMode() const { return m_overlayMode; }
    void setOverlayMode(qint64 mode);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::DropAction m_dragOperation = Qt::IgnoreAction;
    qint64 m_overlayMode = 0;
    double m_cornerRadius = 0;
};
