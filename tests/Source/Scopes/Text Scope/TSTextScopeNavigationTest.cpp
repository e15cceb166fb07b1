/*
 * Tests how the text scope moves between changes: where a selected change lands in its pane, which
 * change gets selected as the pane scrolls, and how next and previous steps choose their target.
 * Two fixtures share the work. One opens a two-file comparison of 300 lines and drives pane B; the
 * other opens a three-way merge and steps through its conflicts. Both read the outcome from the
 * change selection controller, whose indexes start at 0. Selecting a change scrolls the pane, so
 * the scrolling tests select first and position the pane afterwards.
 */
#include "TextScopeMergeSupport.h"

#include "PLUserDefaults.h"
#include "TSArrayController.h"
#include "TSMainWindowController.h"
#include "TSText2UpTextViewController.h"
#include "TSTextPaneScrolling.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(TSTextReadingPositionTest, BandAndReadingLine)
{
    struct Row
    {
        QRectF bounds;
        QRectF band;
    };
    // The expected bands start a tenth of the height below the bounds' top and are three tenths
    // tall. The last row pins whole results: a height of 101 gives 10.1 and 30.3, expected as an
    // offset of 10 from y 20 and a height of 31.
    for (const Row &row : {Row{{0, 0, 400, 600}, {0, 60, 400, 180}}, Row{{0, 0, 300, 100}, {0, 10, 300, 30}},
                           Row{{0, 20, 300, 101}, {0, 30, 300, 31}}}) {
        SCOPED_TRACE(row.bounds.height());
        EXPECT_EQ(TSTextPaneScrolling::readingBandForBounds(row.bounds), row.band);
    }
    // A quarter of 600 points below the top: the band's centre line.
    EXPECT_EQ(TSTextPaneScrolling::readingBandForBounds({0, 0, 400, 600}).center().y(), 150);
    // The result keeps the coordinates of the argument: with the visible rectangle starting at
    // 700, the line at 800 lies 100 below the pane's top.
    EXPECT_EQ(TSTextPaneScrolling::readingLineForVisibleRect({0, 700, 400, 350}), QRectF(0, 800, 400, 14));
    EXPECT_EQ(TSTextPaneScrolling::readingLineForVisibleRect({0, 0, 400, 100}), QRectF(0, 28, 400, 15));
}

// Three hundred lines with changes at lines 60, 150 and 240.
QByteArray numberedLines(bool changed)
{
    QByteArray text;
    for (int line = 1; line <= 300; ++line) {
        const bool differs = changed && (line == 60 || line == 150 || line == 240);
        text += (differs ? "changed line " : "line ") + QByteArray::number(line) + '\n';
    }
    return text;
}

class TSTextScopeScrollingTest : public TextScopeWindowTest
{
protected:
    void SetUp() override
    {
        TextScopeWindowTest::SetUp();
        document = openComparison(numberedLines(false), numberedLines(true));
        ASSERT_TRUE(document);
        shown = shownComparison(document);
        // The tests use the indexes 0 to 2 without checking them; a fatal failure here keeps the
        // test body from running.
        ASSERT_EQ(changes().arrangedObjects().size(), 3);
        pane = shown.layout->textViewControllerB();
    }
    TSArrayController &changes() const { return shown.scope->dataController().changeSelectionController(); }
    TSTextLayoutMarkerPair::Pointer change(qsizetype index) const
    {
        return changes().arrangedObjects().at(index).value<TSTextLayoutMarkerPair::Pointer>();
    }
    // Where the change's first line lies below the pane's top.
    double changeTop(qsizetype index) const
    {
        const VLRange range = change(index)->markerB()->mergedRange();
        return pane->textView()->layoutManager()->lineFragmentRectForCharacterIndex(range.location).y()
            - pane->scrollView()->contentView()->boundsOrigin().y();
    }
    // Scrolls pane B so that the change's first line lies at the height below the pane's top.
    void scrollChangeTo(qsizetype index, double height)
    {
        const VLRange range = change(index)->markerB()->mergedRange();
        const double top = pane->textView()->layoutManager()->lineFragmentRectForCharacterIndex(range.location).y();
        pane->scrollTextViewToPoint({0, top - height});
    }
    // Passes the visible size with a zero origin, which makes the result a distance below the
    // pane's top. It can therefore be handed to scrollChangeTo wherever the pane is scrolled.
    double readingLineTop() const
    {
        return TSTextPaneScrolling::readingLineForVisibleRect(
                   QRectF(QPointF(0, 0), pane->textView()->visibleRectAdjustedForScrollers().size()))
            .top();
    }

