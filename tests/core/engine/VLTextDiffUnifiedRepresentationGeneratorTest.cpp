/*
 * Runs the unified representation generator on small comparisons and checks where the text of each
 * side lands in the single unified text. A helper cuts two texts into regions and builds adjoining
 * marker and edit pairs for them; another passes these to the generator. The generator writes its
 * results into those same markers and edits, so the tests read them from the comparison after the
 * run, and the edits' unified line ranges only after the plan's text has been written. Further
 * tests cover cancellation at chosen polls and compare the caching line-range finder with a fresh
 * look-up.
 */
#include "VLTextDiffUnifiedRepresentationGenerator.h"

#include "TSCancelableTask.h"
#include "VLLineRangeHolding.h"
#include "VLStringLineRanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <initializer_list>
#include <vector>

namespace {

// Answers isCancelled() with NO until its poll number cancelAtPoll, then
// YES; polled from the line-range jobs' threads too.
class PollCountingTask : public TSCancelableTask
{
public:
    explicit PollCountingTask(int cancelAtPoll)
        : m_cancelAtPoll(cancelAtPoll)
    {
    }

    // With the limit at 0, each later poll answers YES, whatever the count.
    void cancel() override { m_cancelAtPoll = 0; }
    // The count goes up before it is compared, so polls are numbered from 1 and a limit of 1
    // cancels at the very first one. The count only grows, so a task once cancelled stays so.
    bool isCancelled() const override { return ++m_polls >= m_cancelAtPoll; }

private:
    std::atomic<int> m_cancelAtPoll;
    // Mutable because the const query counts itself, and atomic because several threads may poll
    // at the same time.
    mutable std::atomic<int> m_polls = 0;
};

struct Region
{
    TSTextLayoutMarkerType type;
    QString a;
    QString b;
};

constexpr TSTextLayoutMarkerType Equal = TSTextLayoutMarkerTypeEquality;
constexpr TSTextLayoutMarkerType Change = TSTextLayoutMarkerTypeChange;

// Two texts cut into regions, with one marker pair and one edit pair per region.
struct Comparison
{
    QString stringA;
    QString stringB;
    // The lists hold pointers to shared pairs. A run can therefore fill in the markers and edits
    // of a comparison that is itself const, and a copied list still refers to the same pairs.
    TSTextLayoutMarkerPairList markerPairs;
    VLTextEditPairList editPairs;

    const TSTextLayoutMarker &markerA(qsizetype index) const { return markerPairs[index]->rawMarkerA(); }
    const TSTextLayoutMarker &markerB(qsizetype index) const { return markerPairs[index]->rawMarkerB(); }
};

VLTextEditType editTypeOf(const Region &region)
{
    // An equality is settled by its type before the texts are looked at, since its two texts may
    // differ, as "a  b" and "a b" do.
    if (region.type == Equal)
        return VLTextEditTypeEqual;
    if (region.a.isEmpty())
        return VLTextEditTypeInsert;
    return region.b.isEmpty() ? VLTextEditTypeDelete : VLTextEditTypeChange;
}

Comparison comparisonOf(std::initializer_list<Region> regions)
{
    Comparison comparison;
    for (const Region &region : regions) {
        // Both ranges are taken before the texts grow, so each region starts where the previous
        // one ended on its side. After {"one\n", "one\n"} a region {"two\n", "TWO\n"} gets {4,4}
        // on both sides; after an insertion the two locations drift apart.
        const VLRange rangeA{comparison.stringA.size(), region.a.size()};
        const VLRange rangeB{comparison.stringB.size(), region.b.size()};
        comparison.markerPairs.append(TSTextLayoutMarkerPair::markerPairWithRangeA(rangeA, rangeB, region.type));
        comparison.editPairs.append(
            VLTextEditPair::makeWithStringA(region.a, region.b, rangeA, rangeB, editTypeOf(region)));
        comparison.stringA += region.a;
        comparison.stringB += region.b;
    }
    return comparison;
}

// The optional is empty when the owner task reports cancellation; without an owner there is
// nothing to poll. The unified text comes from the returned plan, the ranges from the comparison's
// own pairs.
std::optional<VLTextDiffUnifiedRepresentationResult> run(const Comparison &comparison,
                                                         const TSCancelableTask *owner = nullptr)
{
    return VLTextDiffUnifiedRepresentationGenerator(owner).calculateUnifiedRepresentationWithStringA(
        comparison.stringA, comparison.stringB, comparison.markerPairs, comparison.editPairs);
}

// The unified text's lines that the line number range (from 1) names.
QString linesOf(const QString &text, VLRange lineNumbers)
{
    // An empty range such as {2,0} marks a place between lines and contributes no text.
    if (lineNumbers.length == 0)
        return QString();
    // The look-up counts lines from 0: in "one\ntwo\nTWO\n" the line numbers {2,1} become {1,1}
    // and give "two\n".
    const VLRange range = rangeOfLineRange(text, {lineNumbers.location - 1, lineNumbers.length});
    return text.mid(range.location, range.length);
}

QString textOf(const QString &text, VLRange range)
{
    return text.mid(range.location, range.length);
}

} // namespace

