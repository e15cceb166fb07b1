/*
 * Gives delegates defaults that ignore scrolling and leave the menu question open.
 */
#include "GRNLScrollViewDelegate.h"

void GRNLScrollViewDelegate::scrollViewDidScroll(GRNLScrollView *)
{
}

std::optional<QMenu *> GRNLScrollViewDelegate::menuForEvent(QContextMenuEvent *)
{
    return std::nullopt;
}
