/*
 * Keeps a mask in step with the shown subviews. A child widget that is added gets an event filter,
 * which watches its visibility and geometry; these changes lead to updateMouseRegion, which
 * rebuilds the mask and shows or hides the whole view. hitTest answers the same question for a
 * single point.
 */
#include "TSTextABOverlayView.h"

#include <QChildEvent>
#include <QRegion>

TSTextABOverlayView::TSTextABOverlayView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // With no subviews yet this hides the view explicitly, so showing the parent does not bring it
    // up.
    updateMouseRegion();
}

QWidget *TSTextABOverlayView::hitTest(QPointF point) const
{
    const QPointF local = parentWidget() ? mapFromParent(point) : point;
    for (QObject *child : children()) {
        auto *subview = qobject_cast<QWidget *>(child);
        if (subview && !subview->isHidden() && QRectF(subview->geometry()).contains(local))
            return subview;
    }
    return nullptr;
}

bool TSTextABOverlayView::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        if (auto *subview = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            subview->installEventFilter(this);
        updateMouseRegion();
    } else if (event->type() == QEvent::ChildRemoved || event->type() == QEvent::Resize) {
        updateMouseRegion();
    }
    return QWidget::event(event);
}

bool TSTextABOverlayView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // These two reach a subview even while this view is hidden, so a subview's show() can bring
    // the view back.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Move:
    case QEvent::Resize:
        // The filter stays on a subview that has moved to another parent, so its events are
        // ignored here.
        if (watched->parent() == this)
            updateMouseRegion();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TSTextABOverlayView::updateMouseRegion()
{
    QRegion shown;
    for (QObject *child : children()) {
        auto *subview = qobject_cast<QWidget *>(child);
        if (subview && !subview->isHidden())
            shown += subview->geometry();
    }
    // An empty mask would mean no mask at all: with nothing shown, the view steps aside.
    if (shown.isEmpty()) {
        if (!isHidden())
            hide();
        return;
    }
    setMask(shown);
    if (isHidden())
        show();
}
