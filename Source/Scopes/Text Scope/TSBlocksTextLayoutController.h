#pragma once

// The side-by-side geometry reads its panes through the pane controller.
#include "TSTextViewController.h"
#include "TSText2UpLayoutController.h"

#include <cstdint>
#include <utility>

class VLLayoutManager;

// The geometry of the Blocks layout: on top of the side-by-side geometry it
// gives every change the same height in both panes, by leaving room above
// the first line of each block in the pane whose preceding block was shorter
// (TSBlocksLineAlignment). alignBlocks() applies the rule to both panes'
// layout managers; the container calls it whenever the texts, the markers
// or the panes' widths change. Main thread only.
class TSBlocksTextLayoutController : public TSText2UpLayoutController
{
    Q_OBJECT

public:
    using TSText2UpLayoutController::TSText2UpLayoutController;

    void alignBlocks();

private:
    void followLineHeights(VLLayoutManager *layoutManager);
    std::pair<std::uint64_t, std::uint64_t> heightChanges() const;
    void realignWhenLineHeightsChanged();

    std::pair<std::uint64_t, std::uint64_t> m_heightChangesAtAlignment;
};
