/*
 * Turns Qt's drag, hover and press events over the drop target into calls on the delegate, and
 * paints the highlight. Entering asks the delegate whether it takes the drag; m_dragTaken keeps
 * the answer for the moves and the drop that follow. Both ways a drag can end here, leaving and
 * dropping, clear the highlight. Without a delegate drags are refused, while a left press still
 * moves the window.
 */
#include "DropView.h"

#include "DropHandler.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

DropView::DropView(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
}

void DropView::setMousePointerInside(bool inside)
{
    // Stored before the delegate is called, so that a delegate asking mousePointerInside() gets
    // the new value.
    m_mousePointerInside = inside;
    if (!m_delegate)
        return;
    if (inside)
        m_delegate->mousePointerEnteredForDropView(*this);
    else
        m_delegate->mousePointerExitedForDropView(*this);
}

void DropView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void DropView::paintEvent(QPaintEvent *)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    QColor fill = accent;
    fill.setAlphaF(HighlightFillAlpha);
    // The border lies inside the view, as a layer's border does.
    const QRectF outline
        = QRectF(rect()).adjusted(BorderWidth / 2.0, BorderWidth / 2.0, -BorderWidth / 2.0, -BorderWidth / 2.0);
    // The pen is centred on the outline, hence the inset by half its width: with a border of 4, a
    // 100 by 60 view gets an outline from (2, 2) to (98, 58), and the stroke ends at the view's
    // edge.
    painter.setPen(QPen(accent, BorderWidth));
    painter.setBrush(fill);
    // The radius belongs to the stroke's centre line: 8 - 2 = 6 there gives 8 at the outer edge.
    painter.drawRoundedRect(outline, CornerRadius - BorderWidth / 2.0, CornerRadius - BorderWidth / 2.0);
}

void DropView::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<PasteboardItem> items{PasteboardItem::fromMimeData(*event->mimeData())};
    if (!m_delegate || !DropHandler::canReadItemWithReadableTypes(items)) {
        event->ignore();
        return;
    }
    m_dragTaken = m_delegate->draggingEnteredForDropView(*this, event->possibleActions());
    setHighlighted(m_dragTaken);
    // Entered even when not taken, so that its leaving is reported too; the
    // moves then refuse the drop.
    event->setDropAction(m_dragTaken ? Qt::CopyAction : Qt::IgnoreAction);
    event->accept();
}

void DropView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dragTaken) {
        // Set on every move, so that the source is told of a copy even where it proposes a move.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DropView::dragLeaveEvent(QDragLeaveEvent *)
{
    if (m_delegate)
        m_delegate->draggingExitedForDropView(*this);
    setHighlighted(false);
}

void DropView::dropEvent(QDropEvent *event)
{
    // A drag refused on entering stops at m_dragTaken and never reaches the delegate's perform
    // call.
    const bool taken
        = m_dragTaken && m_delegate && m_delegate->performDragOperationForDropView(*this, *event->mimeData());
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    // A drop is where the drag ends for the view.
    if (m_delegate)
        m_delegate->draggingEndedForDropView(*this);
    // Qt sends no leave event after a drop, so the highlight must be cleared here too.
    setHighlighted(false);
}

void DropView::enterEvent(QEnterEvent *)
{
    setMousePointerInside(true);
}

void DropView::leaveEvent(QEvent *)
{
    setMousePointerInside(false);
}

void DropView::startMovingWindowOf(QWidget *widget)
{
    // The handle is null until the top-level window has a native one; a press then does nothing.
    // The window system carries out the move, so no mouse moves are followed here.
    if (QWindow *handle = widget->window()->windowHandle())
        handle->startSystemMove();
}

void DropView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        startMovingWindowOf(this);
}
