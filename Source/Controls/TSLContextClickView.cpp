#include "TSLContextClickView.h"

#include "TSKeyModifier.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

TSLContextClickView::TSLContextClickView(QWidget *parent) : QWidget(parent)
{
}

void TSLContextClickView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && (event->modifiers() & TSQtModifier(TSKeyModifier::Control))) {
        QContextMenuEvent contextClick(QContextMenuEvent::Mouse, event->position().toPoint(),
                                       event->globalPosition().toPoint(), event->modifiers());
        QApplication::sendEvent(this, &contextClick);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
