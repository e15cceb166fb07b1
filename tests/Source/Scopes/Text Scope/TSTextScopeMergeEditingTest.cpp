#include "TextScopeMergeSupport.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextMergeRep.h"

#include <gtest/gtest.h>

namespace {

// Two conflicts (lines 1 and 5 changed on both sides) and one change made
// on one side only (line 3, taken from theirs).
const QByteArray kBase = "one\ntwo\nthree\nfour\nfive\nsix\n";
const QByteArray kOurs = "ONE-A\ntwo\nthree\nfour\nFIVE-A\nsix\n";
const QByteArray kTheirs = "ONE-B\ntwo\nTHREE-B\nfour\nFIVE-B\nsix\n";

class TSTextScopeMergeEditingTest : public TextScopeMergeTest
{
protected:
    void SetUp() override
    {
        TextScopeMergeTest::SetUp();
        ASSERT_TRUE(openMerge(kBase, kOurs, kTheirs)) << "the merge never showed";
        for (qsizetype i = 0; i < changes().size(); ++i)
            if (change(i)->wasConflicted())
                conflicts.append(i);
        ASSERT_EQ(conflicts.size(), 2);
        ASSERT_EQ(unresolved(), 2);
        numberMergedLines();
    }
    // The merged regions come without line ranges of their own (the three-way
    // layouts place them by character ranges); numbered here from the merged
    // text, they show whether the edits keep them in step.
    void numberMergedLines()
    {
        const QString text = mergedText();
        VLInteger line = 0;
        for (const auto &marker : scope->dataController().layoutMarkerController().layoutMarkersMerged()) {
            const VLRange range = marker->mergedRange();
            const VLInteger count
                = VLInteger(text.mid(qsizetype(range.location), qsizetype(range.length)).count(u'\n'));
            marker->setMergedLineNumberRange({line, count});
            line += count;
        }
    }
    // Every merged marker, in order, covers the merged text from end to end.
    void expectMergedMarkersTileTheText() const
    {
        // After the padding line feed.
        VLInteger next = 1;
        for (const auto &marker : scope->dataController().layoutMarkerController().layoutMarkersMerged()) {
            EXPECT_EQ(marker->mergedRange().location, next) << marker->description().toStdString();
            next = VLMaxRange(marker->mergedRange());
        }
        // The trailing line break lies after the last region.
        EXPECT_EQ(next + 1, VLInteger(mergedText().size()));
        EXPECT_EQ(mergedPane()->string(), mergedText());
    }
    // The merged text's region of the change.
    QString region(qsizetype changeIndex) const
    {
        const VLRange range = mergedMarker(changeIndex)->mergedRange();
        return mergedText().mid(qsizetype(range.location), qsizetype(range.length));
    }
    void typeAt(VLInteger location, const QString &keys)
    {
        mergedPane()->setSelectedRange({location, 0});
        for (const QChar key : keys) {
            if (key == u'\b')
                mergedPane()->deleteBackward();
            else
                mergedPane()->insertText(QString(key));
        }
    }

    QList<qsizetype> conflicts;
};

TEST_F(TSTextScopeMergeEditingTest, ChoicesCountUnresolvedConflicts)
{
    const qsizetype first = conflicts[0];
    const QString compared = region(first);
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceA, {change(first)}, {});
    EXPECT_EQ(unresolved(), 1);
    EXPECT_EQ(region(first), QStringLiteral("ONE-A\n"));
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceB, {change(first)}, {});
    EXPECT_EQ(unresolved(), 1) << "a conflict resolved another way stays resolved";
    EXPECT_EQ(region(first), QStringLiteral("ONE-B\n"));
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceAThenB, {change(first)}, {});
    EXPECT_EQ(region(first), QStringLiteral("ONE-A\nONE-B\n"));
    expectMergedMarkersTileTheText();
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceNone, {change(first)}, {});
    EXPECT_EQ(unresolved(), 2);
    EXPECT_EQ(region(first), compared);
    // Undo goes back through the three choices, and the count with them.
    undo->undo();
    EXPECT_EQ(change(first)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceAThenB);
    EXPECT_EQ(unresolved(), 1);
    undo->undo();
    undo->undo();
    EXPECT_EQ(change(first)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceA);
    EXPECT_EQ(region(first), QStringLiteral("ONE-A\n"));
    undo->undo();
    EXPECT_EQ(unresolved(), 2);
    EXPECT_EQ(region(first), compared);
    expectMergedMarkersTileTheText();
}

