/*
 * Runs the stored action directly on the mouse press, without waiting for the release.
 */
#include "TSLClickActionView.h"

#include <QMouseEvent>

TSLClickActionView::TSLClickActionView(QWidget *parent)
    : QWidget(parent)
{
}

void TSLClickActionView::setClickTarget(QObject *target)
{
    m_clickTarget = target;
}

void TSLClickActionView::mousePressEvent(QMouseEvent *event)
{
    // Accepted before the modifier check, so that an ignored click stops here too.
    event->accept();
    if (event->modifiers() != Qt::NoModifier)
        return;
    if (m_clickTarget && m_clickAction)
        m_clickAction(m_clickTarget, this);
}
