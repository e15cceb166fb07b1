/*
 * Fills the corner at each paint with the colour the vertical scroller has at that moment, so a
 * changed colour shows only after a repaint.
 */
#include "VLScrollViewCornerView.h"

#include "VLScrollView.h"
#include "VLScroller.h"

#include <QPainter>

VLScrollViewCornerView::VLScrollViewCornerView(QWidget *parent)
    : QWidget(parent)
{
}

void VLScrollViewCornerView::paintEvent(QPaintEvent *)
{
    // Null until setScrollView, and after the scroll view is destroyed.
    if (!m_scrollView)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_scrollView->verticalScroller()->backgroundColor());
}

VLScrollView *VLScrollViewCornerView::scrollView() const
{
    return m_scrollView;
}

void VLScrollViewCornerView::setScrollView(VLScrollView *scrollView)
{
    m_scrollView = scrollView;
}
