/*
 * Builds a comparison with many differences, applies merge choices to it and checks that the
 * merged texts, pane contents and marker ranges come out right and can be undone exactly. The
 * fixture opens the generated pair, then keeps its change markers and the undo manager for the
 * tests. Each test takes a snapshot of the whole state, runs choices through the scope's merge
 * code, and compares later snapshots with earlier ones. A second check rebuilds the expected texts
 * from the unmerged texts and each marker's current choice, so a result that is wrong in the same
 * way every time still fails.
 */
#include "TextScopeScreenSupport.h"

#include "TSTextDifferenceRep.h"
#include "TSUndoManager.h"
#include "TSUnifiedTextRep.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Choice = TSTextLayoutMarkerPairMergeChoice;

// Forty changes of every shape between two equal lines each: a changed
// line, a deleted one, an added one, two lines for one, a CR LF line; the
// first line and the last are changes too.
std::pair<QByteArray, QByteArray> generatedPair()
{
    QByteArray a;
    QByteArray b;
    for (int change = 0; change < 40; ++change) {
        const QByteArray n = QByteArray::number(change);
        switch (change % 5) {
        case 0:
            a += "value " + n + "\n";
            b += "VALUE " + n + "!!\n";
            break;
        case 1:
            a += "deleted " + n + "\n";
            break;
        case 2:
            b += "added " + n + "\n";
            break;
        case 3:
            a += "one " + n + "\ntwo " + n + "\n";
            b += "both " + n + "\n";
            break;
        default:
            a += "crlf " + n + "\r\n";
            b += "CRLF " + n + "\r\n";
            break;
        }
        // The numbered line differs in each separator, which gives the comparison a distinct line
        // to match between neighbouring changes. Change 39 gets no separator, so both texts end
        // inside a change.
        if (change < 39) {
            a += "same " + n + "\nsame again\n";
            b += "same " + n + "\nsame again\n";
        }
    }
    // Follows change 39 directly, so the last change sets "crlf 39" in A against two lines in B,
    // "CRLF 39" and this one.
    b += "added at the end\n";
    return {a, b};
}

// Eight slots against five shapes of change: 5 and 8 share no factor, so forty changes in order
// meet every shape with every slot once. A and B fill two slots each and so go to ten changes, the
// other choices to five.
const Choice kChoices[] = {TSTextLayoutMarkerPairMergeChoiceA,      TSTextLayoutMarkerPairMergeChoiceB,
                           TSTextLayoutMarkerPairMergeChoiceAThenB, TSTextLayoutMarkerPairMergeChoiceBThenA,
                           TSTextLayoutMarkerPairMergeChoiceNone,   TSTextLayoutMarkerPairMergeChoiceCustom,
                           TSTextLayoutMarkerPairMergeChoiceB,      TSTextLayoutMarkerPairMergeChoiceA};

// Everything a choice changes: the texts, the panes and every marker's current ranges.
struct ScopeState
{
    QString textA;
    QString textB;
    QString unified;
    QString paneA;
    QString paneB;
    // One entry per marker, A's before B's within a pair, in the order of the pairs. Equality is
    // by position, so a marker that changes its place counts as a difference too.
    std::vector<std::array<VLRange, 4>> markerRanges;

    bool operator==(const ScopeState &) const = default;
};

class TSTextScopeMergeChoiceBatchTest : public TextScopeWindowTest
{
protected:
    void SetUp() override
    {
        TextScopeWindowTest::SetUp();
        const auto [a, b] = generatedPair();
        TSDocument *document = openComparison(a, b);
        ASSERT_TRUE(document);
        shown = shownComparison(document);
        // Collected once, before any choice is made. The tests index this list and pass the same
        // pairs again after undoing, so the pairs must outlive the merges.
        for (const QVariant &item : data().changeSelectionController().arrangedObjects())
            changes.append(item.value<TSTextLayoutMarkerPair::Pointer>());
        ASSERT_GE(changes.size(), 40);
        undo = data().fileArrayController()->currentUndoManager();
        ASSERT_TRUE(undo);
    }

