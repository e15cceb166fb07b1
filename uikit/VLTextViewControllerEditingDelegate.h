#pragma once

#include "VLRange.h"

#include <QStringList>

#include <vector>

class VLTextView;

// Decides the edits of a text pane for its VLTextViewController: whether
// typing may replace ranges, and what follows a change. Not owned by the
// controller; main thread only.
class VLTextViewControllerEditingDelegate
{
public:
    virtual ~VLTextViewControllerEditingDelegate() = default;

    // replacementStrings is empty for a change of attributes only.
    virtual bool textViewShouldChangeTextInRanges(VLTextView *textView, const std::vector<VLRange> &ranges,
                                                  const QStringList &replacementStrings)
        = 0;
    virtual void textDidChange(VLTextView *textView) = 0;
};
