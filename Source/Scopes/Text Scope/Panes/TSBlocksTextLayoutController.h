#pragma once

// The side-by-side geometry reads its panes through the pane controller.
#include "TSText2UpLayoutController.h"
#include "TSTextViewController.h"

#include "TSBlocksLineAlignment.h"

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

    // The pane's lines as the alignment reads them. Lines not laid out yet
    // count with their estimated heights: laying out a million wrapped lines
    // to align them would take many seconds. A line whose laid-out height
    // differs realigns the panes when it is drawn.
    static TSBlocksLineAlignment::Pane paneWithoutGaps(VLTextView *textView);
    // How often the pane's laid-out line heights have changed, after any pending re-estimate; 0 without a pane.
    static std::uint64_t heightChangesOfPane(VLTextView *textView);

private:
    void followLineHeights(VLLayoutManager *layoutManager);
    std::pair<std::uint64_t, std::uint64_t> heightChanges() const;
    void realignWhenLineHeightsChanged();

    std::pair<std::uint64_t, std::uint64_t> m_heightChangesAtAlignment;
};
