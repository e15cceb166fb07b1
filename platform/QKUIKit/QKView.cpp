/*
 * Deletes the old layout before setting another, as QWidget refuses a second.
 */
#include "QKView.h"

#include <QLayout>

QKView::QKView(QWidget *parent)
    : QWidget(parent)
{
}

void QKView::setViewLayoutManager(QLayout *layout)
{
    delete QWidget::layout();
    if (layout)
        setLayout(layout);
}
