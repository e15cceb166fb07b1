/*
 * Opens two small texts in a comparison window, applies merge choices to their changes, and checks
 * the panes, the reps, the region markers and the edited state after the choice, after undo and
 * after redo. The fixture keeps the document, the shown comparison and the pane texts from before
 * the choice, and every later check goes back to these. A table of rows runs single choices
 * through one parameterized test. Plain tests built on the same fixture cover a choice replacing
 * another, all changes resolved at once, and undo after the sides are swapped. The last test
 * builds its own large texts, whose choice and undo finish only some time after the call, so it
 * must wait before checking.
 */
#include "TextScopeScreenSupport.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSTextDifferenceRep.h"
#include "TSTextRep.h"
#include "TSTextRewriteRoom.h"
#include "TSUndoManager.h"
#include "TSUnifiedTextRep.h"
#include "VLComparisonIndex.h"
#include "VLLayoutManager.h"
#include "VLStringLineRanges.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <gtest/gtest.h>

namespace {

// Three changes: a line changed to a longer one, a line deleted, a line added at the end.
const QByteArray kTextA = "one\ntwo\nthree\nfour\nfive\n";
// The first change has unequal lengths on purpose: "two\n" is 4 characters and "TWO!!\n" is 6.
// Copying one over the other moves all later regions by 2, so a region left at its old place shows
// up in the marker checks.
const QByteArray kTextB = "one\nTWO!!\nthree\nfive\nsix\n";
// Both texts interleaved: A's lines of a change, then B's.
const QString kUnified = QStringLiteral("\none\ntwo\nTWO!!\nthree\nfour\nfive\nsix\n\n");

// One choice on one change: the texts both panes and the unified text hold
// afterwards (with the padding line feed and the trailing line break), and
// which files count as edited.
struct ChoiceRow
{
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char *name;
    TSTextLayoutMarkerPairMergeChoice choice;
    // Index into the arranged changes, in text order: 0 is the changed line, 1 the deleted "four",
    // 2 the added "six".
    int change;
    QString paneA;
    QString paneB;
    // The unified text: a region copied over the other side's no longer shows that side's lines twice.
    QString unified;
    // Compared with whether the file's change count is nonzero. A row with both flags false ends
    // the test before undo.
    bool editsA;
    bool editsB;
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages, where it
// would otherwise dump the struct's bytes.
void PrintTo(const ChoiceRow &row, std::ostream *out)
{
    *out << row.name;
}

class TSTextScopeMergeChoiceTest : public TextScopeWindowTest, public ::testing::WithParamInterface<ChoiceRow>
{
protected:
    // A failed assertion here keeps the test body from running, so the tests can use the document
    // without checking it again. The original texts have to be read before any choice is made.
    void SetUp() override
    {
        TextScopeWindowTest::SetUp();
        document = openComparison(kTextA, kTextB);
        ASSERT_TRUE(document);
        shown = shownComparison(document);
        original = {shown.paneA()->string(), shown.paneB()->string()};
    }

