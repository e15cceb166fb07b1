/*
 * Paints an outline chosen by two flags. A setter that changes its flag schedules a repaint, and
 * paintEvent() reads both, the drag flag winning when both are set.
 */
#include "TSLWelcomeWindowDragView.h"

#include <QPainter>
#include <QPainterPath>

TSLWelcomeWindowDragView::TSLWelcomeWindowDragView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TSLWelcomeWindowDragView::setDragInside(bool inside)
{
    // Called on each drag move, so without this every move would repaint and emit the signal
    // again.
    if (m_dragInside == inside)
        return;
    m_dragInside = inside;
    update();
    emit dragInsideChanged(inside);
}

void TSLWelcomeWindowDragView::setMouseInside(bool inside)
{
    if (m_mouseInside == inside)
        return;
    m_mouseInside = inside;
    update();
}

void TSLWelcomeWindowDragView::paintEvent(QPaintEvent *)
{
    if (!m_dragInside && !m_mouseInside)
        return;
    const QColor accent = palette().color(QPalette::Highlight);
    const qreal borderWidth = m_dragInside ? DragInsideBorderWidth : MouseInsideBorderWidth;
    QColor border = accent;
    border.setAlphaF(m_dragInside ? 1.0f : float(MouseInsideBorderAlpha));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border lies inside the view, as a layer's border does.
    const qreal inset = borderWidth / 2;
    // The pen is centred on the path, so half its width is taken off each side: a width of 4 in a
    // 200 by 100 view gives an outline of 196 by 96 at (2, 2).
    const QRectF outline = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(outline, CornerRadius, CornerRadius);
    if (m_dragInside) {
        QColor fill = accent;
        fill.setAlphaF(float(DragInsideFillAlpha));
        painter.fillPath(path, fill);
    }
    painter.setPen(QPen(border, borderWidth));
    painter.drawPath(path);
}
