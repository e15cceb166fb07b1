/*
 * Works out each panel's change from one set of inputs and keeps nothing between calls. decide()
 * starts with None for all three panels and overwrites only what a rule asks for. Under the
 * automatic rules a panel is shown only from state 0 and hidden only from state 1, while the merge
 * shelf is shown or left alone, never hidden.
 */
#include "TSComparisonAccessoryDecision.h"

static TSComparisonAccessoryDecision::Change fileShelfChange(const TSComparisonAccessoryDecision::Inputs &inputs)
{
    using Change = TSComparisonAccessoryDecision::Change;
    switch (inputs.fileShelfBehavior) {
    case FileShelfBehavior::keepClosed:
        // Fixed behaviours act only on an initial pass; later passes leave the shelf as it is.
        return inputs.initial ? Change::Hide : Change::None;
    case FileShelfBehavior::alwaysShow:
        return inputs.initial ? Change::Show : Change::None;
    case FileShelfBehavior::automatic:
        break;
    }
    // Two files need no shelf; a third, or a lone file from the debugger, does.
    const bool wanted
        = inputs.nonHistoryFileCount > 2 || (inputs.nonHistoryFileCount == 1 && inputs.firstSelectedFileIsFromDebugger);
    if (wanted && !inputs.hasParentDocument && inputs.fileShelfState == 0 && !inputs.readerMode)
        return Change::Show;
    // Going from three files to two leaves an open shelf open; only an empty count closes it.
    if (inputs.nonHistoryFileCount == 0 && inputs.fileShelfState == 1)
        return Change::Hide;
    return Change::None;
}

bool TSComparisonAccessoryDecision::shouldShowPathBar(const Inputs &inputs)
{
    return inputs.didBecomeReady && !inputs.readerMode && inputs.hasPathBar && inputs.pathBarState == 0;
}

bool TSComparisonAccessoryDecision::shouldHidePathBar(const Inputs &inputs)
{
    return !inputs.hasPathBar && inputs.pathBarState == 1;
}

TSComparisonAccessoryDecision TSComparisonAccessoryDecision::decide(const Inputs &inputs)
{
    TSComparisonAccessoryDecision decision;
    decision.fileShelf = fileShelfChange(inputs);
    if (inputs.hasMergeShelf)
        decision.mergeShelf = Change::Show;
    if (shouldShowPathBar(inputs))
        decision.pathBar = Change::Show;
    else if (shouldHidePathBar(inputs))
        decision.pathBar = Change::Hide;
    return decision;
}