    TSTextScopeDataController &data() const { return shown.scope->dataController(); }
    // Looks the pair up again at each call. A test that needs the same pair across a swap must
    // hold on to the pointer, because the list may then show other pairs.
    TSTextLayoutMarkerPair::Pointer change(int index) const
    {
        return data().changeSelectionController().arrangedObjects().at(index).value<TSTextLayoutMarkerPair::Pointer>();
    }
    TSFileArrayController &files() const { return *data().fileArrayController(); }
    // Fetches the rep anew at each call, so that the text read after an undo or redo is that of
    // the rep now in the controller.
    QString unifiedMergedText() const
    {
        const auto difference = std::dynamic_pointer_cast<TSTextDifferenceRep>(
            data().textDifferenceRepController().contentAs<std::shared_ptr<TSDataRep>>());
        return difference->unifiedTextRep()->mergedText();
    }
    // Every marker of the side, in order, covers the pane's text from end to
    // end, and each region not rewritten holds its compared text.
    void expectMarkersTileThePane(const QString &side, const QString &pane,
                                  const QList<TSTextLayoutMarker::Pointer> &rewritten = {}) const
    {
        // The check runs for both sides in turn, so failures carry the side's key.
        SCOPED_TRACE(side.toStdString());
        const auto &markers = side == VLComparisonIndexAKey ? data().layoutMarkerController().layoutMarkersA()
                                                            : data().layoutMarkerController().layoutMarkersB();
        const auto rep = std::dynamic_pointer_cast<TSTextRep>(
            data().plainTextRepControllerWithComparisonIndex(side).contentAs<std::shared_ptr<TSDataRep>>());
        // Where the next region has to start. It begins at 0 and ends at the pane's full size, so
        // the padding line feed and the trailing line break must lie inside regions too.
        VLInteger next = 0;
        for (const auto &marker : markers) {
            // The merged range is the region's place in the pane now, while range() is its place
            // in the compared text. After B is copied over A's first change, the region behind it
            // still has the compared start 9 (1 + 4 + 4) but the merged start 11.
            const VLRange current = marker->mergedRange();
            EXPECT_EQ(current.location, next) << "a gap or an overlap before " << marker->description().toStdString();
            const QString shownText = pane.mid(qsizetype(current.location), qsizetype(current.length));
            // A rewritten region is exempt only from the content check; it must still join its
            // neighbours without a gap.
            if (!rewritten.contains(marker)) {
                EXPECT_EQ(shownText,
                          rep->text().mid(qsizetype(marker->range().location), qsizetype(marker->range().length)))
                    << marker->description().toStdString();
            }
            next = VLMaxRange(current);
        }
        // Catches text left over behind the last region, which the loop cannot see.
        EXPECT_EQ(next, VLInteger(pane.size()));
    }

