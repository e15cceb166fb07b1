#pragma once

#include "TSTextLayoutManager.h"

// The layout manager of a Blocks pane: the text scope's drawing without the
// change borders in the text, since the blocks already stand side by side at
// equal heights and the separator bands mark the padding. Owned by its text
// view; main thread only.
class TSBlocksLayoutManager : public TSTextLayoutManager
{
    Q_OBJECT

public:
    using TSTextLayoutManager::TSTextLayoutManager;

    void drawBordersForCharacterRange(VLRange range, QPainter *painter) override;
};
