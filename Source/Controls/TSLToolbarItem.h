#pragma once

#include "TSLWindowToolbarItem.h"

// A toolbar item that lets the receiver of its action see it being
// validated without changing its enabled state: items whose view keeps
// its own state (the window title) use it. Main thread only.
class TSLToolbarItem : public TSLWindowToolbarItem
{
    Q_OBJECT

public:
    using TSLWindowToolbarItem::TSLWindowToolbarItem;

    // The receiver's validateUserInterfaceItem, else its validateToolbarItem,
    // is asked and its answer left unapplied; a receiver that answers neither
    // gets the standard validation.
    void validate() override;
};
