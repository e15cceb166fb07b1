/*
 * Supplies the fallback bodies that a delegate inherits for the messages it does not override;
 * none of them touches its arguments.
 */
#include "VLTextViewDelegate.h"

VLTextViewDelegate::~VLTextViewDelegate() = default;

void VLTextViewDelegate::textViewWillWrapText(VLTextView *, bool)
{
}

void VLTextViewDelegate::textViewDidWrapText(VLTextView *, bool)
{
}

void VLTextViewDelegate::textViewUnfoldLinesContainingCharacterAtIndex(VLTextView *, VLInteger)
{
}

bool VLTextViewDelegate::textViewShouldChangeTextInRanges(VLTextView *, const std::vector<VLRange> &,
                                                          const QStringList &)
{
    // A delegate that must refuse edits has to override this.
    return true;
}

void VLTextViewDelegate::textDidChange(VLTextView *)
{
}
