#pragma once

#include "VLRange.h"
#include "VLTextViewDelegate.h"

class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class TSTextView;

// What a text pane's view hands its controller before acting itself. The
// event methods answer true when they handled the event; every default
// leaves the view to its own handling. Main thread only.
class TSTextViewDelegate : public VLTextViewDelegate
{
public:
    virtual bool textViewIsEditable(TSTextView *textView) = 0;
    virtual bool textViewMouseDown(TSTextView *textView, QMouseEvent *event);
    // The default handles it as a click.
    virtual bool textViewRightMouseDown(TSTextView *textView, QMouseEvent *event);
    virtual bool textViewKeyDown(TSTextView *textView, QKeyEvent *event);
    virtual void textViewDidCancel(TSTextView *textView);
    // The menu to show; the default keeps the proposed one. The caller owns both.
    virtual QMenu *textViewMenuForProposedMenu(TSTextView *textView, QMenu *menu, QContextMenuEvent *event);
    virtual VLRange textViewSelectionRangeForProposedRange(TSTextView *textView, VLRange range);
    virtual void textViewDidSelectRange(TSTextView *textView, VLRange range);
    virtual bool textViewShouldShowInsertionPoint(TSTextView *textView);
    virtual bool textViewShouldAcceptFirstResponder(TSTextView *textView);
    virtual void textViewDidBecomeFirstResponder(TSTextView *textView);
    virtual void textViewDidResignFirstResponder(TSTextView *textView);
};
