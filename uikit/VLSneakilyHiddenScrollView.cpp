/*
 * Keeps the clip view's origin, the hidden scroll bars and the outer scroll view in step. A move
 * of a bar arrives in scrollContentsBy(), which scrolls the clip view; the clip view's signals
 * lead to reflectScrolledClipView(), which writes the position back to the bars and then tells the
 * scroll view. The write back happens with the bars' signals blocked, which keeps the circle from
 * closing.
 */
#include "VLSneakilyHiddenScrollView.h"

#include "VLClipView.h"
#include "VLScrollView.h"

#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

VLSneakilyHiddenScrollView::VLSneakilyHiddenScrollView(VLClipView *contentView, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_contentView(contentView)
{
    setViewport(contentView);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both signals are needed: a document that grows changes the bars' range even when the visible
    // position stays put.
    connect(contentView, &VLClipView::boundsDidChange, this, &VLSneakilyHiddenScrollView::reflectScrolledClipView);
    connect(contentView, &VLClipView::documentSizeDidChange, this,
            &VLSneakilyHiddenScrollView::reflectScrolledClipView);
}

QWidget *VLSneakilyHiddenScrollView::documentView() const
{
    return m_contentView->documentView();
}

void VLSneakilyHiddenScrollView::setDocumentView(QWidget *view)
{
    m_contentView->setDocumentView(view);
    reflectScrolledClipView();
}

QRectF VLSneakilyHiddenScrollView::documentVisibleRect() const
{
    // Parts of the bounds that lie outside the document are cut off.
    return m_contentView->bounds().intersected(m_contentView->documentRect());
}

void VLSneakilyHiddenScrollView::setBackgroundColor(const QColor &color)
{
    // The palette is copied and only its Window colour replaced, so the other roles stay.
    QPalette palette = m_contentView->palette();
    palette.setColor(QPalette::Window, color);
    m_contentView->setPalette(palette);
}

void VLSneakilyHiddenScrollView::setContentInsets(const QMarginsF &insets)
{
    m_contentInsets = insets;
}

void VLSneakilyHiddenScrollView::pageUp()
{
    // The bar moves by its page step, which updateScrollBars() sets to the visible height, and
    // stops at the end of its range: from 500 of 600, a page of 400 down ends at 600.
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void VLSneakilyHiddenScrollView::pageDown()
{
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

void VLSneakilyHiddenScrollView::updateScrollBars()
{
    const QSizeF document = m_contentView->documentSize();
    const QSize visible = m_contentView->size();
    const QPointF origin = m_contentView->boundsOrigin();
    const auto update = [](QScrollBar *bar, double documentLength, int visibleLength, double position) {
        // Without the blocker, setting the range or value would call scrollContentsBy() and scroll
        // the clip view to the bar's rounded position.
        const QSignalBlocker blocker(bar);
        // The range is set before the value, because a bar clamps its value to the current range.
        // A document 1000.4 high in a view of 400 gives 0 to 601; one shorter than the view gives
        // 0 to 0.
        bar->setRange(0, std::max(0, int(std::ceil(documentLength)) - visibleLength));
        bar->setPageStep(std::max(1, visibleLength));
        bar->setSingleStep(std::max(1, visibleLength / 20));
        bar->setValue(int(position));
    };
    update(horizontalScrollBar(), document.width(), visible.width(), origin.x());
    update(verticalScrollBar(), document.height(), visible.height(), origin.y());
}

void VLSneakilyHiddenScrollView::reflectScrolledClipView()
{
    updateScrollBars();
    // The pointer is null before setScrollView() and after the scroll view is destroyed; then only
    // the bars are updated.
    if (m_scrollView)
        m_scrollView->reflectScrolledClipView(m_contentView);
}

void VLSneakilyHiddenScrollView::scrollContentsBy(int, int)
{
    // The position is taken from the bars, not summed from the deltas, so the two cannot drift
    // apart.
    m_contentView->scrollToPoint(QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

bool VLSneakilyHiddenScrollView::viewportEvent(QEvent *event)
{
    // The clip view keeps its document view at its own size and announces
    // its new bounds, so it must see its resizes (the base would take them).
    if (event->type() == QEvent::Resize)
        return false;
    return QAbstractScrollArea::viewportEvent(event);
}

VLScrollView *VLSneakilyHiddenScrollView::scrollView() const
{
    return m_scrollView;
}

void VLSneakilyHiddenScrollView::setScrollView(VLScrollView *scrollView)
{
    m_scrollView = scrollView;
}
