#pragma once

#include <QtGlobal>

// A scope that can select the first or last change of its comparison once
// its changes are known: a changeset window sets it on the file it steps into
// (1 the first change, 2 the last). Implemented beside TSScopeViewControlling;
// main thread only.
class TSInitialChangeSelecting
{
public:
    virtual ~TSInitialChangeSelecting() = default;

    virtual void setPendingInitialChangeSelection(qint64 pending) = 0;
    // Selects the pending change now when the changes are there, else when they arrive.
    virtual void applyPendingInitialChangeSelectionIfReady() = 0;
};
