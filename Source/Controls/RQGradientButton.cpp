/*
 * Gathers hover, press, enabled and window state for the cell, lets it paint the bezel and then
 * draws the centred title over it. Enter and leave events meet in setMouseInside, which schedules
 * the repaint.
 */
#include "RQGradientButton.h"

#include <QEvent>
#include <QPainter>

RQGradientButton::RQGradientButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
    setAttribute(Qt::WA_Hover);
}

void RQGradientButton::setMouseInside(bool inside)
{
    if (m_mouseInside == inside)
        return;
    m_mouseInside = inside;
    m_cell.setMouseInside(inside);
    update();
}

RQGradientButtonCell::DrawState RQGradientButton::drawState() const
{
    return {isActiveWindow(), isEnabled(), isDown(), m_mouseInside};
}

void RQGradientButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The bezel goes first because its fill would cover the title.
    m_cell.drawBezel(painter, QRectF(rect()), drawState());
    painter.setPen(m_cell.titleColor.value_or(palette().color(QPalette::ButtonText)));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void RQGradientButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    setMouseInside(true);
}

void RQGradientButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    setMouseInside(false);
}

void RQGradientButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // drawState reads isActiveWindow, so a change of activation needs a repaint even when nothing
    // else changed.
    if (event->type() == QEvent::ActivationChange)
        update();
}
