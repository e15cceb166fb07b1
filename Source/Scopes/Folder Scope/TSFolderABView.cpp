/*
 * Places two side views and a gutter in columns, again at each resize and whenever a view is set.
 * The setters share adopt, which takes the view in and ends in layoutColumns; the widths come from
 * the static sideWidths, which needs no widget.
 */
#include "TSFolderABView.h"

TSFolderABView::SideWidths TSFolderABView::sideWidths(int width, int gutterWidth, bool hasContentViewB)
{
    if (!hasContentViewB)
        return {width, 0};
    const int shared = width - gutterWidth;
    const int half = shared / 2;
    // Width 1001 with a gutter of 40 leaves 961: A gets 481, B 480. The max keeps a negative
    // remainder from narrowing A.
    return {half + std::max(shared % 2, 0), half};
}

TSFolderABView::TSFolderABView(QWidget *parent)
    : QWidget(parent)
{
}

void TSFolderABView::adopt(QPointer<QWidget> &slot, QWidget *view)
{
    slot = view;
    if (view && view->parentWidget() != this) {
        view->setParent(this);
        // setParent() hides a widget, so it has to be shown again.
        view->show();
    }
    layoutColumns();
}

void TSFolderABView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutColumns();
}

void TSFolderABView::layoutColumns()
{
    const QRect bounds = rect();
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    const int gutterWidth = m_gutterView ? m_gutterView->width() : 0;
    // Being set counts, not being visible: a hidden B or gutter keeps its column.
    const SideWidths widths = sideWidths(bounds.width(), gutterWidth, m_contentViewB);
    const QRect frameA(bounds.x(), bounds.y(), widths.a, bounds.height());
    const QRect frameB(bounds.x() + widths.a + gutterWidth, bounds.y(), widths.b, bounds.height());
    for (QWidget *view : {m_contentViewA.data(), m_placeholderViewA.data()}) {
        if (view)
            view->setGeometry(frameA);
    }
    if (m_gutterView)
        m_gutterView->setGeometry(bounds.x() + widths.a, bounds.y(), gutterWidth, bounds.height());
    for (QWidget *view : {m_contentViewB.data(), m_placeholderViewB.data()}) {
        if (view)
            view->setGeometry(frameB);
    }
}
