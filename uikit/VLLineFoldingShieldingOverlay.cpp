/*
 * Fills the exposed part of the widget with one colour; setting a new colour schedules the repaint
 * that shows it.
 */
#include "VLLineFoldingShieldingOverlay.h"

#include <QPaintEvent>
#include <QPainter>

VLLineFoldingShieldingOverlay::VLLineFoldingShieldingOverlay(QWidget *parent)
    : QWidget(parent)
{
}

void VLLineFoldingShieldingOverlay::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void VLLineFoldingShieldingOverlay::paintEvent(QPaintEvent *event)
{
    QPainter(this).fillRect(event->rect(), m_backgroundColor);
}
