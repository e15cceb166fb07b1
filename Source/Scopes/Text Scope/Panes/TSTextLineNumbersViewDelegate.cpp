/*
 * Supplies defaults for the optional callbacks: mouse presses are ignored and the proposed menu is
 * returned unchanged.
 */
#include "TSTextLineNumbersViewDelegate.h"

void TSTextLineNumbersViewDelegate::lineNumbersViewMouseDown(TSTextLineNumbersView *, QMouseEvent *)
{
}

QMenu *TSTextLineNumbersViewDelegate::lineNumbersViewMenuForProposedMenu(TSTextLineNumbersView *, QMenu *menu,
                                                                         QMouseEvent *)
{
    return menu;
}
