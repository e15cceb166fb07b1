/*
 * Classifies a change of the two selected files by comparing object addresses, so a file is not
 * opened or read. One function looks at the current pair alone; the other compares it with the
 * previous pair and also reports whether files changed sides.
 */
#include "TSTextScopeSelectionDescriptor.h"

using Descriptor = TSTextScopeSelectionDescriptor;

Descriptor::SelectionEvent Descriptor::selectionEventForSelectionA(const TSFile *selectionA, const TSFile *selectionB)
{
    if (selectionA && selectionB)
        return SelectionEventBothChanged;
    if (selectionA)
        return SelectionEventAChanged;
    return selectionB ? SelectionEventBChanged : SelectionEventNone;
}

// A missing file equals nothing, not even another missing one.
static bool sameFile(const TSFile *file, const TSFile *other)
{
    return file && file == other;
}

// The branches depend on their order: both files present, a lone file moved to B, a file gone or
// kept, then a lone file moved to A.
Descriptor::SelectionEvent Descriptor::selectionEventForCurrentSelectionA(const TSFile *a, const TSFile *b,
                                                                          const TSFile *previousA,
                                                                          const TSFile *previousB, bool *isSwap)
{
    bool swap = false;
    SelectionEvent event = SelectionEventNone;
    if (a && b) {
        const bool sameA = sameFile(a, previousA);
        const bool sameB = sameFile(b, previousB);
        // An unchanged pair reports both sides as changed, not none.
        if (sameA && sameB)
            event = SelectionEventBothChanged;
        else if (sameA)
            event = SelectionEventBChanged;
        else if (sameB)
            event = SelectionEventAChanged;
        else {
            event = SelectionEventBothChanged;
            // Both files must have crossed: from X, Y to Y, X is a swap, from X, Y to Y, Z is not.
            swap = sameFile(a, previousB) && sameFile(b, previousA);
        }
    } else if (!a && !previousB && sameFile(b, previousA)) {
        // A moved to side B.
        event = SelectionEventBothChanged;
        swap = true;
    } else if (b || previousA) {
        // A lost A wins over whatever happened to B.
        if (!a && previousA)
            event = SelectionEventAChanged;
        else
            event = !b && previousB ? SelectionEventBChanged : SelectionEventNone;
    } else if (sameFile(a, previousB)) {
        // B moved to side A.
        event = SelectionEventBothChanged;
        swap = true;
    } else {
        // Here b and previousA are both missing, so a lost B is the one change reported; a newly
        // chosen lone A gives none.
        event = previousB ? SelectionEventBChanged : SelectionEventNone;
    }
    if (isSwap)
        *isSwap = swap;
    return event;
}

QString Descriptor::description() const
{
    return QStringLiteral("<TSTextScopeSelectionDescriptor: 0x%1> type:%2, %3, swapCount:%4")
        .arg(quintptr(this), 0, 16)
        .arg(m_type)
        .arg(m_swap ? QStringLiteral("Swap") : QStringLiteral("Not Swap"))
        .arg(m_swapCount);
}
