/*
 * Stores the ranges and the selected index, and emits a change signal only when a value really
 * differs.
 */
#include "VLRangeArrayController.h"

VLRangeArrayController::VLRangeArrayController(QObject *parent)
    : QObject(parent)
{
}

void VLRangeArrayController::setArrangedObjects(const QList<VLRange> &ranges)
{
    if (ranges == m_arrangedObjects)
        return;
    m_arrangedObjects = ranges;
    emit arrangedObjectsChanged();
    // The old index would point into another list; it is dropped after observers hear of the new
    // ranges.
    setSelectionIndex(NoSelection);
}

void VLRangeArrayController::setSelectionIndex(qsizetype index)
{
    if (index < 0 || index >= m_arrangedObjects.size())
        index = NoSelection;
    if (index == m_selectionIndex)
        return;
    m_selectionIndex = index;
    emit selectionIndexChanged();
}