TEST_F(TSTextScopeMergeEditingTest, ClearingAllConflictsEmptiesOnlyUnresolvedConflicts)
{
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceB, {change(conflicts[1])}, {});
    scope->mergeChoices().clearAllConflictsMenuItemAction();
    EXPECT_EQ(region(conflicts[0]), QString());
    EXPECT_EQ(change(conflicts[0])->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceCustom);
    EXPECT_EQ(region(conflicts[1]), QStringLiteral("FIVE-B\n"));
    EXPECT_EQ(unresolved(), 0);
    expectMergedMarkersTileTheText();
}

TEST_F(TSTextScopeMergeEditingTest, ReplacingCustomTextByAChoiceUndoesToTheExactCustomText)
{
    const qsizetype first = conflicts[0];
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceCustom, {change(first)},
                                               QStringLiteral("mine\r\n"));
    EXPECT_EQ(region(first), QStringLiteral("mine\r\n"));
    // CR LF is one line break: the next region's lines follow at once.
    const auto &merged = scope->dataController().layoutMarkerController().layoutMarkersMerged();
    const auto next = merged.at(merged.indexOf(mergedMarker(first)) + 1);
    EXPECT_EQ(mergedMarker(first)->mergedLineNumberRange().length, 1u);
    EXPECT_EQ(next->mergedLineNumberRange().location, VLMaxRange(mergedMarker(first)->mergedLineNumberRange()));
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceA, {change(first)}, {});
    undo->undo();
    EXPECT_EQ(change(first)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceCustom);
    EXPECT_EQ(region(first), QStringLiteral("mine\r\n"));
    expectMergedMarkersTileTheText();
}

TEST_F(TSTextScopeMergeEditingTest, TypingOutsideTheMergedPaneOrOverThePaddingIsRefused)
{
    const QString before = mergedText();
    const VLInteger length = VLInteger(before.size());
    VLTextView elsewhere;
    EXPECT_FALSE(scope->editing().textViewShouldChangeTextInRanges(&elsewhere, {{1, 0}}, {QStringLiteral("x")}));
    EXPECT_FALSE(scope->editing().textViewShouldChangeTextInRanges(mergedPane(), {{0, length}}, {QStringLiteral("x")}));
    EXPECT_FALSE(scope->editing().textViewShouldChangeTextInRanges(mergedPane(), {{length - 2, 2}}, {QString()}));
    EXPECT_EQ(scope->editing().comparisonIndexForTextView(&elsewhere), QString());
    // At the very end of the last line is allowed.
    typeAt(length - 1, QStringLiteral("!"));
    EXPECT_EQ(mergedText(), before.left(before.size() - 1) + QStringLiteral("!\n"));
    expectMergedMarkersTileTheText();
}

TEST_F(TSTextScopeMergeEditingTest, TypingInAConflictResolvesItAndUndoPutsItBack)
{
    const qsizetype first = conflicts[0];
    const QString before = mergedText();
    const VLInteger start = mergedMarker(first)->mergedRange().location;
    typeAt(start, QStringLiteral("x"));
    EXPECT_EQ(change(first)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceCustom);
    EXPECT_EQ(unresolved(), 1);
    EXPECT_TRUE(scope->document()->isDocumentEdited());
    undo->undo();
    EXPECT_EQ(mergedText(), before);
    EXPECT_EQ(change(first)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
    EXPECT_EQ(unresolved(), 2);
    expectMergedMarkersTileTheText();
    undo->redo();
    EXPECT_EQ(region(first).left(1), QStringLiteral("x"));
    EXPECT_EQ(unresolved(), 1);
    expectMergedMarkersTileTheText();
}

// Three characters typed and five backspaces in one undo step keep one record:
// the two characters of the earlier text that the backspaces removed, where they stood.
TEST_F(TSTextScopeMergeEditingTest, ATypingRunKeepsOneRecordOfWhatItRemoved)
{
    // The change taken from theirs holds "THREE-B\n"; the caret goes after "THR".
    const qsizetype taken = conflicts[0] + 1;
    ASSERT_FALSE(change(taken)->wasConflicted());
    const QString before = mergedText();
    const VLInteger caret = mergedMarker(taken)->mergedRange().location + 3;
    typeAt(caret, QStringLiteral("xyz\b\b\b\b\b"));
    EXPECT_EQ(region(taken), QStringLiteral("TEE-B\n"));
    const auto records
        = undo->undoContextForIndex(quint64(undo->mostRecentContextIndex())).value<TSTextEditRecordList>();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].string, before.mid(qsizetype(caret) - 2, 2));
    EXPECT_EQ(records[0].range, (VLRange{caret - 2, 0}));
    EXPECT_EQ(records[0].netInsertions, 0);
    EXPECT_EQ(records[0].changeInLength, -2);
    expectMergedMarkersTileTheText();
    undo->undo();
    EXPECT_EQ(mergedText(), before);
    EXPECT_EQ(change(taken)->mergeChoice(), change(taken)->autoMergedChoice());
    EXPECT_EQ(region(taken), QStringLiteral("THREE-B\n"));
    expectMergedMarkersTileTheText();
}

