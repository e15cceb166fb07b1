#pragma once

#include <QtGlobal>

// What the text scope asks of a changeset window to step past the first or
// last change of a file into the next or previous file of the changeset.
// The changeset window's document view controller answers it and, once it
// has entered the new file, sets that scope's pending initial change
// selection (1 first change, 2 last). Main thread only.
class TSChangesetItemStepping
{
public:
    virtual ~TSChangesetItemStepping() = default;

    virtual bool canAdvanceToAdjacentChangesetItemForward(bool forward, bool wrapAround) = 0;
    // Boundary change selection: 0 going forward, 1 going backward. Whether it moved to another file.
    virtual bool advanceToAdjacentChangesetItemForward(bool forward, bool wrapAround, qint64 boundaryChangeSelection)
        = 0;
};
