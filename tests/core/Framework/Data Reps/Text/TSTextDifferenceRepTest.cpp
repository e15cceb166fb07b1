/*
 * Checks how a diff result and its two texts become a difference rep, with or without a unified
 * text, and how such a rep is cancelled, compared and copied. Most tests start from one small
 * hand-made result for "one\ntwo\n" against "one\nTWO\n", so that the expected ranges can be
 * worked out by hand. The last test runs the default comparison on other texts and rebuilds both
 * sides from the unified text. The diffs and marker pairs of a result hold ranges into the two
 * strings, so a result must be handed in together with the strings it was made for.
 */
#include "TSTextDifferenceRep.h"

#include "TSCancelableTask.h"
#include "TSDataType.h"
#include "TSDifferenceOptions.h"
#include "TSUnifiedTextRep.h"
#include "VLStringLineRanges.h"
#include "VLTextDiffResult.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>

namespace {

// Answers isCancelled() with NO until its poll number cancelAtPoll, then YES.
class RepPollCountingTask : public TSCancelableTask
{
public:
    // Polls count from 1, so 1 cancels at the very first question, while INT_MAX is out of reach
    // for these tests.
    explicit RepPollCountingTask(int cancelAtPoll)
        : m_cancelAtPoll(cancelAtPoll)
    {
    }
    void cancel() override { }
    // Counts the poll before comparing: with cancelAtPoll 4 the first three calls answer false,
    // the fourth and later ones true. A new isCancelled() call in the tested run shifts all later
    // poll numbers, and the list in the cancellation test with them.
    bool isCancelled() const override { return ++m_polls >= m_cancelAtPoll; }

private:
    int m_cancelAtPoll;
    // Mutable because isCancelled() is const, atomic so that no poll is lost if the two line-range
    // jobs ask at the same time.
    mutable std::atomic<int> m_polls = 0;
};

// The ranges are {location, length} in A and in B. The text is not cut from them, so the caller
// must pass what the side with the length holds: {4, 4} goes with the four characters "two\n".
VLTextDiff textDiff(VLTextDiffType type, VLRange rangeA, VLRange rangeB, const QString &text)
{
    VLTextDiff diff = VLTextDiff::diffWithRangeA(rangeA, rangeB, type);
    diff.setString(text);
    return diff;
}

// "one\ntwo\n" against "one\nTWO\n": one equal line and one changed line.
VLTextDiffResult changedSecondLine()
{
    VLTextDiffResult result;
    // The insertion comes first, so the deletion stands at 8 in B, behind the four characters
    // inserted at 4.
    result.setLineDiffs({textDiff(VLTextDiffTypeInsert, {4, 0}, {4, 4}, "TWO\n"),
                         textDiff(VLTextDiffTypeDelete, {4, 4}, {8, 0}, "two\n")});
    // Unlike the line diffs, the word diffs also cover the equal text. The edit pairs are made
    // from these, hence three of them and not two.
    result.setWordDiffs({textDiff(VLTextDiffTypeEqual, {0, 4}, {0, 4}, "one\n"),
                         textDiff(VLTextDiffTypeInsert, {4, 0}, {4, 4}, "TWO\n"),
                         textDiff(VLTextDiffTypeDelete, {4, 4}, {8, 0}, "two\n")});
    result.setLayoutMarkerPairs(
        {TSTextLayoutMarkerPair::markerPairWithRangeA({0, 4}, {0, 4}, TSTextLayoutMarkerTypeEquality),
         TSTextLayoutMarkerPair::markerPairWithRangeA({4, 4}, {4, 4}, TSTextLayoutMarkerTypeChange)});
    return result;
}

const QString kStringA = QStringLiteral("one\ntwo\n");
const QString kStringB = QStringLiteral("one\nTWO\n");

// A null string gives a rep without a unified text. Each call generates its edit pairs anew, so
// two reps from here can be equal only by content, not by sharing pairs.
TSTextDifferenceRep::Pointer repWithUnifiedText(const QString &unified, const VLTextDiffList &lineDiffs = {})
{
    const VLTextDiffResult result = changedSecondLine();
    const auto editPairs = VLTextEditGenerator::editPairsForDiffs(result.wordDiffs());
    return TSTextDifferenceRep::textDiffRepWithLineDiffs(
        lineDiffs, result.wordDiffs(), editPairs, {},
        unified.isNull() ? nullptr : std::make_shared<TSUnifiedTextRep>(unified));
}

} // namespace