    TSDocument *document = nullptr;
    ShownComparison shown;
    std::pair<QString, QString> original;
};

TEST_P(TSTextScopeMergeChoiceTest, ChoiceRewritesTheRegionsAndUndoRedoAreExact)
{
    const ChoiceRow &row = GetParam();
    TSUndoManager *undo = files().currentUndoManager();
    ASSERT_TRUE(undo);
    // Held through undo and redo, so the checks show that the choice changes on this very pair.
    const auto pair = change(row.change);
    // The method below takes no pair and acts on the selected one, so the selection has to be set
    // first.
    data().changeSelectionController().setSelectionIndex(row.change);

    shown.scope->mergeChoices().selectNewMergeChoiceForCurrentSelectedMarkerPair(row.choice);

    EXPECT_EQ(pair->mergeChoice(), row.choice);
    EXPECT_EQ(shown.paneA()->string(), row.paneA);
    EXPECT_EQ(shown.paneB()->string(), row.paneB);
    // The reps' merged texts are what a save writes: the same as the panes.
    const auto repA = std::dynamic_pointer_cast<TSTextRep>(
        data().plainTextRepControllerA().contentAs<std::shared_ptr<TSDataRep>>());
    const auto repB = std::dynamic_pointer_cast<TSTextRep>(
        data().plainTextRepControllerB().contentAs<std::shared_ptr<TSDataRep>>());
    EXPECT_EQ(repA->mergedText(), row.paneA);
    EXPECT_EQ(repB->mergedText(), row.paneB);
    // Both markers count as rewritten even where the choice changes one side only. The pane
    // comparisons above already cover what these two regions hold.
    expectMarkersTileThePane(VLComparisonIndexAKey, row.paneA, {pair->markerA()});
    expectMarkersTileThePane(VLComparisonIndexBKey, row.paneB, {pair->markerB()});
    EXPECT_EQ(document->isDocumentEdited(), row.editsA || row.editsB);
    EXPECT_EQ(files().selectionA()->changeCount() != 0, row.editsA);
    EXPECT_EQ(files().selectionB()->changeCount() != 0, row.editsB);
    const QString unifiedAfterChoice = unifiedMergedText();
    // Copying A over the changed line drops "TWO!!", because both sides now hold "two". Restoring
    // "four" in B leaves the unified text as it was, since it showed that line once already.
    EXPECT_EQ(unifiedAfterChoice, row.unified);

    // The custom text row ends here too: its choice has changed, but no file counts as edited.
    if (!row.editsA && !row.editsB)
        return;
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(pair->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
    EXPECT_EQ(shown.paneA()->string(), original.first);
    EXPECT_EQ(shown.paneB()->string(), original.second);
    EXPECT_EQ(repB->mergedText(), original.second);
    EXPECT_EQ(unifiedMergedText(), kUnified);
    // No region is exempt now: after the undo, the changed pair must hold its compared text again
    // as well.
    expectMarkersTileThePane(VLComparisonIndexAKey, original.first);
    expectMarkersTileThePane(VLComparisonIndexBKey, original.second);
    EXPECT_FALSE(document->isDocumentEdited());
    // The counts have to return to exactly 0, so an undo that counted as one more edit would fail
    // here.
    EXPECT_EQ(files().selectionA()->changeCount(), 0);
    EXPECT_EQ(files().selectionB()->changeCount(), 0);

    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    EXPECT_EQ(pair->mergeChoice(), row.choice);
    EXPECT_EQ(shown.paneA()->string(), row.paneA);
    EXPECT_EQ(shown.paneB()->string(), row.paneB);
    EXPECT_EQ(unifiedMergedText(), unifiedAfterChoice);
    EXPECT_TRUE(document->isDocumentEdited());
}

// The expected texts are written out in full rather than computed. For the first change, keeping
// both puts "two\nTWO!!\n" into both panes, while the unified text shows the two lines just once.
INSTANTIATE_TEST_SUITE_P(
    TwoFiles, TSTextScopeMergeChoiceTest,
    ::testing::Values(
        ChoiceRow{"CopyAToBOnAChangedLine", TSTextLayoutMarkerPairMergeChoiceA, 0, "\none\ntwo\nthree\nfour\nfive\n\n",
                  "\none\ntwo\nthree\nfive\nsix\n\n", "\none\ntwo\nthree\nfour\nfive\nsix\n\n", false, true},
        ChoiceRow{"CopyBToAOnAChangedLine", TSTextLayoutMarkerPairMergeChoiceB, 0,
                  "\none\nTWO!!\nthree\nfour\nfive\n\n", "\none\nTWO!!\nthree\nfive\nsix\n\n",
                  "\none\nTWO!!\nthree\nfour\nfive\nsix\n\n", true, false},
        ChoiceRow{"KeepBothAThenB", TSTextLayoutMarkerPairMergeChoiceAThenB, 0,
                  "\none\ntwo\nTWO!!\nthree\nfour\nfive\n\n", "\none\ntwo\nTWO!!\nthree\nfive\nsix\n\n",
                  "\none\ntwo\nTWO!!\nthree\nfour\nfive\nsix\n\n", true, true},
        ChoiceRow{"KeepBothBThenA", TSTextLayoutMarkerPairMergeChoiceBThenA, 0,
                  "\none\nTWO!!\ntwo\nthree\nfour\nfive\n\n", "\none\nTWO!!\ntwo\nthree\nfive\nsix\n\n",
                  "\none\nTWO!!\ntwo\nthree\nfour\nfive\nsix\n\n", true, true},
        ChoiceRow{"CopyAToBRestoresADeletedLine", TSTextLayoutMarkerPairMergeChoiceA, 1,
                  "\none\ntwo\nthree\nfour\nfive\n\n", "\none\nTWO!!\nthree\nfour\nfive\nsix\n\n", kUnified, false,
                  true},
        ChoiceRow{"CopyBToADeletesTheLine", TSTextLayoutMarkerPairMergeChoiceB, 1, "\none\ntwo\nthree\nfive\n\n",
                  "\none\nTWO!!\nthree\nfive\nsix\n\n", "\none\ntwo\nTWO!!\nthree\nfive\nsix\n\n", true, false},
        ChoiceRow{"CopyBToAAddsTheLastLine", TSTextLayoutMarkerPairMergeChoiceB, 2,
                  "\none\ntwo\nthree\nfour\nfive\nsix\n\n", "\none\nTWO!!\nthree\nfive\nsix\n\n", kUnified, true,
                  false},
        ChoiceRow{"NoneChangesNothing", TSTextLayoutMarkerPairMergeChoiceNone, 0, "\none\ntwo\nthree\nfour\nfive\n\n",
                  "\none\nTWO!!\nthree\nfive\nsix\n\n", kUnified, false, false},
        ChoiceRow{"CustomTextChangesTheChoiceButNoText", TSTextLayoutMarkerPairMergeChoiceCustom, 0,
                  "\none\ntwo\nthree\nfour\nfive\n\n", "\none\nTWO!!\nthree\nfive\nsix\n\n", kUnified, false, false}),
    [](const ::testing::TestParamInfo<ChoiceRow> &info) { return std::string(info.param.name); });

using TSTextScopeMergeChoiceSequenceTest = TSTextScopeMergeChoiceTest;

// One choice replaced by another puts the region's own text back first; undo
// goes back step by step, each step byte for byte.
TEST_F(TSTextScopeMergeChoiceSequenceTest, ASecondChoiceReplacesTheFirstAndUndoesStepByStep)
{
    // Runs on the parameterized fixture but without a parameter, so nothing in these tests may
    // call GetParam.
    TSUndoManager *undo = files().currentUndoManager();
    data().changeSelectionController().setSelectionIndex(0);
    shown.scope->mergeChoices().chooseBothAFirstMenuItemAction();
    const std::pair<QString, QString> keptBoth{shown.paneA()->string(), shown.paneB()->string()};
    shown.scope->mergeChoices().chooseAMenuItemAction();
    // A held "two\nTWO!!\n" after the first choice. Choosing A must leave just "two\n" there,
    // which is A's original text.
    EXPECT_EQ(shown.paneA()->string(), original.first);
    EXPECT_EQ(shown.paneB()->string(), QStringLiteral("\none\ntwo\nthree\nfive\nsix\n\n"));
    undo->undo();
    // The first undo stops at the earlier choice instead of going back to none, so each choice is
    // a step of its own.
    EXPECT_EQ(change(0)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceAThenB);
    EXPECT_EQ(shown.paneA()->string(), keptBoth.first);
    EXPECT_EQ(shown.paneB()->string(), keptBoth.second);
    undo->undo();
    EXPECT_EQ(shown.paneA()->string(), original.first);
    EXPECT_EQ(shown.paneB()->string(), original.second);
    EXPECT_FALSE(document->isDocumentEdited());
}

// Choosing for every change at once moves each later region by what the earlier ones changed.
TEST_F(TSTextScopeMergeChoiceSequenceTest, ResolveAllUsingBMakesATheSameAsB)
{
    // In A the first change adds 2 characters, the second removes the 5 of "four\n" and the third
    // adds the 4 of "six\n". That last line therefore goes in at 22, not at its compared place 25.
    shown.scope->mergeChoices().resolveAllUsingBMenuItemAction();
    EXPECT_EQ(shown.paneA()->string(), original.second);
    EXPECT_EQ(shown.paneB()->string(), original.second);
    QList<TSTextLayoutMarker::Pointer> changedInA;
    for (int index = 0; index < 3; ++index)
        changedInA.append(change(index)->markerA());
    // All three changed regions now hold B's text, so only the unchanged regions between them are
    // compared with A's own.
    expectMarkersTileThePane(VLComparisonIndexAKey, original.second, changedInA);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(change(index)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceB);
    // One command, one undo step.
    TSUndoManager *undo = files().currentUndoManager();
    undo->undo();
    EXPECT_EQ(shown.paneA()->string(), original.first);
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
}

// After A and B trade places, an undo puts a choice back on the region that
// now shows it with the sides swapped: a copy mirrored, custom text as
// custom text (not as no choice, nor as a mirrored copy).
TEST_F(TSTextScopeMergeChoiceSequenceTest, UndoAfterASwapMirrorsCopiesAndKeepsCustomText)
{
    const auto first = change(0);
    // Both ranges are kept to find the same change after the swap, where they appear with the
    // sides crossed.
    const VLRange comparedA = first->rawMarkerA().range();
    const VLRange comparedB = first->rawMarkerB().range();
    shown.scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceB, {first}, {});
    shown.scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceCustom, {first},
                                                     QStringLiteral("own"));
    // Three choices leave three undo steps. Undoing this one has custom text to put back, and
    // undoing the custom one has the copy from B.
    shown.scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceA, {first}, {});

