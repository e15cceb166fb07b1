#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class TSFile;

// What kind of selection change led to the text scope's current state:
// 1 only A changed, 2 only B changed, 3 both changed or were swapped, 4
// nothing to load; with the sides selected before, whether the change
// swapped A and B and how many swaps came in a row. A plain value kept by
// the text scope's data controller; main thread only.
class TSTextScopeSelectionDescriptor
{
public:
    using SelectionEvent = quint64;
    static constexpr SelectionEvent SelectionEventAChanged = 1;
    static constexpr SelectionEvent SelectionEventBChanged = 2;
    static constexpr SelectionEvent SelectionEventBothChanged = 3;
    static constexpr SelectionEvent SelectionEventNone = 4;

    // 3 both present, 1 only A, 2 only B, 4 neither.
    static SelectionEvent selectionEventForSelectionA(const TSFile *selectionA, const TSFile *selectionB);
    // The event from the previous selections to the current ones; isSwap
    // (cleared first) tells whether the files changed sides. Files are the
    // same when they are the same object; a missing file equals nothing.
    static SelectionEvent selectionEventForCurrentSelectionA(const TSFile *currentA, const TSFile *currentB,
                                                             const TSFile *previousA, const TSFile *previousB,
                                                             bool *isSwap);

    SelectionEvent type() const { return m_type; }
    void setType(SelectionEvent type) { m_type = type; }
    SelectionEvent previousSelectionType() const { return m_previousSelectionType; }
    void setPreviousSelectionType(SelectionEvent type) { m_previousSelectionType = type; }
    bool isSwap() const { return m_swap; }
    void setSwap(bool swap) { m_swap = swap; }
    quint64 swapCount() const { return m_swapCount; }
    void setSwapCount(quint64 count) { m_swapCount = count; }

    // "<TSTextScopeSelectionDescriptor: 0x…> type:3, Swap, swapCount:1".
    QString description() const;

private:
    SelectionEvent m_type = 0;
    SelectionEvent m_previousSelectionType = 0;
    bool m_swap = false;
    quint64 m_swapCount = 0;
};
