#pragma once

#include <QWidget>

// The welcome window's drop zone: a see-through layer over the whole
// content that only draws. While an accepted drag hovers it shows a thick
// accent border over an accent tint (a translucent tint stands in for a blur
// of what lies behind); while the pointer is over the window, a faint thin
// border. It never takes a click or a drag itself: the content beneath
// accepts the drags, and the overlay controller sets the two flags. Main
// thread only.
class TSLWelcomeWindowDragView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal DragInsideBorderWidth = 4;
    static constexpr qreal DragInsideFillAlpha = 0.5;
    static constexpr qreal MouseInsideBorderWidth = 1;
    static constexpr qreal MouseInsideBorderAlpha = 0.15;
    static constexpr qreal CornerRadius = 16;

    explicit TSLWelcomeWindowDragView(QWidget *parent = nullptr);

    bool isDragInside() const { return m_dragInside; }
    void setDragInside(bool inside);
    bool isMouseInside() const { return m_mouseInside; }
    void setMouseInside(bool inside);

signals:
    void dragInsideChanged(bool inside);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dragInside = false;
    bool m_mouseInside = false;
};
