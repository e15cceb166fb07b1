#pragma once

#include "TSLWindowToolbarItem.h"

// The "Files Info" toolbar item: a button that stays disabled unless the
// receiver of its action validates it. Main thread only.
class TSLFilesInfoToolbarItem : public TSLWindowToolbarItem
{
    Q_OBJECT

public:
    using TSLWindowToolbarItem::TSLWindowToolbarItem;

    // No receiver, or one that answers neither validateToolbarItem nor
    // validateUserInterfaceItem: disabled. The answer is the item's and its button's state.
    void validate() override;
};