TEST(TSTextDifferenceRep, WithoutUnifiedDiffKeepsTheResultsMarkersAndHasNoUnifiedText)
{
    const VLTextDiffResult result = changedSecondLine();
    const auto rep = TSTextDifferenceRep::textDiffRepForTextDiffResult(result, kStringA, kStringB, false, nullptr);
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->unifiedTextRep(), nullptr);
    EXPECT_EQ(rep->mergedUnifiedTextRep(), nullptr);
    EXPECT_EQ(rep->layoutMarkerPairs(), result.layoutMarkerPairs());
    EXPECT_EQ(rep->lineDiffs(), result.lineDiffs());
    EXPECT_EQ(rep->diffs(), result.wordDiffs());
    // The pairs follow the order of the word diffs: equal, insertion, deletion.
    ASSERT_EQ(rep->editPairs().size(), 3);
    EXPECT_EQ(rep->editPairs()[1]->type(), VLTextEditTypeInsert);
    // Without a unified text there is nothing for a unified range to point into, so it stays at
    // not found.
    EXPECT_EQ(rep->layoutMarkerPairs()[1]->rawMarkerA().unifiedRange(), VLNotFoundRange);
    EXPECT_EQ(rep->representedDataType(), TSDataTypeTextPlain);
}

TEST(TSTextDifferenceRep, WithUnifiedDiffCarriesTheUnifiedTextAndASeparateMergedCopy)
{
    const VLTextDiffResult result = changedSecondLine();
    const auto rep = TSTextDifferenceRep::textDiffRepForTextDiffResult(result, kStringA, kStringB, true, nullptr);
    ASSERT_TRUE(rep);
    ASSERT_TRUE(rep->unifiedTextRep());
    ASSERT_TRUE(rep->mergedUnifiedTextRep());
    // The deleted line stands before the inserted one, although the insertion comes first in the
    // diffs: "one\n" is at 0, "two\n" at 4 and "TWO\n" at 8. The ranges {8, 4} for marker B and
    // {4, 4} for the deletion's edit follow from that.
    EXPECT_EQ(rep->unifiedTextRep()->rawText(), "one\ntwo\nTWO\n");
    EXPECT_NE(rep->mergedUnifiedTextRep(), rep->unifiedTextRep());
    EXPECT_EQ(rep->mergedUnifiedTextRep()->rawText(), rep->unifiedTextRep()->rawText());
    EXPECT_EQ(rep->layoutMarkerPairs()[1]->rawMarkerB().unifiedRange(), VLMakeRange(8, 4));
    EXPECT_EQ(rep->editPairs()[2]->editA()->unifiedCharacterRange(), VLMakeRange(4, 4));
}

TEST(TSTextDifferenceRep, ACancelledUnifiedRunGivesNoRep)
{
    // Polls: 1-2 before each marker pair, 3 after them, 4 before the
    // line-range jobs, then inside the two jobs (5-10), then once after them.
    for (const int cancelAtPoll : {1, 2, 4, 5, 11}) {
        SCOPED_TRACE(cancelAtPoll);
        // A new task for each round, because the count runs on: a used one would already be past
        // its number.
        RepPollCountingTask task(cancelAtPoll);
        EXPECT_EQ(
            TSTextDifferenceRep::textDiffRepForTextDiffResult(changedSecondLine(), kStringA, kStringB, true, &task),
            nullptr);
    }
    // Only the unified run heeds the task. Without a unified diff a rep comes back even though the
    // first poll would answer yes.
    RepPollCountingTask cancelledAtOnce(1);
    EXPECT_TRUE(TSTextDifferenceRep::textDiffRepForTextDiffResult(changedSecondLine(), kStringA, kStringB, false,
                                                                  &cancelledAtOnce));
    // Shows that the null results above come from the answer yes and not from the mere presence of
    // a task.
    RepPollCountingTask never(INT_MAX);
    EXPECT_TRUE(
        TSTextDifferenceRep::textDiffRepForTextDiffResult(changedSecondLine(), kStringA, kStringB, true, &never));
}

TEST(TSTextDifferenceRep, EqualityComparesWordDiffsEditPairsAndUnifiedTexts)
{
    const auto rep = repWithUnifiedText("one\ntwo\nTWO\n");
    // Only the line diffs differ here, and they count neither for equality nor for the hash.
    const VLTextDiffList otherLineDiffs{textDiff(VLTextDiffTypeDelete, {0, 8}, {0, 0}, "one\ntwo\n")};
    const auto lookalike = repWithUnifiedText("one\ntwo\nTWO\n", otherLineDiffs);
    EXPECT_TRUE(rep->isEqual(lookalike.get()));
    EXPECT_EQ(rep->hash(), lookalike->hash());
    // Two missing unified texts are equal; one missing against one present, further down, is not.
    EXPECT_TRUE(repWithUnifiedText(QString())->isEqual(repWithUnifiedText(QString()).get()));

    EXPECT_FALSE(rep->isEqual(repWithUnifiedText("one\nTWO\ntwo\n").get()));
    EXPECT_FALSE(rep->isEqual(repWithUnifiedText(QString()).get()));
    // Each of the next two reps has one part replaced after it was built, so only that part can
    // make the difference.
    auto otherWords = repWithUnifiedText("one\ntwo\nTWO\n");
    otherWords->setDiffs({});
    EXPECT_FALSE(rep->isEqual(otherWords.get()));
    auto otherEdits = repWithUnifiedText("one\ntwo\nTWO\n");
    otherEdits->setEditPairs({otherEdits->editPairs()[0]});
    EXPECT_FALSE(rep->isEqual(otherEdits.get()));

    EXPECT_FALSE(rep->isEqual(nullptr));
    // Holds the same text as the rep's unified text but is of another class, which must be enough
    // for a no.
    const TSUnifiedTextRep notADifference("one\ntwo\nTWO\n");
    EXPECT_FALSE(rep->isEqual(&notADifference));
}