TEST(VLTextDiffUnifiedRepresentationGenerator, WritesAChangedLineAsAThenB)
{
    const Comparison comparison = comparisonOf({{Equal, "one\n", "one\n"}, {Change, "two\n", "TWO\n"}});
    const auto result = run(comparison);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->unifiedTextPlan().write(), "one\ntwo\nTWO\n");

    // An equality is written once, so its A and B markers name the same place.
    for (const TSTextLayoutMarker *marker : {&comparison.markerA(0), &comparison.markerB(0)}) {
        EXPECT_EQ(marker->lineNumberRange(), VLMakeRange(1, 1));
        EXPECT_EQ(marker->unifiedRange(), VLMakeRange(0, 4));
        EXPECT_EQ(marker->unifiedLineNumberRange(), VLMakeRange(1, 1));
    }
    // Line numbers within each side's own text are both 2. In the unified text A's line stays
    // number 2 and B's becomes 3, because A's changed line stands before it.
    EXPECT_EQ(comparison.markerA(1).lineNumberRange(), VLMakeRange(2, 1));
    EXPECT_EQ(comparison.markerB(1).lineNumberRange(), VLMakeRange(2, 1));
    EXPECT_EQ(comparison.markerA(1).unifiedRange(), VLMakeRange(4, 4));
    EXPECT_EQ(comparison.markerB(1).unifiedRange(), VLMakeRange(8, 4));
    EXPECT_EQ(comparison.markerA(1).unifiedLineNumberRange(), VLMakeRange(2, 1));
    EXPECT_EQ(comparison.markerB(1).unifiedLineNumberRange(), VLMakeRange(3, 1));
}

TEST(VLTextDiffUnifiedRepresentationGenerator, ResultSharesTheGivenMarkersAndEdits)
{
    const Comparison comparison = comparisonOf({{Change, "a\n", "b\n"}});
    const auto result = run(comparison);
    ASSERT_TRUE(result);
    // Equal lists of pointers mean the very same pairs, not copies, so callers may read either
    // list.
    EXPECT_EQ(result->layoutMarkerPairs(), comparison.markerPairs);
    EXPECT_EQ(result->editPairs(), comparison.editPairs);
}

// If A's last line has no terminator, writing B straight after it would join the two into
// "twoTWO". B goes first when it ends its own line or is empty; when both are open, a line break
// is put between them.
TEST(VLTextDiffUnifiedRepresentationGenerator, OnlyTheLastPairReordersOrBreaksWhenAsLastLineIsOpen)
{
    const struct
    {
        const char *name;
        Comparison comparison;
        const char *unified;
        // Expected values for the second marker pair, in characters and then in lines from 1. An
        // empty side keeps the place where it would have been written, with length 0.
        VLRange unifiedA, unifiedB, unifiedLinesA, unifiedLinesB;
    } rows[] = {
        {"A open, B terminated: B first",
         comparisonOf({{Equal, "one\n", "one\n"}, {Change, "two", "TWO\n"}}),
         "one\nTWO\ntwo",
         {8, 3},
         {4, 4},
         {3, 1},
         {2, 1}},
        {"A open, B empty: B first",
         comparisonOf({{Equal, "one\n", "one\n"}, {Change, "two", ""}}),
         "one\ntwo",
         {4, 3},
         {4, 0},
         {2, 1},
         {2, 0}},
        {"A open, B open: A, a line break, B",
         comparisonOf({{Equal, "one\n", "one\n"}, {Change, "two", "TWO"}}),
         "one\ntwo\nTWO",
         {4, 3},
         {8, 3},
         {2, 1},
         {3, 1}},
        {"A terminated: A first",
         comparisonOf({{Equal, "one\n", "one\n"}, {Change, "two\n", "TWO"}}),
         "one\ntwo\nTWO",
         {4, 4},
         {8, 3},
         {2, 1},
         {3, 1}},
        {"A empty: A first",
         comparisonOf({{Equal, "one\n", "one\n"}, {Change, "", "TWO"}}),
         "one\nTWO",
         {4, 0},
         {4, 3},
         {2, 0},
         {2, 1}},
        {"a vertical tab ends A's part",
         comparisonOf({{Equal, "one\n", "one\n"}, {Change, "two\v", "TWO\n"}}),
         "one\ntwo\vTWO\n",
         {4, 4},
         {8, 4},
         {2, 1},
         {3, 1}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = run(row.comparison);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->unifiedTextPlan().write(), row.unified);
        EXPECT_EQ(row.comparison.markerA(1).unifiedRange(), row.unifiedA);
        EXPECT_EQ(row.comparison.markerB(1).unifiedRange(), row.unifiedB);
        EXPECT_EQ(row.comparison.markerA(1).unifiedLineNumberRange(), row.unifiedLinesA);
        EXPECT_EQ(row.comparison.markerB(1).unifiedLineNumberRange(), row.unifiedLinesB);
    }
}