    TSTextScopeDataController &data() const { return shown.scope->dataController(); }
    std::shared_ptr<TSTextRep> rep(TSObjectController &controller) const
    {
        // The cast gives null when the controller holds another kind of content. Callers
        // dereference the result at once, so the comparison has to be loaded first.
        return std::dynamic_pointer_cast<TSTextRep>(controller.contentAs<std::shared_ptr<TSDataRep>>());
    }
    std::shared_ptr<TSTextRep> unifiedRep() const
    {
        return std::dynamic_pointer_cast<TSTextDifferenceRep>(
                   data().textDifferenceRepController().contentAs<std::shared_ptr<TSDataRep>>())
            ->unifiedTextRep();
    }
    ScopeState state() const
    {
        ScopeState state{rep(data().plainTextRepControllerA())->mergedText(),
                         rep(data().plainTextRepControllerB())->mergedText(),
                         unifiedRep()->mergedText(),
                         shown.paneA()->string(),
                         shown.paneB()->string(),
                         {}};
        // These pairs cover the equal regions as well as the changes, so a shift in the text after
        // a change shows up here too.
        for (const auto &pair : data().layoutMarkerController().layoutMarkerPairs()) {
            for (const auto &marker : {pair->markerA(), pair->markerB()}) {
                state.markerRanges.push_back({marker->mergedRange(), marker->mergedLineNumberRange(),
                                              marker->mergedUnifiedRange(), marker->mergedUnifiedLineNumberRange()});
            }
        }
        return state;
    }
    // Cycles through the table by position: change 9 takes slot 1, which is B.
    Choice choiceOf(qsizetype change) const { return kChoices[change % std::size(kChoices)]; }

    // What each text holds with every change's choice, pieced together from
    // the texts as compared: region by region for A and B, block by block
    // for the unified text (a copied change shows its text once).
    void expectTextsOfTheChoices() const
    {
        // The unmerged texts go with range() and unifiedRange(), the merged ones with
        // mergedRange(). Mixing the two families would cut the wrong characters as soon as one
        // choice changes a length.
        const QString compared[2]
            = {rep(data().plainTextRepControllerA())->text(), rep(data().plainTextRepControllerB())->text()};
        const QString comparedUnified = unifiedRep()->text();
        QString expected[2];
        QString expectedUnified;
        for (const auto &pair : data().layoutMarkerController().layoutMarkerPairs()) {
            const QString a = compared[0].mid(qsizetype(pair->markerA()->range().location),
                                              qsizetype(pair->markerA()->range().length));
            const QString b = compared[1].mid(qsizetype(pair->markerB()->range().location),
                                              qsizetype(pair->markerB()->range().length));
            const VLRange unifiedA = pair->markerA()->unifiedRange();
            // An equal region ignores choices. Each side keeps its own text, and the unified text
            // takes the region once, through A's marker.
            if (pair->type() != TSTextLayoutMarkerTypeChange) {
                expected[0] += a;
                expected[1] += b;
                expectedUnified += comparedUnified.mid(qsizetype(unifiedA.location), qsizetype(unifiedA.length));
                continue;
            }
            const VLRange unifiedB = pair->markerB()->unifiedRange();
            // Runs from the start of A's block to the end of B's, which relies on B's block
            // following A's in the unified text. With A at 0 to 8 and B at 8 to 18, it takes 18
            // characters.
            const QString bothBlocks = comparedUnified.mid(qsizetype(unifiedA.location),
                                                           qsizetype(VLMaxRange(unifiedB) - unifiedA.location));
            switch (pair->mergeChoice()) {
            case TSTextLayoutMarkerPairMergeChoiceA:
                expected[0] += a;
                expected[1] += a;
                expectedUnified += a;
                break;
            // For a deleted line b is empty, so choosing B removes the line from all three texts:
            // change 1, "deleted 1", leaves nothing behind.
            case TSTextLayoutMarkerPairMergeChoiceB:
                expected[0] += b;
                expected[1] += b;
                expectedUnified += b;
                break;
            case TSTextLayoutMarkerPairMergeChoiceAThenB:
                expected[0] += a + b;
                expected[1] += a + b;
                expectedUnified += a + b;
                break;
            // Change 3 comes here: both sides and the unified text then hold "both 3", "one 3",
            // "two 3".
            case TSTextLayoutMarkerPairMergeChoiceBThenA:
                expected[0] += b + a;
                expected[1] += b + a;
                expectedUnified += b + a;
                break;
            // None and Custom land here: each side is expected to keep its own text, and the
            // unified text to show both blocks.
            default:
                expected[0] += a;
                expected[1] += b;
                expectedUnified += bothBlocks;
                break;
            }
        }
        const ScopeState now = state();
        EXPECT_EQ(now.textA, expected[0]);
        EXPECT_EQ(now.textB, expected[1]);
        EXPECT_EQ(now.paneA, expected[0]);
        EXPECT_EQ(now.paneB, expected[1]);
        EXPECT_EQ(now.unified, expectedUnified);
        // Each side's markers cover its text from end to end, in order.
        VLInteger next[2] = {0, 0};
        for (const auto &pair : data().layoutMarkerController().layoutMarkerPairs()) {
            for (int side = 0; side < 2; ++side) {
                // A marker with an empty range must still sit at the running offset, as on B's
                // side of a deleted line. A gap or an overlap fails at the first marker out of
                // place.
                const VLRange current = (side == 0 ? pair->markerA() : pair->markerB())->mergedRange();
                EXPECT_EQ(current.location, next[side]) << pair->markerA()->description().toStdString();
                next[side] = VLMaxRange(current);
            }
        }
        EXPECT_EQ(next[0], VLInteger(expected[0].size()));
        EXPECT_EQ(next[1], VLInteger(expected[1].size()));
    }

