/*
 * Drives the text scope's bottom strip in a real comparison window and checks that it keeps up
 * with the comparison behind it. Both tests open texts made by toolbarScreenLines and reach the
 * strip, the change stepper and the merge buttons through shownComparison. The first test changes
 * the selection, the strip's width and the whitespace option and waits with spinUntil for the
 * strip to follow. The second compares the merge buttons with the scope's own answers directly
 * after each step, because a late update is what it has to catch.
 */
#include "TextScopeScreenSupport.h"

#include "TSChangeStepperToolbarItem.h"
#include "TSTextLayoutViewOptions.h"
#include "TSTextToolbarChangeStepperViewController.h"
#include "TSTextToolbarViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarView.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TSTextScopeToolbarScreenTest = TextScopeScreenTest;

// Forty lines; B changes lines 10 and 30 and indents line 20 further.
QByteArray toolbarScreenLines(bool changed)
{
    QByteArray text;
    for (int line = 1; line <= 40; ++line) {
        const QByteArray indent = changed && line == 20 ? "        " : "    ";
        text += indent + (changed && (line == 10 || line == 30) ? "changed " : "line ") + QByteArray::number(line)
            + '\n';
    }
    return text;
}

TEST_F(TSTextScopeToolbarScreenTest, StripStepsNarrowsAndIgnoresWhitespace)
{
    // The documents start out comparing whitespace.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(false, QStringLiteral("TSIgnoreWhitespaceUserDefaultsKey"));
    TSDocument *document = openComparison(toolbarScreenLines(false), toolbarScreenLines(true));
    // Taken out before the first assertion that could leave the test, so the setting cannot reach
    // later tests. The document has picked it up while opening.
    defaults.removeObjectForKey(QStringLiteral("TSIgnoreWhitespaceUserDefaultsKey"));
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    // Wide enough for all items to fit, so that the overflow below is caused by the narrowing
    // alone.
    window->resize(1400, 800);
    window->activateWindow();
    TSTextToolbarViewController *toolbar = shown.scope->bottomToolbar().controller();
    ASSERT_TRUE(toolbar);
    TSToolbarView *strip = toolbar->toolbarView();
    ASSERT_TRUE(spinUntil([&] { return strip->isVisible() && strip->height() > 0; }));
    EXPECT_TRUE(shown.layout->viewOptions().viewOptionsControl()->isVisible());
    EXPECT_TRUE(toolbar->mergeChoiceSegmentedControl()->isVisible());

    TSArrayController &changes = shown.scope->dataController().changeSelectionController();
    ASSERT_EQ(changes.arrangedObjects().size(), 3);
    changes.setSelectionIndex(0);
    TSTextToolbarChangeStepperViewController *stepper = shown.layout->viewOptions().changeStepperViewController();
    ASSERT_TRUE(stepper);
    ASSERT_TRUE(spinUntil([&] { return stepper->summaryTextField()->text() == QStringLiteral("Change 1 of 3"); }));
    TSToolbarSegmentedControl *buttons = stepper->changeSelectionSegmentedControl();
    // Segment 1 is the button for the next change. The selection is moved by the scope, not by the
    // stepper, so the summary text is waited for.
    buttons->_performActionForSegment(buttons->segmentAtIndex(1));
    EXPECT_TRUE(spinUntil([&] { return stepper->summaryTextField()->text() == QStringLiteral("Change 2 of 3"); }))
        << stepper->summaryTextField()->text().toStdString();

    // A narrow strip puts the leading items behind the chevron; the stepper stays. (The
    // window keeps the panes' minimum width, so the strip is narrowed by itself.)
    const int wide = strip->width();
    int width = wide;
    // Narrows in steps of 20 until the outermost leading item has gone. The lower bound of 100
    // ends the loop if it never goes, and the expectation after the loop then reports it.
    while (width > 100 && !strip->overflowItems().contains(shown.layout->viewOptions().viewOptionsControl())) {
        width -= 20;
        strip->resize(width, strip->height());
    }
    EXPECT_TRUE(strip->overflowItems().contains(shown.layout->viewOptions().viewOptionsControl()));
    EXPECT_TRUE(strip->overflowItems().contains(shown.layout->fileProcessing().ignoreWhitespaceControl()))
        << "inner leading items go first";
    EXPECT_FALSE(strip->overflowItems().contains(shown.layout->viewOptions().changeStepperToolbarItem()));
    EXPECT_TRUE(strip->overflowButtonIsInRow());
    // Widened again, the items are back on screen in their order, the chevron gone.
    strip->resize(wide, strip->height());
    EXPECT_TRUE(spinUntil([&] {
        return shown.layout->viewOptions().viewOptionsControl()->isVisible()
            && shown.layout->fileProcessing().ignoreWhitespaceControl()->isVisible();
    })) << "the items taken out did not come back";
    EXPECT_FALSE(strip->overflowButton()->isVisible());
    const QList<QWidget *> leading = strip->leftItems();
    // Items can be hidden for reasons of their own, so positions are compared only where both
    // neighbours are visible.
    for (qsizetype index = 1; index < leading.size(); ++index) {
        if (leading[index - 1]->isVisible() && leading[index]->isVisible()) {
            EXPECT_LT(leading[index - 1]->x(), leading[index]->x()) << "leading item " << index << " out of order";
        }
    }

    // Ignoring whitespace compares again: the indented line is no change.
    shown.layout->viewOptions().toggleIgnoreWhitespaceAction();
    EXPECT_TRUE(spinUntil([&] { return changes.arrangedObjects().size() == 2; }));
    // Only the total is checked, because which change is selected after the new comparison does
    // not matter here.
    EXPECT_TRUE(spinUntil([&] { return stepper->summaryTextField()->text().endsWith(QStringLiteral(" of 2")); }))
        << stepper->summaryTextField()->text().toStdString();
}