TEST(VLTextDiffUnifiedRepresentationGenerator, AnOpenChangeBeforeTheLastPairKeepsAFirst)
{
    // The same open A text, but followed by an equality: no swap and no added break, so the two
    // sides meet within one line.
    const Comparison comparison = comparisonOf({{Change, "two", "TWO\n"}, {Equal, "x\n", "x\n"}});
    const auto result = run(comparison);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->unifiedTextPlan().write(), "twoTWO\nx\n");
    EXPECT_EQ(comparison.markerA(0).unifiedRange(), VLMakeRange(0, 3));
    EXPECT_EQ(comparison.markerB(0).unifiedRange(), VLMakeRange(3, 4));
}

TEST(VLTextDiffUnifiedRepresentationGenerator, AnInsertionLeavesAnEmptyAMarkerWhereBBegins)
{
    const Comparison comparison
        = comparisonOf({{Equal, "one\n", "one\n"}, {Change, "", "new\n"}, {Equal, "two\n", "two\n"}});
    const auto result = run(comparison);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->unifiedTextPlan().write(), "one\nnew\ntwo\n");
    EXPECT_EQ(comparison.markerA(1).lineNumberRange(), VLMakeRange(2, 0));
    EXPECT_EQ(comparison.markerA(1).unifiedRange(), VLMakeRange(4, 0));
    EXPECT_EQ(comparison.markerA(1).unifiedLineNumberRange(), VLMakeRange(2, 0));
    EXPECT_EQ(comparison.markerB(1).unifiedRange(), VLMakeRange(4, 4));
    EXPECT_EQ(comparison.markerB(1).unifiedLineNumberRange(), VLMakeRange(2, 1));
    // The counters go on from where each side stands.
    EXPECT_EQ(comparison.markerA(2).lineNumberRange(), VLMakeRange(2, 1));
    EXPECT_EQ(comparison.markerB(2).lineNumberRange(), VLMakeRange(3, 1));
    EXPECT_EQ(comparison.markerA(2).unifiedLineNumberRange(), VLMakeRange(3, 1));
}

TEST(VLTextDiffUnifiedRepresentationGenerator, AnEqualityWritesAsTextOnly)
{
    // Equal when white space is ignored.
    const Comparison comparison = comparisonOf({{Equal, "a  b\n", "a b\n"}, {Change, "x\n", "y\n"}});
    const auto result = run(comparison);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->unifiedTextPlan().write(), "a  b\nx\ny\n");
    EXPECT_EQ(comparison.markerA(0).unifiedRange(), VLMakeRange(0, 5));
    // Only A's 5 units are written. B's marker starts at the same place but keeps B's own length
    // of 4, so the text it covers is A's, cut short, and not B's.
    EXPECT_EQ(comparison.markerB(0).unifiedRange(), VLMakeRange(0, 4));
    EXPECT_EQ(comparison.markerB(0).unifiedLineNumberRange(), VLMakeRange(1, 1));
    EXPECT_EQ(comparison.editPairs[0]->editB()->unifiedCharacterRange(), VLMakeRange(0, 4));
    // The second edit's B text starts after the written equality (5 units) and A's "x\n" (2
    // units).
    EXPECT_EQ(comparison.editPairs[1]->editB()->unifiedCharacterRange(), VLMakeRange(7, 2));
}

