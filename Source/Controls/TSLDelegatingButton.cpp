/*
 * Compares the pressed state after each paint and stores it before notifying, so a nested repaint
 * does not report it twice.
 */
#include "TSLDelegatingButton.h"

TSLDelegatingButton::TSLDelegatingButton(QWidget *parent)
    : QPushButton(parent)
{
}

void TSLDelegatingButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (isDown() == m_previousHighlightState)
        return;
    m_previousHighlightState = isDown();
    if (m_target)
        m_target->highlightStateDidChange(this);
}