// The merge buttons follow the selected change and its choice as they
// change, without a key press or a timer in between: after each step the
// strip shows what the scope answers now.
TEST_F(TSTextScopeToolbarScreenTest, MergeButtonsFollowTheStepAndTheChoice)
{
    TSDocument *document = openComparison(toolbarScreenLines(false), toolbarScreenLines(true));
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    QWidget *window = documentWindow(document);
    ASSERT_TRUE(window);
    window->activateWindow();
    TSToolbarSegmentedControl *buttons = shown.scope->bottomToolbar().controller()->mergeChoiceSegmentedControl();
    ASSERT_TRUE(spinUntil([&] { return buttons->isVisible(); }));
    using Choice = TSTextLayoutMarkerPairMergeChoice;
    // The order is fixed: both state lists below follow it, and index 1 is later used for the
    // reset segment.
    const std::pair<int, Choice> segments[]
        = {{TSTextToolbarViewController::ChooseATag, TSTextLayoutMarkerPairMergeChoiceA},
           {TSTextToolbarViewController::ResetTag, TSTextLayoutMarkerPairMergeChoiceNone},
           {TSTextToolbarViewController::ChooseBTag, TSTextLayoutMarkerPairMergeChoiceB}};
    const auto shownStates = [&] {
        QList<bool> states;
        for (const auto &[tag, choice] : segments)
            states << buttons->segmentWithTag(tag)->isEnabled();
        return states;
    };
    // The scope's answers, in the same order as the buttons' states above, so that the two lists
    // can be compared directly.
    const auto scopeStates = [&] {
        QList<bool> states;
        for (const auto &[tag, choice] : segments)
            states << shown.scope->mergeChoices().canChooseForSelectedChange(choice);
        return states;
    };
    TSArrayController &changes = shown.scope->dataController().changeSelectionController();
    ASSERT_FALSE(changes.arrangedObjects().isEmpty());
    shown.paneB()->setFocus();
    ASSERT_TRUE(spinUntil([&] { return shown.paneB()->hasFocus(); }));
    // Starts without a selection, so that the first step has a known target, the change at index
    // 0.
    changes.setSelectionIndex(TSArrayController::NoSelection);
    const QList<bool> unselected = scopeStates();
    EXPECT_EQ(shownStates(), unselected);

    QTest::keyClick(shown.paneB(), Qt::Key_J, Qt::MetaModifier);
    ASSERT_TRUE(spinUntil([&] { return changes.selectionIndex() == 0; }));
    const QList<bool> stepped = scopeStates();
    EXPECT_EQ(shownStates(), stepped) << "the strip did not follow the step";

    shown.scope->mergeChoices().chooseAMenuItemAction();
    const QList<bool> chosen = scopeStates();
    EXPECT_EQ(shownStates(), chosen) << "the strip did not follow the choice";
    // Guards against an empty success: if all three lists were the same, a strip that never
    // updates would pass the comparisons above.
    EXPECT_TRUE(unselected != stepped || stepped != chosen) << "the steps changed nothing the strip shows";

    // A change of the document's edited state alone brings the strip up to
    // date as well: a segment left stale shows the scope's answer again.
    const int reset = buttons->indexForSegment(buttons->segmentWithTag(TSTextToolbarViewController::ResetTag));
    // Puts the reset segment into the opposite of its right state. The assertion after it makes
    // sure that the strip really is out of date before the edited state changes.
    buttons->setEnabled(!chosen.at(1), reset);
    ASSERT_NE(shownStates(), chosen);
    document->updateChangeCount(TSDocument::ChangeDone);
    EXPECT_EQ(shownStates(), scopeStates()) << "the strip did not follow the edited state";
}

} // namespace
