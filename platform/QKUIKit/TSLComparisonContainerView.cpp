/*
 * Lays out one comparison as a column that holds a nested row: path bar and shelf go into the
 * column above the row, content and inspector into the row. The setters pass their slot, layout,
 * position and stretch to install, which swaps the views.
 */
#include "TSLComparisonContainerView.h"

#include <QBoxLayout>

TSLComparisonContainerView::TSLComparisonContainerView(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_row(new QHBoxLayout)
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // Stretch 1 hands the row the height that the path bar and the shelf, both with stretch 0,
    // leave over.
    m_column->addLayout(m_row, 1);
}

TSLComparisonContainerView *TSLComparisonContainerView::containerView()
{
    return new TSLComparisonContainerView;
}

void TSLComparisonContainerView::setPathBarView(QWidget *view)
{
    install(m_pathBarView, view, m_column, 0, 0);
}

void TSLComparisonContainerView::setShelfView(QWidget *view)
{
    install(m_shelfView, view, m_column, m_pathBarView ? 1 : 0, 0);
}

void TSLComparisonContainerView::setContentView(QWidget *view)
{
    install(m_contentView, view, m_row, 0, 1);
}

void TSLComparisonContainerView::setInspectorView(QWidget *view)
{
    install(m_inspectorView, view, m_row, m_contentView ? 1 : 0, 0);
}

void TSLComparisonContainerView::install(QPointer<QWidget> &slot, QWidget *view, QBoxLayout *layout, int index,
                                         int stretch)
{
    if (slot == view)
        return;
    if (slot) {
        layout->removeWidget(slot);
        slot->hide();
        slot->setParent(nullptr);
    }
    slot = view;
    if (!view)
        return;
    // A view moved here from another slot leaves that slot first.
    for (QPointer<QWidget> *other : {&m_pathBarView, &m_shelfView, &m_contentView, &m_inspectorView}) {
        if (other != &slot && *other == view) {
            m_column->removeWidget(view);
            m_row->removeWidget(view);
            *other = nullptr;
        }
    }
    // isHidden is also true of a widget that was never shown, so the attribute tells the two
    // apart: a view that was hidden on purpose stays hidden, a new one is shown.
    const bool hidden = view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
    view->setParent(this);
    layout->insertWidget(index, view, stretch);
    view->setVisible(!hidden);
}
