#pragma once

#include "TSLSettingsEnumerations.h"

#include <QtGlobal>

// Which of a comparison's accessory panels (file shelf, merge shelf, path
// bar) an accessory pass shows or hides, from the state of the comparison:
// a pure function, so the comparison view controller only carries it out.
// Any thread.
class TSComparisonAccessoryDecision
{
public:
    enum class Change { None, Show, Hide };

    struct Inputs
    {
        // A pass after the view loaded, the controller became ready or a new scope view was installed.
        bool initial = false;
        // "TSLFileShelfBehavior": automatic, or shown or kept closed by every initial pass.
        FileShelfBehavior fileShelfBehavior = FileShelfBehavior::automatic;
        // Files whose resource is not a file at a Git commit.
        qsizetype nonHistoryFileCount = 0;
        // The resource of the first selected file came from the debugger.
        bool firstSelectedFileIsFromDebugger = false;
        bool hasParentDocument = false;
        bool readerMode = false;
        int fileShelfState = 0;
        bool hasMergeShelf = false;
        bool didBecomeReady = false;
        // The file list has at least one file.
        bool hasPathBar = false;
        int pathBarState = 0;
    };

    Change fileShelf = Change::None;
    Change mergeShelf = Change::None;
    Change pathBar = Change::None;

    static TSComparisonAccessoryDecision decide(const Inputs &inputs);
    static bool shouldShowPathBar(const Inputs &inputs);
    static bool shouldHidePathBar(const Inputs &inputs);

    bool operator==(const TSComparisonAccessoryDecision &other) const = default;
};