    TSDocument *document = nullptr;
    ShownComparison shown;
    // Belongs to the shown layout; the fixture borrows it and does not delete it.
    TSText2UpTextViewController *pane = nullptr;
};

TEST_F(TSTextScopeScrollingTest, ASelectedChangeLandsAQuarterOfThePaneBelowItsTop)
{
    const double centre
        = TSTextPaneScrolling::readingBandForBounds(QRectF(QPointF(0, 0), QSizeF(pane->view()->size()))).center().y();
    // In a pane this tall the centre lies about 50 points or more below the top, far outside the
    // tolerance of one point, so a change merely brought to the top fails.
    ASSERT_GT(pane->view()->height(), 200);
    // The order makes the pane move down from change 1 to 2, then up across both to change 0.
    for (qsizetype index : {1, 2, 0}) {
        SCOPED_TRACE(index);
        changes().setSelectionIndex(index);
        EXPECT_NEAR(changeTop(index), centre, 1.0);
    }
}

// Each row: the change selected before, where change `index` lies relative
// to the reading line and which way the pane moved; the change selected after.
struct FollowRow
{
    // Serves as the test's name suffix, so it must be unique among the rows and hold just letters,
    // digits and underscores.
    const char *name;
    qsizetype selected;
    // The change that gets positioned, which need not be the selected one.
    qsizetype placed;
    // Points from the reading line to the change's first line; positive is below the line,
    // negative above it.
    double offset;
    bool down;
    qsizetype expected;
};

// GoogleTest finds this through the argument's namespace and prints the row's name in place of its
// raw bytes.
void PrintTo(const FollowRow &row, std::ostream *out)
{
    *out << row.name;
}

class TSTextScopeSelectWhileScrollingTest : public TSTextScopeScrollingTest,
                                            public ::testing::WithParamInterface<FollowRow>
{
};

TEST_P(TSTextScopeSelectWhileScrollingTest, TheChangeUnderTheReadingLineIsSelected)
{
    const FollowRow &row = GetParam();
    changes().setSelectionIndex(row.selected);
    // Arrive from the other direction, so that the pane's last move is the row's.
    scrollChangeTo(row.placed, readingLineTop() + row.offset + (row.down ? 300 : -300));
    // For offset 40 going down, the change moves from 340 below the line to 40 below it, so the
    // origin grows by 300. For offset -100 going up, it moves from -400 to -100 and the origin
    // shrinks by 300.
    scrollChangeTo(row.placed, readingLineTop() + row.offset);
    // The expected selection depends on the direction of the last move, so a row that arrived the
    // wrong way would prove nothing.
    ASSERT_EQ(pane->scrollView()->scrollDirectionY(),
              row.down ? VLClipView::ScrollDirectionDown : VLClipView::ScrollDirectionUp);
    // Taken after the positioning and just before the update, so that a difference can come from
    // the update alone.
    const QPointF origin = pane->scrollView()->contentView()->boundsOrigin();
    pane->scrolling().updateSelectionInResponseToScroll();
    EXPECT_EQ(changes().selectionIndex(), row.expected);
    // The selection follows without scrolling the pane.
    EXPECT_EQ(pane->scrollView()->contentView()->boundsOrigin(), origin);
}

// NoCandidates and SelectedOutOfViewNeighbour differ in their offset, 60 against 0: change 1 has
// to reach the reading line before the selection leaves change 0.
INSTANTIATE_TEST_SUITE_P(Rows, TSTextScopeSelectWhileScrollingTest,
                         ::testing::Values(
                             // Scrolling down: the selected change, still below the reading line, stays.
                             FollowRow{"DownSelectedStillBelow", 1, 1, 40, true, 1},
                             // Scrolling up: the selected change, still above the reading line, stays.
                             FollowRow{"UpSelectedStillAbove", 1, 1, -100, false, 1},
                             // Scrolling up, the selected change gone below the view: its neighbour under the line.
                             FollowRow{"UpNeighbourUnderTheLine", 2, 1, 0, false, 1},
                             // Nothing under the reading line: the selection stays.
                             FollowRow{"NoCandidates", 0, 1, 60, true, 0},
                             // The selected change scrolled out of view: its visible neighbour, under the line.
                             FollowRow{"SelectedOutOfViewNeighbour", 0, 1, 0, true, 1}),
                         [](const ::testing::TestParamInfo<FollowRow> &info) { return std::string(info.param.name); });

