/*
 * Divides its width between two sides, with or without a strip between them. The setters pass
 * through adopt, which stores the view, makes it a child and lays out again; layoutSubviews picks
 * the arrangement from the strip's state at that moment.
 */
#include "TSTextABContainerView.h"

#include <cmath>

TSTextABContainerView::TSTextABContainerView(QWidget *parent)
    : TSLiveResizeView(parent)
{
    setAccessibleName(TSTextABContainerViewAccessibilityLabel);
}

void TSTextABContainerView::adopt(QPointer<QWidget> &slot, QWidget *view)
{
    slot = view;
    if (view && view->parentWidget() != this)
        view->setParent(this);
    layoutSubviews();
}

void TSTextABContainerView::layoutSubviews()
{
    const QRectF bounds = rect();
    const double x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    if (!m_connectionView || m_connectionView->isHidden()) {
        const QRectF sideA(x, y, std::floor(w * 0.5), h);
        // QRectF::right() is x plus width, so B starts exactly where A ends: at width 801, A gets
        // 400 and B 401.
        const QRectF sideB(sideA.right(), y, x + w - sideA.right(), h);
        setFrame(m_contentViewA, sideA);
        setFrame(m_placeholderViewA, sideA);
        setFrame(m_contentViewB, sideB);
        setFrame(m_placeholderViewB, sideB);
        return;
    }
    // At width 801 the strip starts at floor(400.5 - 25) = 375 and ends at 425, so A gets 375 and
    // B 376.
    const QRectF connection(std::floor(bounds.center().x() - ConnectionViewWidth / 2), bounds.center().y() - h * 0.5,
                            ConnectionViewWidth, h);
    const QRectF sideA(x, y, connection.x() - x, h);
    const QRectF sideB(connection.right(), y, x + w - connection.right(), h);
    setFrame(m_contentViewA, sideA);
    setFrame(m_placeholderViewA, sideA);
    setFrame(m_connectionView, connection);
    setFrame(m_contentViewB, sideB);
    setFrame(m_placeholderViewB, sideB);
}
