/*
 * Turns a stream of resize events into one start and one end notification, and has the panes laid
 * out after each event. The start comes from resizeEvent(), the end from a single-shot timer that
 * every counted resize restarts. The in-resize flag changes before either notification goes out.
 */
#include "TSLiveResizeView.h"

#include "TSLiveResizeViewDelegate.h"

#include <QResizeEvent>

TSLiveResizeView::TSLiveResizeView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setInterval(DefaultLiveResizeQuietInterval);
    connect(&m_quietTimer, &QTimer::timeout, this, [this] {
        m_inLiveResize = false;
        viewDidEndLiveResize();
    });
}

TSLiveResizeViewDelegate *TSLiveResizeView::liveResizeDelegate() const
{
    return dynamic_cast<TSLiveResizeViewDelegate *>(m_delegate.data());
}

// A widget without a parent window is its own window(), so it reports nothing.
bool TSLiveResizeView::isInWindow() const
{
    return window() != this && isVisible();
}

void TSLiveResizeView::viewWillStartLiveResize()
{
    if (TSLiveResizeViewDelegate *delegate = liveResizeDelegate(); delegate && isInWindow())
        delegate->viewWillStartLiveResize(this);
}

void TSLiveResizeView::viewDidEndLiveResize()
{
    if (TSLiveResizeViewDelegate *delegate = liveResizeDelegate(); delegate && isInWindow())
        delegate->viewDidEndLiveResize(this);
}

void TSLiveResizeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize windowSize = window()->size();
    const bool windowResized = windowSize != m_windowSizeAtLastResize;
    m_windowSizeAtLastResize = windowSize;
    // The first size a view gets is its set-up, not a resize by the user.
    if (isInWindow() && event->oldSize().isValid() && (windowResized || m_inLiveResize)) {
        if (!m_inLiveResize) {
            m_inLiveResize = true;
            viewWillStartLiveResize();
        }
        // With an interval of 180, resizes at 0, 100 and 250 ms end the live resize at 430.
        m_quietTimer.start();
    }
    // This runs after the start notification, so the delegate can still measure the panes in their
    // old frames.
    layoutSubviews();
}

void TSLiveResizeView::setFrame(QWidget *view, const QRectF &frame)
{
    if (view)
        view->setGeometry(frame.toAlignedRect());
}
