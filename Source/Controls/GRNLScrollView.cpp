/*
 * Shows a document widget through a GRNLClipView that serves as the viewport, and keeps the scroll
 * bars in step with it. The clip view's bounds origin is the real position: scroll bar input and
 * setContentOffset both send a point to it, and reflectScrolledClipView then copies the resulting
 * origin back to the bars. Changes of that origin travel the other way, through boundsDidChange
 * and contentViewBoundsChanged, to the delegate.
 */
#include "GRNLScrollView.h"

#include "GRNLClipView.h"
#include "GRNLScrollViewDelegate.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>

#include <stdexcept>

GRNLScrollView::GRNLScrollView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    m_contentView = new GRNLClipView;
    m_contentView->setPostsBoundsChangedNotifications(true);
    // The scroll area takes ownership of its viewport, so the clip view is deleted with it and
    // m_contentView must not be deleted separately.
    setViewport(m_contentView);
    connect(m_contentView, &GRNLClipView::boundsDidChange, this, &GRNLScrollView::contentViewBoundsChanged);
    // m_scrollingEnabled starts out false, so this call gets past the equality check and the clip
    // view is told the initial state.
    setScrollingEnabled(true);
    m_syncDirectionMask = GRNLSyncDirectionHorizontal | GRNLSyncDirectionVertical;
}

GRNLScrollView::~GRNLScrollView()
{
    // The clip view lives on until the base class destructor runs; cutting the connection keeps a
    // late boundsDidChange from calling into an object whose own part is already gone.
    disconnect(m_contentView, nullptr, this, nullptr);
}

void GRNLScrollView::setContentView(QWidget *)
{
    throw std::logic_error(GRNLScrollViewCustomContentViewReason);
}

QWidget *GRNLScrollView::documentView() const
{
    return m_contentView->documentView();
}

void GRNLScrollView::setDocumentView(QWidget *view)
{
    m_contentView->setDocumentView(view);
    if (view)
        view->installEventFilter(this);
    reflectScrolledClipView(m_contentView);
}

QPointF GRNLScrollView::contentOffset() const
{
    return m_contentView ? m_contentView->boundsOrigin() : QPointF(0, 0);
}

void GRNLScrollView::setContentOffset(QPointF offset)
{
    m_contentView->scrollToPoint(offset);
    // Reads the origin back from the clip view instead of using offset, so the bars show where the
    // view really is.
    reflectScrolledClipView(m_contentView);
}

void GRNLScrollView::setScrollingEnabled(bool enabled)
{
    if (enabled == m_scrollingEnabled)
        return;
    m_scrollingEnabled = enabled;
    m_contentView->setScrollingEnabled(enabled);
}

void GRNLScrollView::scrollViewDidScroll()
{
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void GRNLScrollView::contentViewBoundsChanged()
{
    // A rect is null when width and height are both 0, so changes before the view has any size are
    // not reported.
    if (!rect().isNull())
        scrollViewDidScroll();
}

QMenu *GRNLScrollView::menuForEvent(QContextMenuEvent *event)
{
    if (m_delegate) {
        // The optional tells two cases apart: a contained null pointer is an answer and means no
        // menu, while nullopt falls through to the default below.
        if (const std::optional<QMenu *> menu = m_delegate->menuForEvent(event))
            return *menu;
    }
    return nullptr;
}

void GRNLScrollView::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = menuForEvent(event))
        menu->exec(event->globalPos());
}

void GRNLScrollView::updateScrollBars()
{
    const QSizeF document = m_contentView->documentRect().size();
    const QSize visible = m_contentView->size();
    // Without the blockers, setRange and setValue would emit valueChanged, which the base class
    // turns into scrollContentsBy, and that would scroll the clip view again in the middle of the
    // update.
    const QSignalBlocker blockHorizontal(horizontalScrollBar());
    const QSignalBlocker blockVertical(verticalScrollBar());
    // A document 1000 wide in a view 300 wide gives the range 0 to 700; one narrower than the view
    // gives 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, int(document.width()) - visible.width()));
    horizontalScrollBar()->setPageStep(visible.width());
    verticalScrollBar()->setRange(0, std::max(0, int(document.height()) - visible.height()));
    verticalScrollBar()->setPageStep(visible.height());
    // The values come after the ranges because a scroll bar clamps its value to the range it has
    // at that moment.
    horizontalScrollBar()->setValue(int(m_contentView->boundsOrigin().x()));
    verticalScrollBar()->setValue(int(m_contentView->boundsOrigin().y()));
}

void GRNLScrollView::reflectScrolledClipView(GRNLClipView *clipView)
{
    if (clipView != m_contentView)
        return;
    updateScrollBars();
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && verticalScrollBar()->isVisible())
        return;
    const QRectF bounds = clipView->bounds();
    const QRectF document = clipView->documentRect();
    // With a document at y 0 and 1000 high, bounds 200 high and an origin at y 400, scrollable is
    // 800 and the fraction 0.5. Equal heights give 0 rather than a division by zero.
    const double scrollable = document.height() - bounds.height();
    // The clip view is flipped, so the fraction is the value as it is.
    m_verticalScrollerFloatValue = scrollable == 0 ? 0 : (bounds.y() - document.y()) / scrollable;
}

void GRNLScrollView::scrollContentsBy(int, int)
{
    // The deltas are ignored: the bars already hold their new values, and those are absolute
    // positions.
    const QPointF requested(horizontalScrollBar()->value(), verticalScrollBar()->value());
    m_contentView->scrollToPoint(requested);
    // A clip view that refused to move pulls the scroll bars back.
    reflectScrolledClipView(m_contentView);
}

void GRNLScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    reflectScrolledClipView(m_contentView);
}

bool GRNLScrollView::eventFilter(QObject *watched, QEvent *event)
{
    // The scrollable extent follows the document's size.
    if (watched == documentView() && event->type() == QEvent::Resize)
        reflectScrolledClipView(m_contentView);
    // The resize is only observed; the base class still decides whether the event goes on to the
    // document.
    return QAbstractScrollArea::eventFilter(watched, event);
}
