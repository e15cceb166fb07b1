/*
 * Its whole behaviour is one widget attribute, set when it is made.
 */
#include "TSLLoadingViewHostView.h"

TSLLoadingViewHostView::TSLLoadingViewHostView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
