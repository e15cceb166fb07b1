/*
 * Runs tables of inputs through a decision function that says whether to show, hide or leave alone
 * the file shelf, the path bar and the merge shelf. Each row changes a few fields of a common base
 * input and names the one change expected. No window or document is needed, as the decision
 * depends only on the values passed in.
 */
#include "TSComparisonAccessoryDecision.h"

#include <gtest/gtest.h>

namespace {

using Decision = TSComparisonAccessoryDecision;
using Change = Decision::Change;

// Builds the base input for a number of files. A path bar counts as present only when there is at
// least one file; the fields not set here keep the defaults of Inputs, and the tests change those
// they need.
Decision::Inputs inputs(qsizetype files, bool initial = false,
                        FileShelfBehavior behavior = FileShelfBehavior::automatic)
{
    Decision::Inputs in;
    in.nonHistoryFileCount = files;
    in.initial = initial;
    in.fileShelfBehavior = behavior;
    in.hasPathBar = files > 0;
    return in;
}

struct ShelfCase
{
    const char *name;
    Decision::Inputs in;
    Change fileShelf;
};

TEST(ComparisonAccessoryDecision, FileShelfByBehaviourFileCountAndOrigin)
{
    auto debugger = inputs(1);
    debugger.firstSelectedFileIsFromDebugger = true;
    auto debuggerTwoFiles = inputs(2);
    debuggerTwoFiles.firstSelectedFileIsFromDebugger = true;
    auto withParent = inputs(3);
    withParent.hasParentDocument = true;
    auto reader = inputs(3);
    reader.readerMode = true;
    auto alreadyShown = inputs(3);
    // A state of 1 stands for a shelf already on screen, while the default state leaves it hidden.
    alreadyShown.fileShelfState = 1;
    auto emptiedShown = inputs(0);
    emptiedShown.fileShelfState = 1;
    auto emptiedHidden = inputs(0);
    auto showOnChange = inputs(2, false, FileShelfBehavior::alwaysShow);
    auto hideOnChange = inputs(5, false, FileShelfBehavior::keepClosed);
    hideOnChange.fileShelfState = 1;

    // Under automatic behaviour the shelf opens at three files, or at one if that file came from
    // the debugger; two debugger files do not open it. A parent document or reader mode blocks the
    // opening. With no files, Hide is expected only if the shelf is shown. The alwaysShow and
    // keepClosed behaviours act on the initial pass alone: two files with alwaysShow give Show
    // there, but None later.
    const ShelfCase rows[] = {
        {"TwoFilesNoShelf", inputs(2), Change::None},
        {"ThirdFileShows", inputs(3), Change::Show},
        {"ThirdFileShowsOnInitialPassToo", inputs(3, true), Change::Show},
        {"LoneDebuggerFileShows", debugger, Change::Show},
        {"LoneFileFromElsewhereDoesNot", inputs(1), Change::None},
        {"DebuggerOriginCountsOnlyForOneFile", debuggerTwoFiles, Change::None},
        {"ParentDocumentNever", withParent, Change::None},
        {"ReaderModeNever", reader, Change::None},
        {"AlreadyShownStays", alreadyShown, Change::None},
        {"RemovingAllFilesHidesAShownShelf", emptiedShown, Change::Hide},
        {"RemovingAllFilesLeavesAHiddenShelf", emptiedHidden, Change::None},
        {"AlwaysShowOnInitialPassEvenForTwo", inputs(2, true, FileShelfBehavior::alwaysShow), Change::Show},
        {"AlwaysShowIgnoresLaterPasses", showOnChange, Change::None},
        {"KeepClosedOnInitialPass", inputs(5, true, FileShelfBehavior::keepClosed), Change::Hide},
        {"KeepClosedIgnoresLaterPasses", hideOnChange, Change::None},
    };
    for (const ShelfCase &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Decision::decide(row.in).fileShelf, row.fileShelf);
    }
}

TEST(ComparisonAccessoryDecision, PathBarShowsOnlyOnceReadyAndOutsideReaderMode)
{
    auto notReady = inputs(2, true);
    auto ready = inputs(2, true);
    ready.didBecomeReady = true;
    // Copied after the ready flag is set, so this row and the next differ from the ready case in
    // one field each.
    auto readyReader = ready;
    readyReader.readerMode = true;
    auto readyShown = ready;
    readyShown.pathBarState = 1;
    auto emptiedShown = inputs(0);
    emptiedShown.pathBarState = 1;
    // Ready is set for the empty cases too, so that the lack of files, not a lack of readiness,
    // decides them.
    emptiedShown.didBecomeReady = true;
    auto emptiedHidden = inputs(0);
    emptiedHidden.didBecomeReady = true;

    const struct
    {
        const char *name;
        Decision::Inputs in;
        Change pathBar;
    } rows[] = {
        {"NotReady", notReady, Change::None},
        {"Ready", ready, Change::Show},
        {"ReadyInReaderMode", readyReader, Change::None},
        {"AlreadyShown", readyShown, Change::None},
        {"NoFilesHidesAShownBar", emptiedShown, Change::Hide},
        {"NoFilesHiddenBarStays", emptiedHidden, Change::None},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Decision::decide(row.in).pathBar, row.pathBar);
    }
}

TEST(ComparisonAccessoryDecision, AMergeShelfIsShownOnEveryPass)
{
    auto merge = inputs(3);
    merge.hasMergeShelf = true;
    // Show is expected although no state is given for the merge shelf, and without one the answer
    // is None even with three files.
    EXPECT_EQ(Decision::decide(merge).mergeShelf, Change::Show);
    EXPECT_EQ(Decision::decide(inputs(3)).mergeShelf, Change::None);
}

} // namespace
