/*
 * Announces each move and resize only after the base class has handled it.
 */
#include "TSLWelcomeWindow.h"

TSLWelcomeWindow::TSLWelcomeWindow(QWidget *parent)
    : TSWindow(parent)
{
}

void TSLWelcomeWindow::moveEvent(QMoveEvent *event)
{
    TSWindow::moveEvent(event);
    emit frameDidChange();
}

void TSLWelcomeWindow::resizeEvent(QResizeEvent *event)
{
    TSWindow::resizeEvent(event);
    emit frameDidChange();
}
