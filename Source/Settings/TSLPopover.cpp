/*
 * Places a parentless pop-up by its anchor's global position and disposes of it when hidden; the
 * anchor must still exist when showAtAnchor() runs.
 */
#include "TSLPopover.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QVBoxLayout>

TSLPopover::TSLPopover(QWidget *content, QWidget *anchor) : QFrame(nullptr, Qt::Popup), m_anchor(anchor)
{
    // No parent: a popover keeps working where the control that opened it is disabled.
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(content);
}

void TSLPopover::showAtAnchor()
{
    // Sizes the panel first, because the centring and the room check use its width and height.
    adjustSize();
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    QPoint topLeft(anchor.center().x() - width() / 2, anchor.top() - height());
    const QScreen *screen = m_anchor->screen();
    if (screen && topLeft.y() < screen->availableGeometry().top())
        topLeft.setY(anchor.bottom());
    move(topLeft);
    show();
}

void TSLPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Deletion is deferred, so directly connected receivers still find the popover alive.
    emit closed();
    deleteLater();
}