    ShownComparison shown;
    TSTextLayoutMarkerPairList changes;
    TSUndoManager *undo = nullptr;
};

// The same choices made change by change, or as one command per choice over
// many changes, leave the same texts and markers; undo and redo of either
// go back and forth byte for byte.
TEST_F(TSTextScopeMergeChoiceBatchTest, ChoosingManyChangesAtOnceEqualsChoosingThemOneByOne)
{
    const ScopeState original = state();

    // Goes forward through the text, so each choice may move the ranges of the changes still to
    // come, and the next call has to work from the moved ranges.
    for (qsizetype change = 0; change < changes.size(); ++change)
        shown.scope->mergeChoices().selectNewMergeChoice(choiceOf(change), {changes[change]}, {});
    expectTextsOfTheChoices();
    const ScopeState oneByOne = state();
    // Runs until nothing is left to undo, so it does not depend on how many steps a single choice
    // registers.
    while (undo->canUndo())
        undo->undo();
    EXPECT_TRUE(state() == original) << "undoing the single choices did not restore the comparison";

    // Each choice over all its changes at once, those of the later changes first.
    std::map<Choice, TSTextLayoutMarkerPairList> byChoice;
    // Walks backwards, so A's list begins with changes 39, 32, 31, 24. The map then runs the
    // batches in the order of the enum values, not of the text, and the result must not depend on
    // either order.
    for (qsizetype change = changes.size() - 1; change >= 0; --change)
        byChoice[choiceOf(change)].append(changes[change]);
    for (const auto &[choice, pairs] : byChoice) {
        // The explicit group makes the whole batch one undo step, which the counted undo below
        // relies on.
        undo->beginUndoGrouping();
        shown.scope->mergeChoices().selectNewMergeChoice(choice, pairs, {});
        undo->endUndoGrouping();
    }
    const ScopeState batched = state();
    // Compared field by field, so that a failure prints the text that differs.
    EXPECT_EQ(batched.textA, oneByOne.textA);
    EXPECT_EQ(batched.textB, oneByOne.textB);
    EXPECT_EQ(batched.unified, oneByOne.unified);
    EXPECT_TRUE(batched.markerRanges == oneByOne.markerRanges) << "the markers differ from choosing one by one";

    // One undo per choice, six in all. A batch that left more than one step would leave something
    // to undo and fail the next check.
    for (std::size_t step = 0; step < byChoice.size(); ++step)
        undo->undo();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(state() == original) << "undoing the batches did not restore the comparison";
    while (undo->canRedo())
        undo->redo();
    EXPECT_TRUE(state() == batched) << "redoing the batches did not bring them back";
    expectTextsOfTheChoices();
}

// Resolving all changes with one side and back again, as the menu commands do.
TEST_F(TSTextScopeMergeChoiceBatchTest, ResolveAllAndResetAllAreExactInverses)
{
    const ScopeState original = state();
    shown.scope->mergeChoices().resolveAllUsingAMenuItemAction();
    // Before any choice each side's merged text is its own, so resolving with A must turn B's text
    // into A's original.
    EXPECT_EQ(state().textB, original.textA);
    expectTextsOfTheChoices();
    // Made on top of the first resolve, without a reset between. The second choice has to replace
    // the first and start from the compared texts, as A's text no longer shows in B what was there
    // before.
    shown.scope->mergeChoices().resolveAllUsingBMenuItemAction();
    EXPECT_EQ(state().textA, original.textB);
    expectTextsOfTheChoices();
    shown.scope->mergeChoices().resetAllMenuItemAction();
    EXPECT_TRUE(state() == original);
    // The three commands are three undo steps: the first undo takes back the reset, the second the
    // resolve with B. That leaves everything resolved with A, and the last undo returns to the
    // start.
    undo->undo();
    undo->undo();
    EXPECT_EQ(state().textB, original.textA);
    undo->undo();
    EXPECT_TRUE(state() == original);
}

} // namespace