TEST(VLTextDiffUnifiedRepresentationGenerator, WordEditsGetUnifiedRangesAndWholeLineRanges)
{
    Comparison comparison = comparisonOf({{Equal, "keep\n", "keep\n"}, {Change, "hello world\n", "hello there\n"}});
    // Four edits now stand against two marker pairs: the last three fall within the changed line,
    // so one marker pair has to place several edits.
    comparison.editPairs = {
        VLTextEditPair::makeWithStringA("keep\n", "keep\n", {0, 5}, {0, 5}, VLTextEditTypeEqual),
        VLTextEditPair::makeWithStringA("hello ", "hello ", {5, 6}, {5, 6}, VLTextEditTypeEqual),
        VLTextEditPair::makeWithStringA("world", "there", {11, 5}, {11, 5}, VLTextEditTypeChange),
        VLTextEditPair::makeWithStringA("\n", "\n", {16, 1}, {16, 1}, VLTextEditTypeEqual),
    };
    const auto result = run(comparison);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->unifiedTextPlan().write(), "keep\nhello world\nhello there\n");
    const auto &change = comparison.editPairs[2];
    EXPECT_EQ(change->editA()->unifiedCharacterRange(), VLMakeRange(11, 5));
    // An edit keeps its offset within its marker. B's marker starts at 5 in its own text and at 17
    // in the unified text, so "there" at 11 moves to 17 + (11 - 5) = 23.
    EXPECT_EQ(change->editB()->unifiedCharacterRange(), VLMakeRange(23, 5));
    // Line ranges are widened to the whole line, terminator included: "hello world\n" is 12 units
    // from 5.
    EXPECT_EQ(change->editA()->lineRange(), VLMakeRange(5, 12));
    EXPECT_EQ(change->editB()->lineRange(), VLMakeRange(5, 12));
    EXPECT_EQ(change->editA()->unifiedLineRange(), VLMakeRange(5, 12));
    EXPECT_EQ(change->editB()->unifiedLineRange(), VLMakeRange(17, 12));
    EXPECT_EQ(comparison.editPairs[0]->editB()->unifiedLineRange(), VLMakeRange(0, 5));
}

TEST(VLTextDiffUnifiedRepresentationGenerator, UnifiedLineRangesComeWithTheWrittenTextFromTheRangesAsPlanned)
{
    Comparison comparison = comparisonOf({{Equal, "keep\n", "keep\n"}, {Change, "hello world\n", "hello there\n"}});
    comparison.editPairs = {
        VLTextEditPair::makeWithStringA("keep\n", "keep\n", {0, 5}, {0, 5}, VLTextEditTypeEqual),
        VLTextEditPair::makeWithStringA("world", "there", {11, 5}, {11, 5}, VLTextEditTypeChange),
    };
    std::optional<VLTextDiffUnifiedRepresentationResult> result = run(comparison);
    ASSERT_TRUE(result);
    const auto &change = comparison.editPairs[1];
    // The run places the characters, but the unified lines are not known until write() has
    // produced the text.
    EXPECT_EQ(change->editB()->unifiedLineRange(), VLNotFoundRange);
    // A reader shows the texts padded before the unified text is written;
    // the plan must not take the padded ranges for its own.
    for (const auto &pair : comparison.editPairs)
        pair->setReturnsMutatedRanges(true);
    // The plan outlives the result it came in and the caller's lists.
    const VLUnifiedTextPlan plan = result->unifiedTextPlan();
    result.reset();
    // Drops the list's own hold on the first pair, whose entry is null from here on. The plan must
    // still have what it needs to write that part.
    comparison.editPairs.front().reset();
    // The length is known before any text is written: 5 + 12 + 12.
    EXPECT_EQ(plan.length(), 29);
    EXPECT_EQ(plan.write(), "keep\nhello world\nhello there\n");
    // Switched back so that the accessors return the plain ranges again; the first entry can no
    // longer be used.
    change->setReturnsMutatedRanges(false);
    EXPECT_EQ(change->editA()->unifiedLineRange(), VLMakeRange(5, 12));
    EXPECT_EQ(change->editB()->unifiedLineRange(), VLMakeRange(17, 12));
}