// In a merge the selection follows only conflicts while scrolling, unless
// Alt is held. A two-file comparison has no conflicts: its pane, told it is
// a merge's, passes its changes by until Alt is down.
TEST_F(TSTextScopeScrollingTest, InAMergeOnlyConflictsFollowTheScrollUnlessAltIsHeld)
{
    pane->setIs3UpScope(true);
    for (const bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "Alt held" : "no modifier");
        // Each round starts again from change 0, since the Alt round leaves change 1 selected.
        changes().setSelectionIndex(0);
        scrollChangeTo(1, readingLineTop() + 300);
        scrollChangeTo(1, readingLineTop());
        ASSERT_EQ(pane->scrollView()->scrollDirectionY(), VLClipView::ScrollDirectionDown);
        // Alt has to be down while the selection is updated, and is released straight after so
        // that the key does not stay held.
        if (alt)
            QTest::keyPress(pane->textView(), Qt::Key_Alt, Qt::AltModifier);
        pane->scrolling().updateSelectionInResponseToScroll();
        if (alt)
            QTest::keyRelease(pane->textView(), Qt::Key_Alt, Qt::NoModifier);
        EXPECT_EQ(changes().selectionIndex(), alt ? 1 : 0);
    }
    pane->setIs3UpScope(false);
}

TEST_F(TSTextScopeScrollingTest, StepsPutCaretsOnlyInPanesWithoutASelection)
{
    VLTextView *paneA = shown.paneA();
    VLTextView *paneB = shown.paneB();
    changes().setSelectionIndex(0);
    paneA->setSelectedRange({3, 4});
    paneB->setSelectedRange({3, 0});
    shown.scope->changeStepper().navigateSelectNextAction();
    ASSERT_TRUE(spinUntil([&] { return changes().selectionIndex() == 1; }));
    ASSERT_TRUE(spinUntil([&] { return paneB->selectedRange().location != 3; }));
    EXPECT_EQ(paneA->selectedRange(), (VLRange{3, 4}));
    EXPECT_EQ(paneB->selectedRange(), (VLRange{change(1)->markerB()->mergedRange().location, 0}));
    shown.scope->changeStepper().navigateSelectPreviousAction();
    EXPECT_TRUE(spinUntil([&] { return changes().selectionIndex() == 0; }));
}

TEST_F(TSTextScopeScrollingTest, APendingInitialSelectionWaitsForTheChanges)
{
    // The pending value is not an index: 1 selects the first change and 2 the last of the three.
    // Zero means that nothing is pending.
    for (const auto &[pending, expected] : {std::pair{qint64(1), qsizetype(0)}, std::pair{qint64(2), qsizetype(2)}}) {
        SCOPED_TRACE(pending);
        // Keeps a copy, because the next line empties the controller and the same changes are put
        // back below.
        const QVariantList list = changes().arrangedObjects();
        changes().setContent({});
        shown.scope->setPendingInitialChangeSelection(pending);
        shown.scope->applyPendingInitialChangeSelectionIfReady();
        EXPECT_EQ(shown.scope->changeStepper().pendingInitialChangeSelection(), pending)
            << "applied to an empty change list";
        // Nothing calls the apply method again here: the arrival of the changes must itself
        // trigger the pending selection and reset it to 0.
        changes().setContent(list);
        EXPECT_EQ(changes().selectionIndex(), expected);
        EXPECT_EQ(shown.scope->changeStepper().pendingInitialChangeSelection(), 0);
    }
}

// Conflict stepping in a merge: base, ours, theirs with conflicts at lines 1,
// 3 and 5 and a change of theirs alone at line 7.
class TSTextScopeConflictSteppingTest : public TextScopeMergeTest
{
protected:
    void SetUp() override
    {
        TextScopeMergeTest::SetUp();
        ASSERT_TRUE(openMerge("1\nx\n3\nx\n5\nx\n7\n", "1a\nx\n3a\nx\n5a\nx\n7\n", "1b\nx\n3b\nx\n5b\nx\n7b\n"));
        ASSERT_EQ(changes().size(), 4);
        // Change 3 comes from one side alone. The tests rely on it to tell stepping through
        // conflicts from stepping through changes.
        ASSERT_FALSE(change(3)->wasConflicted());
        // Created last, because it needs the merge's layout and should not record overlays
        // requested while the merge opens.
        overlays = std::make_unique<QSignalSpy>(layout(), &TSTextABViewController::interactionOverlayRequested);
    }
    void TearDown() override
    {
        // The setting lives in the shared defaults and would otherwise carry over into later tests
        // of the same process.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSWrapAroundUserDefaultsKey);
        TextScopeMergeTest::TearDown();
    }
    void setWrap(bool wrap) { PLUserDefaults::standardUserDefaults().setObject(wrap, TSWrapAroundUserDefaultsKey); }
    TSArrayController &selection() const { return scope->dataController().changeSelectionController(); }
    // Gives 0 while no overlay was requested. Earlier requests are not cleared, so a repeated
    // value would not prove a new request. The tests expect 3 and 1 for wrapping forward and
    // backward, 4 and 2 for stopping at the last and first conflict.
    int lastOverlay() const { return overlays->isEmpty() ? 0 : overlays->last().at(0).toInt(); }

