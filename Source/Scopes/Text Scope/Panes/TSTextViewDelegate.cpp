/*
 * Supplies the answers of a delegate that overrides nothing: clicks and keys stay unhandled, the
 * proposed menu and selection pass unchanged, no insertion point shows and first responder is
 * accepted.
 */
#include "TSTextViewDelegate.h"

bool TSTextViewDelegate::textViewMouseDown(TSTextView *, QMouseEvent *)
{
    return false;
}

bool TSTextViewDelegate::textViewRightMouseDown(TSTextView *textView, QMouseEvent *event)
{
    // The call is virtual, so a subclass that overrides only the plain click receives right clicks
    // there too.
    return textViewMouseDown(textView, event);
}

bool TSTextViewDelegate::textViewKeyDown(TSTextView *, QKeyEvent *)
{
    return false;
}

void TSTextViewDelegate::textViewDidCancel(TSTextView *)
{
}

QMenu *TSTextViewDelegate::textViewMenuForProposedMenu(TSTextView *, QMenu *menu, QContextMenuEvent *)
{
    return menu;
}

VLRange TSTextViewDelegate::textViewSelectionRangeForProposedRange(TSTextView *, VLRange range)
{
    return range;
}

void TSTextViewDelegate::textViewDidSelectRange(TSTextView *, VLRange)
{
}

bool TSTextViewDelegate::textViewShouldShowInsertionPoint(TSTextView *)
{
    return false;
}

bool TSTextViewDelegate::textViewShouldAcceptFirstResponder(TSTextView *)
{
    return true;
}

void TSTextViewDelegate::textViewDidBecomeFirstResponder(TSTextView *)
{
}

void TSTextViewDelegate::textViewDidResignFirstResponder(TSTextView *)
{
}
