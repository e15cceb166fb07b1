/*
 * Maps the widget style's hint for left clicks in scroll bars to jumping or paging.
 */
#include "VLScrollerPaging.h"

#include <QStyle>
#include <QWidget>

int VLScrollerCurrentPagingBehaviour(const QWidget *widget)
{
    const bool jumps = widget->style()->styleHint(QStyle::SH_ScrollBar_LeftClickAbsolutePosition, nullptr, widget);
    return jumps ? VLScrollerPagingBehaviourJump : VLScrollerPagingBehaviourPage;
}
