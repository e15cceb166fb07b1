/*
 * Keeps the copy button's active state and hands each change to the segments whose type has such a
 * state; the cast skips other segments, and an unchanged value is dropped at once.
 */
#include "TSFolderToolbarCopyControl.h"

#include "TSFolderToolbarCopyControlSegment.h"

TSFolderToolbarCopyControl::TSFolderToolbarCopyControl(QWidget *parent)
    : TSToolbarSegmentedControl(parent)
{
}

void TSFolderToolbarCopyControl::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    for (TSToolbarSegmentedControlSegment *segment : allSegments()) {
        if (auto *copySegment = qobject_cast<TSFolderToolbarCopyControlSegment *>(segment))
            copySegment->setActive(active);
    }
}