    std::unique_ptr<QSignalSpy> overlays;
};

TEST_F(TSTextScopeConflictSteppingTest, NextGoesToTheNextUnresolvedConflictAndWraps)
{
    setWrap(true);
    // Choosing a side resolves conflict 1, leaving 0 and 2. Next then goes from 0 to 2, and from 2
    // back to 0 past the unconflicted change 3.
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceA, {change(1)}, {});
    selection().setSelectionIndex(0);
    scope->changeStepper().navigateSelectNextAction();
    EXPECT_EQ(selection().selectionIndex(), 2) << "the resolved conflict is passed over";
    EXPECT_EQ(lastOverlay(), 0);
    scope->changeStepper().navigateSelectNextAction();
    EXPECT_EQ(selection().selectionIndex(), 0);
    EXPECT_EQ(lastOverlay(), 3);
    scope->changeStepper().navigateSelectPreviousAction();
    EXPECT_EQ(selection().selectionIndex(), 2);
    EXPECT_EQ(lastOverlay(), 1);
}

TEST_F(TSTextScopeConflictSteppingTest, TheOnlyConflictLeftIsSelectedAgain)
{
    setWrap(true);
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceB, {change(0), change(2)}, {});
    selection().setSelectionIndex(1);
    // Attached after the starting selection is set, so it counts just the signals of the step.
    QSignalSpy selections(&selection(), &TSArrayController::selectionIndexesChanged);
    scope->changeStepper().navigateSelectNextAction();
    EXPECT_EQ(selection().selectionIndex(), 1) << "the same conflict again";
    EXPECT_GE(selections.size(), 2) << "cleared and set, so that observers hear of it";
}

TEST_F(TSTextScopeConflictSteppingTest, WithEveryConflictResolvedTheStepsGoThroughEveryChange)
{
    setWrap(false);
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceB, {change(0), change(1), change(2)},
                                               {});
    QAction next;
    // Validation identifies the action by this property; with no conflict left to go to, it is
    // expected to name the step after changes.
    next.setProperty(TSMainWindowController::ActionPropertyName, QByteArray("navigateSelectNextAction"));
    EXPECT_TRUE(scope->validateUserInterfaceItem(&next));
    EXPECT_EQ(next.text(), QStringLiteral("Next Change"));
    selection().setSelectionIndex(0);
    for (const qsizetype expected : {1, 2, 3}) {
        scope->changeStepper().navigateSelectNextAction();
        EXPECT_TRUE(spinUntil([&] { return selection().selectionIndex() == expected; })) << "step to " << expected;
    }
    EXPECT_FALSE(change(3)->wasConflicted()) << "the change of one side is stepped to as well";
    scope->changeStepper().navigateSelectPreviousAction();
    EXPECT_TRUE(spinUntil([&] { return selection().selectionIndex() == 2; }));
}

TEST_F(TSTextScopeConflictSteppingTest, WithoutWrappingTheEndsStayAndSaySo)
{
    setWrap(false);
    // Change 2 is the last conflict although change 3 follows it: while conflicts are unresolved,
    // the step stops here and does not go on to a change of one side.
    selection().setSelectionIndex(2);
    scope->changeStepper().navigateSelectNextAction();
    EXPECT_EQ(selection().selectionIndex(), 2);
    EXPECT_EQ(lastOverlay(), 4);
    selection().setSelectionIndex(0);
    scope->changeStepper().navigateSelectPreviousAction();
    EXPECT_EQ(selection().selectionIndex(), 0);
    EXPECT_EQ(lastOverlay(), 2);
}

} // namespace