// An empty edit at 3 touches the end of the first marker and the start of the second, so both
// look-ups return it. Pairs are handled in order, and the later one overwrites what the earlier
// one set.
TEST(VLTextDiffUnifiedRepresentationGenerator, AZeroLengthEditBetweenTwoPairsTakesTheLaterPairsRange)
{
    Comparison comparison = comparisonOf({{Change, "abc", "xyz"}, {Equal, "de", "de"}});
    const auto zeroLength = VLTextEditPair::makeWithStringA("", "", {3, 0}, {3, 0}, VLTextEditTypeEqual);
    // Goes in between the two others so that the list stays in text order.
    comparison.editPairs.insert(1, zeroLength);
    using Generator = VLTextDiffUnifiedRepresentationGenerator;
    EXPECT_EQ(Generator::editPairsInArray(comparison.editPairs, *comparison.markerPairs[0]),
              (VLTextEditPairList{comparison.editPairs[0], zeroLength}));
    EXPECT_EQ(Generator::editPairsInArray(comparison.editPairs, *comparison.markerPairs[1]),
              (VLTextEditPairList{zeroLength, comparison.editPairs[2]}));

    const auto result = run(comparison);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->unifiedTextPlan().write(), "abcxyzde");
    // The first pair would have put it at 3.
    EXPECT_EQ(zeroLength->editA()->unifiedCharacterRange(), VLMakeRange(6, 0));
}

TEST(VLTextDiffUnifiedRepresentationGenerator, AnInsertionBeforeAChangeKeepsItsBRange)
{
    // The insertion's empty A edit starts the change too, so the change's
    // pairs take the insertion in; its B edit lies outside the change's B
    // marker and keeps the range that the insertion gave it.
    const Comparison comparison
        = comparisonOf({{Equal, "1\n", "1\n"}, {Change, "", "2a\n"}, {Change, "2\n", "2b\n"}, {Equal, "3\n", "3\n"}});
    const auto &insertion = comparison.editPairs[1];
    ASSERT_EQ(
        VLTextDiffUnifiedRepresentationGenerator::editPairsInArray(comparison.editPairs, *comparison.markerPairs[2]),
        (VLTextEditPairList{insertion, comparison.editPairs[2]}));
    const auto result = run(comparison);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->unifiedTextPlan().write(), "1\n2a\n2\n2b\n3\n");
    // The insertion covers {2,3} in B and the change's B marker begins at 5. Moving this edit
    // along with the change would push its range off the inserted "2a\n".
    EXPECT_EQ(insertion->editB()->unifiedCharacterRange(), VLMakeRange(2, 3));
    EXPECT_EQ(insertion->editB()->unifiedLineRange(), VLMakeRange(2, 3));
    // The empty A edit, in contrast, lies on the change's A marker and moves to where that text
    // begins, after "1\n" and "2a\n".
    EXPECT_EQ(insertion->editA()->unifiedCharacterRange(), VLMakeRange(5, 0));
}

TEST(VLTextDiffUnifiedRepresentationGenerator, EditPairsOfAnInsertionAreFoundOnSideB)
{
    Comparison comparison = comparisonOf({{Equal, "a\n", "a\n"}, {Change, "", "b\nc\n"}, {Equal, "d\n", "d\n"}});
    // Side A sees both insertions as empty edits at 2; only side B tells them apart.
    const auto first = VLTextEditPair::makeWithStringA("", "b\n", {2, 0}, {2, 2}, VLTextEditTypeInsert);
    const auto second = VLTextEditPair::makeWithStringA("", "c\n", {2, 0}, {4, 2}, VLTextEditTypeInsert);
    comparison.editPairs = {comparison.editPairs[0], first, second, comparison.editPairs[2]};
    using Generator = VLTextDiffUnifiedRepresentationGenerator;
    // With an empty A range the marker pair is matched by its B range {2,4}, which holds {2,2} and
    // {4,2} and leaves out the equalities on either side.
    EXPECT_EQ(Generator::editPairsInArray(comparison.editPairs, *comparison.markerPairs[1]),
              (VLTextEditPairList{first, second}));
    EXPECT_TRUE(Generator::editPairsInArray({}, *comparison.markerPairs[1]).isEmpty());

    const auto result = run(comparison);
    ASSERT_TRUE(result);
    // The edit lies 2 units into B's marker, which starts at 2 in the unified text.
    EXPECT_EQ(second->editB()->unifiedCharacterRange(), VLMakeRange(4, 2));
    // The empty A edits also start the following equality, which comes later
    // and so decides: after B's text, not where it begins.
    EXPECT_EQ(second->editA()->unifiedCharacterRange(), VLMakeRange(6, 0));
}