// A completion or an input method puts in several characters at once: the
// run counts what was put in, so undo takes all of it out.
TEST_F(TSTextScopeMergeEditingTest, SeveralCharactersPutInAtOnceAreUndoneWhole)
{
    const QString before = mergedText();
    const VLInteger caret = mergedMarker(conflicts[1])->mergedRange().location;
    typeAt(caret, QStringLiteral("a"));
    mergedPane()->insertText(QStringLiteral("bcd"));
    // Counting one per change, three backspaces would reach into the text before the run.
    typeAt(caret + 4, QStringLiteral("\b\b\b"));
    undo->undo();
    EXPECT_EQ(mergedText(), before);
    expectMergedMarkersTileTheText();
}

TEST_F(TSTextScopeMergeEditingTest, TypedCRLFMovesTheFollowingLinesByOneLine)
{
    const qsizetype first = conflicts[0];
    const VLInteger nextLine = mergedMarker(first + 1)->mergedLineNumberRange().location;
    typeAt(mergedMarker(first)->mergedRange().location, QStringLiteral("x"));
    mergedPane()->insertText(QStringLiteral("\r\n"));
    // The next change's lines, and those of every region after the typing.
    EXPECT_EQ(mergedMarker(first + 1)->mergedLineNumberRange().location, nextLine + 1);
    expectMergedMarkersTileTheText();
}

TEST_F(TSTextScopeMergeEditingTest, AReplacedSelectionOverTwoRegionsResolvesBoth)
{
    const qsizetype first = conflicts[0];
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceA, {change(first)}, {});
    // From "ON|E-A\n" to "tw|o\n" in the equality after it.
    const VLRange region = mergedMarker(first)->mergedRange();
    const VLRange selection{region.location + 2, region.length - 2 + 2};
    const QString before = mergedText();
    mergedPane()->setSelectedRange(selection);
    mergedPane()->insertText(QStringLiteral("#"));
    EXPECT_EQ(mergedText(),
              before.left(qsizetype(selection.location)) + QStringLiteral("#")
                  + before.mid(qsizetype(VLMaxRange(selection))));
    EXPECT_EQ(change(first)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceCustom);
    EXPECT_EQ(this->region(first), QStringLiteral("ON#"));
    const auto &merged = scope->dataController().layoutMarkerController().layoutMarkersMerged();
    const auto equality = merged.at(merged.indexOf(mergedMarker(first)) + 1);
    EXPECT_EQ(mergedText().mid(qsizetype(equality->mergedRange().location), qsizetype(equality->mergedRange().length)),
              QStringLiteral("o\n"));
    expectMergedMarkersTileTheText();
    undo->undo();
    EXPECT_EQ(mergedText(), before);
    EXPECT_EQ(change(first)->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceA);
    expectMergedMarkersTileTheText();
}

// Typing and choices share one history: each typing run is one step between
// the choices around it, and undo and redo walk the steps in order, the pane,
// the merged text and the conflict count agreeing after every step.
TEST_F(TSTextScopeMergeEditingTest, TypingRunsAndChoicesUndoAndRedoInTurn)
{
    const qsizetype first = conflicts[0];
    const qsizetype second = conflicts[1];
    std::vector<QString> texts{mergedText()};
    std::vector<qint64> counts{unresolved()};
    const auto remember = [&] {
        texts.push_back(mergedText());
        counts.push_back(unresolved());
    };
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceA, {change(first)}, {});
    remember();
    const VLInteger end = VLMaxRange(mergedMarker(first)->mergedRange()) - 1;
    typeAt(end, QStringLiteral("ab"));
    remember();
    scope->mergeChoices().selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoiceB, {change(second)}, {});
    remember();
    // Typing on at the same place after a choice is a run of its own.
    typeAt(end + 2, QStringLiteral("c\b\bX"));
    remember();
    ASSERT_EQ(region(first), QStringLiteral("ONE-AaX\n"));
    ASSERT_EQ(unresolved(), 0);

    for (std::size_t step = texts.size() - 1; step > 0; --step) {
        undo->undo();
        EXPECT_EQ(mergedText(), texts[step - 1]) << "after undoing step " << step;
        EXPECT_EQ(mergedPane()->string(), texts[step - 1]) << "after undoing step " << step;
        EXPECT_EQ(unresolved(), counts[step - 1]) << "after undoing step " << step;
        expectMergedMarkersTileTheText();
    }
    EXPECT_FALSE(undo->canUndo());
    for (std::size_t step = 1; step < texts.size(); ++step) {
        undo->redo();
        EXPECT_EQ(mergedText(), texts[step]) << "after redoing step " << step;
        EXPECT_EQ(mergedPane()->string(), texts[step]) << "after redoing step " << step;
        EXPECT_EQ(unresolved(), counts[step]) << "after redoing step " << step;
        expectMergedMarkersTileTheText();
    }
}

