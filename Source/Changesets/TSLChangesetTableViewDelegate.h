#pragma once

#include "TSLVimKeyTableViewDelegate.h"

class QObject;

// What the changeset file table asks beyond the vim-key table's delegate:
// the space bar previews the selected files. Main thread only.
class TSLChangesetTableViewDelegate : public TSLVimKeyTableViewDelegate
{
public:
    virtual void quickLookSelection(QObject *sender) = 0;
};
