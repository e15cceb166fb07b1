/*
 * Keeps one extra child view covering the container and on top of it, and turns Qt's drag events
 * into calls on a delegate. Changes of host, content and placeholder all end in the same placing
 * step, while a resize only updates the host's size. A drag runs from enter through moves to a
 * leave or a drop, and the delegate's answer decides whether each enter, move or drop is accepted.
 */
#include "TSLTopLevelContainerView.h"

#include "TSDragAndDropDelegate.h"

#include <QDragEnterEvent>

TSLTopLevelContainerView::TSLTopLevelContainerView(QWidget *parent)
    : TSLContainerView(parent)
{
    setAcceptDrops(true);
}

void TSLTopLevelContainerView::setLoadingViewHost(QWidget *host)
{
    if (m_loadingViewHost == host)
        return;
    if (m_loadingViewHost) {
        m_loadingViewHost->hide();
        // The old host ends up without a parent, so this view no longer deletes it; whoever still
        // holds it has to.
        m_loadingViewHost->setParent(nullptr);
    }
    m_loadingViewHost = host;
    placeLoadingViewHostInFront();
}

void TSLTopLevelContainerView::placeLoadingViewHostInFront()
{
    if (!m_loadingViewHost)
        return;
    m_loadingViewHost->setParent(this);
    m_loadingViewHost->setGeometry(rect());
    // Qt hides a widget when it gets a new parent, so show() has to come after setParent().
    m_loadingViewHost->show();
    m_loadingViewHost->raise();
}

void TSLTopLevelContainerView::setContentView(QWidget *view)
{
    TSLContainerView::setContentView(view);
    // The host goes back on top after the base class has changed the content, since a child added
    // later stacks above its siblings.
    placeLoadingViewHostInFront();
}

void TSLTopLevelContainerView::setContentPlaceholderView(QWidget *view)
{
    TSLContainerView::setContentPlaceholderView(view);
    placeLoadingViewHostInFront();
}

void TSLTopLevelContainerView::resizeEvent(QResizeEvent *event)
{
    TSLContainerView::resizeEvent(event);
    if (m_loadingViewHost)
        m_loadingViewHost->setGeometry(rect());
}

TSDragAndDropDelegate *TSLTopLevelContainerView::dragAndDropDelegate() const
{
    // Looked up again for every event, starting from the parent, so no pointer to the delegate is
    // kept between events.
    return TSDragAndDropDelegateForWidget(parentWidget());
}

void TSLTopLevelContainerView::dragEnterEvent(QDragEnterEvent *event)
{
    TSDragAndDropDelegate *delegate = dragAndDropDelegate();
    const Qt::DropAction operation = delegate ? delegate->draggingEntered(event, this) : Qt::IgnoreAction;
    // Until an enter event is accepted, Qt sends this view no move, leave or drop events.
    if (operation == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // accept() keeps the action set here; acceptProposedAction() would put the source's proposal
    // back.
    event->setDropAction(operation);
    event->accept();
}

void TSLTopLevelContainerView::dragMoveEvent(QDragMoveEvent *event)
{
    TSDragAndDropDelegate *delegate = dragAndDropDelegate();
    const Qt::DropAction operation = delegate ? delegate->draggingUpdated(event, this) : Qt::IgnoreAction;
    if (operation == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(operation);
    event->accept();
}

void TSLTopLevelContainerView::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (TSDragAndDropDelegate *delegate = dragAndDropDelegate())
        delegate->draggingExited(this);
    event->accept();
}

void TSLTopLevelContainerView::dropEvent(QDropEvent *event)
{
    TSDragAndDropDelegate *delegate = dragAndDropDelegate();
    // The delegate sets the operation it performed (a shelf file moves).
    if (delegate && delegate->performDragOperation(event, this))
        event->accept();
    else
        event->ignore();
}