TEST(TSTextDifferenceRep, ACopyHasItsOwnUnifiedTextRepsAndSharesThePairs)
{
    const auto rep
        = TSTextDifferenceRep::textDiffRepForTextDiffResult(changedSecondLine(), kStringA, kStringB, true, nullptr);
    ASSERT_TRUE(rep);
    // Merged text is set before copying, so that the copy has to carry it along and not just the
    // raw text.
    ASSERT_TRUE(rep->mergedUnifiedTextRep()->setMergedText("one\nTWO\n"));
    const auto copy = rep->copy();
    EXPECT_TRUE(copy->isEqual(rep.get()));
    EXPECT_NE(copy->unifiedTextRep(), rep->unifiedTextRep());
    EXPECT_NE(copy->mergedUnifiedTextRep(), rep->mergedUnifiedTextRep());
    EXPECT_EQ(copy->mergedUnifiedTextRep()->rawMergedText(), "one\nTWO\n");
    // These lists hold pointers, so equal lists mean the very same pairs: changing one through the
    // copy changes it for the original too.
    EXPECT_EQ(copy->editPairs(), rep->editPairs());
    EXPECT_EQ(copy->layoutMarkerPairs(), rep->layoutMarkerPairs());
    EXPECT_EQ(copy->lineDiffs(), rep->lineDiffs());
}

// From two texts through the default generator to the rep: the unified
// text's parts of each side, by range and by line, rebuild that side, and
// every edit's unified range holds its text.
TEST(TSTextDifferenceRep, TheUnifiedTextOfARealComparisonRebuildsBothSides)
{
    const struct
    {
        const char *name;
        const char *a;
        const char *b;
    } rows[] = {
        {"a changed word", "alpha\nbeta gamma\ndelta\n", "alpha\nbeta GAMMA\ndelta\n"},
        {"lines inserted and deleted", "1\n2\n3\n4\n5\n", "1\n2a\n2b\n3\n5\n6\n"},
        {"an unterminated last line changed", "keep\nold tail", "keep\nnew tail\n"},
        {"all new", "", "fresh\ntext\n"},
        {"all gone", "stale\ntext\n", ""},
        {"carriage returns", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\nd\r\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString a = QString::fromUtf8(row.a);
        const QString b = QString::fromUtf8(row.b);
        const auto result = TSTextDiffComparisonForDifferenceOptions({}, nullptr, {})(a, b);
        ASSERT_TRUE(result);
        const auto rep = TSTextDifferenceRep::textDiffRepForTextDiffResult(*result, a, b, true, nullptr);
        ASSERT_TRUE(rep);
        const QString unified = rep->unifiedTextRep()->rawText();
        // Each side is gathered twice, by character range and by line range. Equal text stands
        // once in the unified text but is added to both sides.
        QString byRangeA, byRangeB, byLinesA, byLinesB;
        for (const auto &pair : rep->layoutMarkerPairs()) {
            for (const auto *marker : {&pair->rawMarkerA(), &pair->rawMarkerB()}) {
                // marker points into the pair, so its address tells which side it is.
                QString &byRange = marker == &pair->rawMarkerA() ? byRangeA : byRangeB;
                QString &byLines = marker == &pair->rawMarkerA() ? byLinesA : byLinesB;
                byRange += unified.mid(marker->unifiedRange().location, marker->unifiedRange().length);
                const VLRange lines = marker->unifiedLineNumberRange();
                // A side without lines, such as A in an insertion, adds nothing, and its location
                // must not go through the subtraction below.
                if (lines.length > 0) {
                    // Marker line numbers count from 1, the lines asked for here from 0: {2, 1}
                    // becomes {1, 1}, the second line.
                    const VLRange range = rangeOfLineRange(unified, {lines.location - 1, lines.length});
                    byLines += unified.mid(range.location, range.length);
                }
            }
        }
        // In the row "all new" nothing is gathered for A; a null QString equals an empty one, so
        // the comparison still holds.
        EXPECT_EQ(byRangeA, a);
        EXPECT_EQ(byRangeB, b);
        EXPECT_EQ(byLinesA, a);
        EXPECT_EQ(byLinesB, b);
        for (const auto &pair : rep->editPairs()) {
            for (const auto &edit : {pair->editA(), pair->editB()}) {
                // Both edits of an insertion or deletion carry its text; only
                // the side that holds it has the length for it.
                if (edit->characterRange().length != edit->string().size())
                    continue;
                const VLRange range = edit->unifiedCharacterRange();
                EXPECT_EQ(unified.mid(range.location, range.length), edit->string());
            }
        }
    }
}