TEST(VLTextDiffUnifiedRepresentationGenerator, AnEditInNoMarkerPairKeepsNotFoundUnifiedRanges)
{
    Comparison comparison = comparisonOf({{Change, "ab\n", "cd\n"}});
    // Both texts end at 3, so no marker reaches this edit at 40.
    const auto stray = VLTextEditPair::makeWithStringA("zz", "zz", {40, 2}, {40, 2}, VLTextEditTypeEqual);
    comparison.editPairs.append(stray);
    const auto result = run(comparison);
    ASSERT_TRUE(result);
    // The text has to be written first: before that the unified line range would be not found for
    // every edit, and the checks below would prove nothing about this one.
    result->unifiedTextPlan().write();
    EXPECT_EQ(stray->editA()->unifiedCharacterRange(), VLNotFoundRange);
    EXPECT_EQ(stray->editA()->unifiedLineRange(), VLNotFoundRange);
    EXPECT_EQ(stray->editA()->lineRange(), VLNotFoundRange);
}

// Joining the pieces that one side's markers name must give back that side's text, which holds
// only if the markers leave no gap, overlap nowhere and come in order.
TEST(VLTextDiffUnifiedRepresentationGenerator, UnifiedRangesAndLinesRebuildBothTexts)
{
    const struct
    {
        // The equalities here have identical texts, because the unified text holds only A's
        // version. No row leaves both last lines open: the break added there would be part of A's
        // unified line and so would not match A's own text.
        const char *name;
        Comparison comparison;
    } rows[] = {
        {"change in the middle",
         comparisonOf({{Equal, "a\nb\n", "a\nb\n"}, {Change, "c\n", "C\nCC\n"}, {Equal, "d\n", "d\n"}})},
        {"insertion at the start", comparisonOf({{Change, "", "new\n"}, {Equal, "a\n", "a\n"}})},
        {"insertion before a change",
         comparisonOf({{Equal, "a\n", "a\n"}, {Change, "", "new\n"}, {Change, "b\n", "B\n"}, {Equal, "c\n", "c\n"}})},
        {"deletion at the end, unterminated", comparisonOf({{Equal, "a\n", "a\n"}, {Change, "gone", ""}})},
        {"changed unterminated last line", comparisonOf({{Equal, "a\n", "a\n"}, {Change, "x", "y\n"}})},
        {"carriage returns and line feeds", comparisonOf({{Equal, "a\r\n", "a\r\n"}, {Change, "b\r\n", "c\r\nd\r\n"}})},
        {"empty A", comparisonOf({{Change, "", "only b\n"}})},
        {"empty B", comparisonOf({{Change, "only a\n", ""}})},
        {"both empty", comparisonOf({})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Comparison &comparison = row.comparison;
        const auto result = run(comparison);
        ASSERT_TRUE(result);
        const QString &unified = result->unifiedTextPlan().write();
        // Three ways to rebuild each side: from the unified text by character ranges, from the
        // unified text by line numbers, and from the side's own text by its own line numbers.
        QString byRangeA, byRangeB, byLinesA, byLinesB, ownLinesA, ownLinesB;
        for (qsizetype index = 0; index < comparison.markerPairs.size(); ++index) {
            byRangeA += textOf(unified, comparison.markerA(index).unifiedRange());
            byRangeB += textOf(unified, comparison.markerB(index).unifiedRange());
            byLinesA += linesOf(unified, comparison.markerA(index).unifiedLineNumberRange());
            byLinesB += linesOf(unified, comparison.markerB(index).unifiedLineNumberRange());
            ownLinesA += linesOf(comparison.stringA, comparison.markerA(index).lineNumberRange());
            ownLinesB += linesOf(comparison.stringB, comparison.markerB(index).lineNumberRange());
        }
        EXPECT_EQ(byRangeA, comparison.stringA);
        EXPECT_EQ(byRangeB, comparison.stringB);
        EXPECT_EQ(byLinesA, comparison.stringA);
        EXPECT_EQ(byLinesB, comparison.stringB);
        EXPECT_EQ(ownLinesA, comparison.stringA);
        EXPECT_EQ(ownLinesB, comparison.stringB);
        for (const auto &pair : comparison.editPairs) {
            // The same has to hold for each single edit, so a wrong offset within a marker shows
            // even where the joined texts agree.
            EXPECT_EQ(textOf(unified, pair->editA()->unifiedCharacterRange()), pair->editA()->string());
            EXPECT_EQ(textOf(unified, pair->editB()->unifiedCharacterRange()), pair->editB()->string());
        }
    }
}

TEST(VLTextDiffUnifiedRepresentationGenerator, ACancelledRunGivesNothing)
{
    // Three marker pairs: polls 1-3 before each pair, 4 after the last, 5
    // before the line-range jobs, then one before each edit in each of the
    // two jobs (6-11), and 12 after them.
    const struct
    {
        const char *name;
        int cancelAtPoll;
    } rows[] = {
        {"before it starts", 1},           {"before the second pair", 2},     {"after the last pair", 4},
        {"before the line-range jobs", 5}, {"during the line-range jobs", 6}, {"after the line-range jobs", 12},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, since a run leaves its ranges in the markers even if it is
        // cancelled later.
        const Comparison comparison
            = comparisonOf({{Equal, "a\n", "a\n"}, {Change, "b\n", "c\n"}, {Equal, "d\n", "d\n"}});
        PollCountingTask task(row.cancelAtPoll);
        EXPECT_FALSE(run(comparison, &task));
        // Cancelled at the first poll, the run has not touched a marker yet. Later cancellations
        // can leave some of them filled, so no state is checked for those.
        if (row.cancelAtPoll == 1) {
            EXPECT_EQ(comparison.markerA(0).unifiedRange(), VLNotFoundRange);
            EXPECT_EQ(comparison.markerA(0).lineNumberRange(), VLNotFoundRange);
        }
    }
    const Comparison comparison = comparisonOf({{Change, "b\n", "c\n"}});
    // A limit that is out of reach shows that a polled task does not by itself suppress the
    // result.
    PollCountingTask never(INT_MAX);
    EXPECT_TRUE(run(comparison, &never));
}

// The finder keeps the last line found at each end of a range: in text order,
// backwards and jumping about, over every terminator and the text's end, it
// gives what a fresh look-up gives.
TEST(LineRangeFinder, GivesWhatAFreshLookUpGives)
{
    // The second text mixes the terminators, among them \r\n, which counts as one, and an empty
    // line. Since each location serves as a start and as an end, some ranges also begin or stop
    // between \r and \n.
    const QString texts[] = {
        QStringLiteral("one line without a terminator"),
        QStringLiteral("a\r\nbb\rccc\n\ndddd\u2028e\u0085f\u2029"),
        QStringLiteral("\n\n\r\n"),
        QString(),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const VLInteger length = text.size();
        // A text of n units gives (n + 1)(n + 2) / 2 ranges, empty ones included: 15 for the four
        // units of "\n\n\r\n", and one for the empty text.
        std::vector<VLRange> ranges;
        for (VLInteger location = 0; location <= length; ++location)
            for (VLInteger end = location; end <= length; ++end)
                ranges.push_back({location, end - location});
        // Two ranges that do not lie in the text: not found, and one that reaches a unit past the
        // end. They stand among the others, so the finder's kept lines must survive them.
        ranges.push_back(VLNotFoundRange);
        ranges.push_back({length, 1});
        // One finder serves the whole pass, so each answer may build on lines kept from earlier
        // ones. Even here the end jumps back each time the start moves on.
        VLLineRangeFinder forward(text);
        for (const VLRange range : ranges)
            ASSERT_EQ(forward.rangeHolding(range), VLLineRangeHolding(text, range))
                << range.location << "+" << range.length;
        VLLineRangeFinder backward(text);
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
            ASSERT_EQ(backward.rangeHolding(*it), VLLineRangeHolding(text, *it)) << it->location << "+" << it->length;
        VLLineRangeFinder jumping(text);
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            // Steps of 7 visit each range once, as long as the number of ranges is not a multiple
            // of 7. The counts here are 467, 233, 17 and 3; with 17 the order starts 0, 7, 14, 4,
            // 11, 1. A text added with a count divisible by 7 would have only a seventh of its
            // ranges visited.
            const VLRange range = ranges[i * 7 % ranges.size()];
            ASSERT_EQ(jumping.rangeHolding(range), VLLineRangeHolding(text, range))
                << range.location << "+" << range.length;
        }
    }
}
