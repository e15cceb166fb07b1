/*
 * Default answer for delegates that offer no sibling views by index.
 */
#include "TSText2UpLineNumbersViewDelegate.h"

QMap<QString, VLTextView *>
TSText2UpLineNumbersViewDelegate::siblingTextViewsForLineNumbersView(TSTextLineNumbersView *)
{
    return {};
}
