#pragma once

#include "VLRange.h"

#include <QStringList>

#include <vector>

class VLTextView;

// What a text view tells, and asks, the object that runs it. Every message
// has a default that does nothing (or allows the edit), so a delegate answers
// only what it needs; a view without a delegate drops them. Main thread only.
class VLTextViewDelegate
{
public:
    virtual ~VLTextViewDelegate();

    // Before and after the view is reconfigured for a change of wrapping (the new state).
    virtual void textViewWillWrapText(VLTextView *textView, bool wrapsText);
    virtual void textViewDidWrapText(VLTextView *textView, bool wrapsText);
    // The user asked to unfold the lines around a folded character.
    virtual void textViewUnfoldLinesContainingCharacterAtIndex(VLTextView *textView, VLInteger index);
    // Whether typing (or pasting) may replace the ranges with the strings.
    virtual bool textViewShouldChangeTextInRanges(VLTextView *textView, const std::vector<VLRange> &ranges,
                                                  const QStringList &replacementStrings);
    // After the user changed the text.
    virtual void textDidChange(VLTextView *textView);
};
