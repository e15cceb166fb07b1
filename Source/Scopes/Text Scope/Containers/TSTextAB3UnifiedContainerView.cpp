/*
 * Computes one split position and gives the views on the same side of it the same rectangle. The
 * pane, placeholder and shadow setters adopt a view and lay out at once; the gutter setters only
 * store a pointer, so a new gutter moves the split at the next layoutSubviews.
 */
#include "TSTextAB3UnifiedContainerView.h"

// The gutter's header needs these two complete first.
#include "VLLineNumbersView.h"
#include "VLScrollView.h"
#include "VLTextView.h"

#include <cmath>

TSTextAB3UnifiedContainerView::TSTextAB3UnifiedContainerView(QWidget *parent)
    : TSLiveResizeView(parent)
{
}

void TSTextAB3UnifiedContainerView::adopt(QPointer<QWidget> &slot, QWidget *view)
{
    slot = view;
    if (view && view->parentWidget() != this)
        view->setParent(this);
    layoutSubviews();
}

VLLineNumbersView *TSTextAB3UnifiedContainerView::unifiedLineNumbersView() const
{
    // The cast holds because only setUnifiedLineNumbersView fills the slot, and it takes a
    // VLLineNumbersView.
    return static_cast<VLLineNumbersView *>(m_unifiedLineNumbersView.data());
}

void TSTextAB3UnifiedContainerView::setUnifiedLineNumbersView(VLLineNumbersView *view)
{
    m_unifiedLineNumbersView = view;
}

VLLineNumbersView *TSTextAB3UnifiedContainerView::mergedLineNumbersView() const
{
    return static_cast<VLLineNumbersView *>(m_mergedLineNumbersView.data());
}

void TSTextAB3UnifiedContainerView::setMergedLineNumbersView(VLLineNumbersView *view)
{
    m_mergedLineNumbersView = view;
}

void TSTextAB3UnifiedContainerView::layoutSubviews()
{
    const QRectF bounds = rect();
    const double unifiedGutter = unifiedLineNumbersView() ? unifiedLineNumbersView()->requiredWidth() : 0;
    const double mergedGutter = mergedLineNumbersView() ? mergedLineNumbersView()->requiredWidth() : 0;
    // At width 1000 with gutters of 60 and 40 the split is 500 + 10 = 510, which leaves 510 - 60 =
    // 450 and 490 - 40 = 450 for the texts. A gutter that is not set counts as 0.
    const double split = std::ceil(bounds.width() * 0.5 + (unifiedGutter - mergedGutter) * 0.5);
    const QRectF left(bounds.x(), bounds.y(), split, bounds.height());
    const QRectF right(bounds.x() + split, bounds.y(), bounds.width() - split, bounds.height());
    setFrame(m_placeholderViewUnified, left);
    setFrame(m_contentViewUnified, left);
    setFrame(m_placeholderViewMerged, right);
    setFrame(m_contentViewMerged, right);
    setFrame(m_contentViewMergedShadow, right);
}
