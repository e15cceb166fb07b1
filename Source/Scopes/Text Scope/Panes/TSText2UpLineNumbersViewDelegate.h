#pragma once

#include <QMap>
#include <QString>

class TSTextLineNumbersView;
class VLTextView;

// A side-by-side gutter's extra questions, asked of its delegate besides the
// gutter's own: the other sides' text views. Main thread only.
class TSText2UpLineNumbersViewDelegate
{
public:
    virtual ~TSText2UpLineNumbersViewDelegate() = default;

    virtual VLTextView *siblingTextViewForLineNumbersView(TSTextLineNumbersView *view) = 0;
    // By comparison index; the Blocks panes answer, the default is empty.
    virtual QMap<QString, VLTextView *> siblingTextViewsForLineNumbersView(TSTextLineNumbersView *view);
};
