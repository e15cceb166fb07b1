#pragma once

#include "TSText3UpLayoutController.h"

#include <array>
#include <cstdint>

class VLLayoutManager;

// The geometry of the three-pane Blocks merge: every region starts at the
// same height in A, the merged text and B. alignBlocks() leaves room above
// the first line of each region in every pane where the region before it
// was shorter than in the other two (TSBlocksLineAlignment), and makes the
// three text views as tall as the tallest, so that each can scroll to the
// others' origin. The container calls it when the texts, the markers, a
// merge choice or the panes' widths change; a pane whose laid-out line
// heights change realigns the three. Main thread only.
class TS3UpBlocksTextLayoutController : public TSText3UpLayoutController
{
    Q_OBJECT

public:
    using TSText3UpLayoutController::TSText3UpLayoutController;

    void alignBlocks();

private:
    std::array<std::uint64_t, 3> heightChanges() const;
    void realignWhenLineHeightsChanged();

    std::array<std::uint64_t, 3> m_heightChangesAtAlignment{};
};