    files().swapAB();
    TSTextLayoutMarkerPair::Pointer mirrored;
    // The swapped comparison may arrive later, so the test waits for a new pair with crossed
    // ranges. The two sides differ in length, so an unmirrored pair cannot match.
    ASSERT_TRUE(spinUntil([&] {
        for (const QVariant &item : data().changeSelectionController().arrangedObjects()) {
            const auto pair = item.value<TSTextLayoutMarkerPair::Pointer>();
            if (pair != first && pair->rawMarkerA().range() == comparedB && pair->rawMarkerB().range() == comparedA)
                mirrored = pair;
        }
        return mirrored != nullptr;
    })) << "the swapped comparison never showed the change mirrored";
    // The new pair starts without a choice, so whatever it holds below was put there by undo.
    ASSERT_EQ(mirrored->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
    TSUndoManager *undo = files().currentUndoManager();
    ASSERT_TRUE(undo && undo->canUndo());
    undo->undo();
    EXPECT_EQ(mirrored->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceCustom);
    undo->undo();
    EXPECT_EQ(mirrored->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceA) << "B before the swap is A after it";
}

// A text too large to copy on the main thread: the choice and its undo wait
// for the copy made on a thread of its own, then change the pane, its lines
// and the rep as a small text's choice does; undo and redo give back each
// text byte for byte and lay out every line of it.
TEST_F(TextScopeWindowTest, AChoiceInATextTooLargeToCopyAtOnceUndoesAndRedoesExactly)
{
    QByteArray textA;
    // Stops at the first line that takes the text past the limit. The text is plain ASCII, so its
    // bytes and its UTF-16 units are equal in number, and the line numbers make every line
    // different.
    for (int line = 0; textA.size() <= TSTextRewriteRoom::LargeTextUnits; ++line)
        textA += "line " + QByteArray::number(line) + " of a text too large to copy while the window waits\n";
    // The single change is a line put in at the very start, so choosing B moves the whole of A's
    // text and makes it equal to B's.
    const QByteArray textB = "a first line that only B has\n" + textA;
    TSDocument *document = openComparison(textA, textB);
    ASSERT_TRUE(document);
    const ShownComparison shown = shownComparison(document);
    TSTextScopeDataController &data = shown.scope->dataController();
    const QString original = shown.paneA()->string();
    const QString chosen = QLatin1Char('\n') + QString::fromLatin1(textB) + QLatin1Char('\n');
    const auto repA
        = std::dynamic_pointer_cast<TSTextRep>(data.plainTextRepControllerA().contentAs<std::shared_ptr<TSDataRep>>());
    const auto expectPaneA = [&](const QString &text) {
        // Compared inside EXPECT_TRUE so that a failure does not print two huge texts.
        EXPECT_TRUE(shown.paneA()->string() == text);
        EXPECT_TRUE(repA->mergedText() == text);
        // The storage's line ranges must equal those computed afresh from the whole text, and the
        // layout must have one display line for each.
        EXPECT_TRUE(shown.paneA()->textStorage()->lineRanges() == getLineRanges(text));
        EXPECT_EQ(shown.paneA()->layoutManager()->numberOfDisplayLines(), std::int64_t(getLineRanges(text).size()));
    };
    const auto pair = data.changeSelectionController().arrangedObjects().at(0).value<TSTextLayoutMarkerPair::Pointer>();
    data.changeSelectionController().setSelectionIndex(0);

    shown.scope->mergeChoices().selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceB);
    // Still no choice right after the call: the pane and the pair change only once the copy is
    // ready.
    EXPECT_EQ(pair->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone) << "the choice did not wait for the copy";
    ASSERT_TRUE(spinUntil([&] { return pair->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceB; }, 60000));
    expectPaneA(chosen);
    EXPECT_TRUE(document->isDocumentEdited());

    TSUndoManager *undo = data.fileArrayController()->currentUndoManager();
    ASSERT_TRUE(undo && undo->canUndo());
    // Edit > Undo waits for a copy as the choice did.
    shown.scope->undo();
    EXPECT_EQ(pair->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceB) << "the undo did not wait for the copy";
    ASSERT_TRUE(spinUntil([&] { return pair->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceNone; }, 60000));
    expectPaneA(original);
    EXPECT_FALSE(document->isDocumentEdited());

    ASSERT_TRUE(undo->canRedo());
    // Called on the undo manager itself, not through the scope as the undo was. It takes effect
    // within the call, so the checks follow without a wait.
    undo->redo();
    EXPECT_EQ(pair->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceB);
    expectPaneA(chosen);
}

} // namespace
