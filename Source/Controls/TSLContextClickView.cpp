/*
 * Turns a left press with the control modifier into a context menu event sent to the view itself;
 * other presses go to QWidget.
 */
#include "TSLContextClickView.h"

#include "TSKeyModifier.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

TSLContextClickView::TSLContextClickView(QWidget *parent)
    : QWidget(parent)
{
}

bool TSLContextClickView::isContextClick(const QMouseEvent *event)
{
    return event->button() == Qt::LeftButton && (event->modifiers() & TSQtModifier(TSKeyModifier::Control));
}

void TSLContextClickView::mousePressEvent(QMouseEvent *event)
{
    if (isContextClick(event)) {
        QContextMenuEvent contextClick(QContextMenuEvent::Mouse, event->position().toPoint(),
                                       event->globalPosition().toPoint(), event->modifiers());
        QApplication::sendEvent(this, &contextClick);
        // Accepted whatever the menu handler did, so the press does not pass on to the parent.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