// Undo of a run selects what it put back; typing somewhere else starts a new run.
TEST_F(TSTextScopeMergeEditingTest, TypingElsewhereStartsANewStep)
{
    const QString before = mergedText();
    const VLInteger firstStart = mergedMarker(conflicts[0])->mergedRange().location;
    const VLInteger secondStart = mergedMarker(conflicts[1])->mergedRange().location;
    typeAt(firstStart, QStringLiteral("12"));
    const QString afterFirstRun = mergedText();
    // The first run moved the second region by two characters.
    typeAt(secondStart + 2, QStringLiteral("34"));
    undo->undo();
    EXPECT_EQ(mergedText(), afterFirstRun);
    EXPECT_EQ(mergedPane()->selectedRange(), (VLRange{secondStart + 2, 0}));
    undo->undo();
    EXPECT_EQ(mergedText(), before);
    EXPECT_EQ(unresolved(), 2);
}

// One change of several ranges: each range lands where the earlier ones left the text.
TEST_F(TSTextScopeMergeEditingTest, AChangeOfSeveralRangesAppliesThemInTurn)
{
    const QString before = mergedText();
    const VLInteger first = mergedMarker(conflicts[0])->mergedRange().location;
    const VLInteger second = mergedMarker(conflicts[1])->mergedRange().location;
    VLTextView *pane = mergedPane();
    ASSERT_TRUE(scope->editing().textViewShouldChangeTextInRanges(pane, {{first, 0}, {second, 0}},
                                                                  {QStringLiteral("xx"), QStringLiteral("yy")}));
    pane->textStorage()->beginEditing();
    pane->textStorage()->replaceCharactersInRange({first, 0}, QStringLiteral("xx"));
    pane->textStorage()->replaceCharactersInRange({second + 2, 0}, QStringLiteral("yy"));
    pane->textStorage()->endEditing();
    pane->didChangeText();
    QString expected = before;
    expected.insert(qsizetype(second), QStringLiteral("yy"));
    expected.insert(qsizetype(first), QStringLiteral("xx"));
    EXPECT_EQ(mergedText(), expected);
    EXPECT_EQ(region(conflicts[1]).left(2), QStringLiteral("yy"));
    expectMergedMarkersTileTheText();
}

// Undo records whose side-A file is neither current file are dropped; after
// a swap a choice is put back mirrored, custom text as custom text.
TEST(TSTextMergeRepTest, MadeByItsClassOperations)
{
    const auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({1, 2}, {3, 4}, TSTextLayoutMarkerTypeChange);
    const auto choice = TSTextMergeRep::newMergeChoiceMergeRepWithLayoutMarkerPair(
        pair, TSTextLayoutMarkerPairMergeChoiceCustom, QStringLiteral("text"), nullptr);
    EXPECT_TRUE(choice->isMergeChoiceType());
    EXPECT_FALSE(choice->isTextEditType());
    EXPECT_EQ(choice->layoutMarkerPair(), pair);
    EXPECT_EQ(choice->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceCustom);
    EXPECT_EQ(choice->textEditString(), QStringLiteral("text"));
    EXPECT_FALSE(choice->textEditRangeValue().has_value());
    EXPECT_EQ(choice->textEditAffectedFile(), 0u);
    const auto edit = TSTextMergeRep::newTextEditMergeRepWithRange({5, 6}, QStringLiteral("old"), 2, nullptr);
    EXPECT_TRUE(edit->isTextEditType());
    EXPECT_EQ(edit->layoutMarkerPair(), nullptr);
    EXPECT_EQ(edit->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
    EXPECT_EQ(edit->textEditRangeValue(), (VLRange{5, 6}));
    EXPECT_EQ(edit->textEditAffectedFile(), 2u);
}

TEST_F(TSTextScopeMergeEditingTest, AnUndoRecordOfUnrelatedFilesIsDropped)
{
    const QString before = mergedText();
    const auto stranger = TSFile::makeWithResource(nullptr);
    const auto record = TSTextMergeRep::newMergeChoiceMergeRepWithLayoutMarkerPair(
        change(conflicts[0]), TSTextLayoutMarkerPairMergeChoiceA, {}, stranger);
    EXPECT_NO_THROW(scope->mergeChoices().mergeUndo({record}));
    EXPECT_EQ(mergedText(), before);
    EXPECT_EQ(change(conflicts[0])->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
}

} // namespace
