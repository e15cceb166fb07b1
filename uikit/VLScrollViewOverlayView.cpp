/*
 * Keeps the overlay's mask equal to the union of its unhidden children's rectangles. Child events
 * install the overlay as an event filter on each new child, and that filter rebuilds the mask when
 * a child moves, resizes, shows or hides. Scroll invalidation walks the same children separately.
 */
#include "VLScrollViewOverlayView.h"

#include "VLScrollView.h"

#include "VLScrollViewOverlayViewSubview.h"

#include <QChildEvent>
#include <QRegion>

VLScrollViewOverlayViewSubview::~VLScrollViewOverlayViewSubview() = default;

VLScrollViewOverlayView::VLScrollViewOverlayView(QWidget *parent)
    : QWidget(parent)
{
    updateMask();
}

void VLScrollViewOverlayView::invalidateSubviewContent()
{
    for (QObject *child : children()) {
        // The interface is no QObject, so qobject_cast cannot find it; children without it are
        // skipped.
        auto *subview = dynamic_cast<VLScrollViewOverlayViewSubview *>(child);
        if (subview && subview->wantsContentInvalidationOnScroll())
            subview->invalidateContent();
    }
}

bool VLScrollViewOverlayView::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // The child may still be under construction and counts as hidden; its later Show event
        // brings it into the mask.
        if (event->type() == QEvent::ChildAdded)
            child->installEventFilter(this);
        updateMask();
    } else if (event->type() == QEvent::Resize) {
        updateMask();
    }
    return QWidget::event(event);
}

bool VLScrollViewOverlayView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        updateMask();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void VLScrollViewOverlayView::updateMask()
{
    QRegion region;
    for (QObject *child : children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Unlike isVisible, isHidden ignores hidden ancestors, so the mask is also right while the
        // overlay itself is off screen.
        if (widget && !widget->isHidden())
            region += widget->geometry();
    }
    // An empty mask would mean no mask at all (the whole overlay taking
    // clicks); a region outside the overlay takes none.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

VLScrollView *VLScrollViewOverlayView::scrollView() const
{
    return m_scrollView;
}

void VLScrollViewOverlayView::setScrollView(VLScrollView *scrollView)
{
    m_scrollView = scrollView;
}
