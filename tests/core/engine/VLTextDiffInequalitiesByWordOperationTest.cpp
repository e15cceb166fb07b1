/*
 * Checks how a changed block of two texts is refined into word diffs and layout marker pairs.
 * Ranges and flags are rendered to short strings, so an expected result reads as one line. Some
 * tests run the whole operation through main() and then read its optional results; others call the
 * stages beneath it directly: grouping equalities by line, picking the best one, looking up its
 * line and assembling the matched lines. A randomised test holds two ways of getting the words of
 * matched lines against each other. The last tests cover cancelling, deadlines and the size bound,
 * where a result is either withheld or published unrefined.
 */
#include "VLTextDiffInequalitiesByWordOperation.h"
#include "VLTextDiffInequalitiesByWordOperationAdjusted.h"

#include "TSTestDiffs.h"
#include "TextDiffTestSupport.h"
#include "VLComparisonIndex.h"
#include "VLDiffTokenizer.h"
#include "VLStringLineRanges.h"
#include "VLTextDiffCleaner.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <string>

using namespace text_diff_test;
using Operation = VLTextDiffInequalitiesByWordOperation;
using AdjustedOperation = VLTextDiffInequalitiesByWordOperationAdjusted;

namespace {

// The line pass's view of a block that covers both whole texts.
VLTextDiffList wholeTextInequalities(const QString &a, const QString &b)
{
    // The insertion comes first, at the start of A, so the deletion has to sit behind the inserted
    // text, at B position b.size(). For "a\n" and "b\n" this gives + 0,0 0,2 and - 0,2 2,0.
    return {diff(I, {0, 0}, {0, b.size()}), diff(D, {0, a.size()}, {b.size(), 0})};
}

// Both ranges start at 0 and span the full strings, so locations in the results can be read as
// plain offsets into a and b. Without a parent the operation has no outside task to cancel it.
std::unique_ptr<Operation> wholeTextOperation(const QString &a, const QString &b, TSCancelableTask *parent = nullptr)
{
    return Operation::operationWithInequalities(wholeTextInequalities(a, b), a, {0, a.size()}, b, {0, b.size()},
                                                parent);
}

// "= 0,4 0,4 | -* 4,3 4,0": type, change flag, A range, B range.
std::string render(const VLTextDiffList &diffs)
{
    std::string text;
    for (const VLTextDiff &d : diffs) {
        if (!text.empty())
            text += " | ";
        text += d.type() == E ? "=" : d.type() == I ? "+" : "-";
        if (d.isChange())
            text += "*";
        text += " " + std::to_string(d.rangeA().location) + "," + std::to_string(d.rangeA().length) + " "
            + std::to_string(d.rangeB().location) + "," + std::to_string(d.rangeB().length);
    }
    return text;
}

// "!! 0,4 0,9 w": type, ranges and the word-diff-region mark of every pair.
std::string render(const TSTextLayoutMarkerPairList &pairs)
{
    std::string text;
    for (const auto &pair : pairs) {
        if (!text.empty())
            text += " | ";
        const VLRange a = pair->rawMarkerA().range();
        const VLRange b = pair->rawMarkerB().range();
        text += pair->type() == TSTextLayoutMarkerTypeChange ? "!!" : "==";
        text += " " + std::to_string(a.location) + "," + std::to_string(a.length) + " " + std::to_string(b.location)
            + "," + std::to_string(b.length);
        // The mark is printed when both sides carry it. A pair marked on one side alone renders
        // like an unmarked one, so these strings can't tell the two apart.
        if (pair->rawMarkerA().isInWordDiffRegion() && pair->rawMarkerB().isInWordDiffRegion())
            text += " w";
    }
    return text;
}

} // namespace

TEST(VLTextDiffInequalitiesByWordOperation, EqualLineCountsKeepTheBlockWholeWithItsWordDiffs)
{
    const QString a = "one two three\nfour five\n";
    const QString b = "one 2 three\nfour six\n";
    auto operation = wholeTextOperation(a, b);
    operation->main();
    // Both results are optional and are dereferenced below, hence an ASSERT, which leaves the
    // test, rather than an EXPECT, which would carry on into an empty value.
    ASSERT_TRUE(operation->diffResult() && operation->layoutMarkersResult());
    // Two lines stand against two lines, so one pair spans the block: A has 14 + 10 = 24 units, B
    // has 12 + 9 = 21.
    EXPECT_EQ(render(*operation->layoutMarkersResult()), "!! 0,24 0,21 w");
    // The word diff, gap-filled: "one " equal, "two"/"2" changed, " three\nfour " equal, "five"/"six" changed,
    // "\n" equal. Every change is flagged.
    EXPECT_EQ(render(*operation->diffResult()),
              "= 0,4 0,4 | +* 4,0 4,1 | -* 4,3 5,0 | = 7,12 5,12 | +* 19,0 17,3 | -* 19,4 20,0 | = 23,1 20,1");
}

TEST(VLTextDiffInequalitiesByWordOperation, GapEqualitiesMayHaveDifferentLengthsOnTheTwoSides)
{
    // Ignoring whitespace, the indentation of A is no token at all: the gap before the first word is an
    // equality of two units in A and none in B.
    const QString a = "  foo bar\n";
    const QString b = "foo baz\n";
    auto operation = wholeTextOperation(a, b);
    // Has to be set before main(), which reads the setting while it builds the diff.
    operation->setWhitespaceHandling(2);
    operation->main();
    ASSERT_TRUE(operation->diffResult());
    const VLTextDiffList &diffs = *operation->diffResult();
    ASSERT_FALSE(diffs.isEmpty());
    // The first entry alone is checked by value. The loop below then proves the rest by its
    // coverage and not by exact ranges.
    EXPECT_EQ(render(diffs.mid(0, 1)), "= 0,2 0,0");
    // Both sides are covered without gaps.
    VLInteger positionA = 0, positionB = 0;
    // Each diff must start on both sides exactly where the one before ended. The final positions
    // must equal the text sizes, 10 for A and 8 for B, or a tail would be lost.
    for (const VLTextDiff &d : diffs) {
        EXPECT_EQ(d.rangeA().location, positionA);
        EXPECT_EQ(d.rangeB().location, positionB);
        positionA = d.rangeA().end();
        positionB = d.rangeB().end();
    }
    EXPECT_EQ(positionA, a.size());
    EXPECT_EQ(positionB, b.size());
}

TEST(VLTextDiffInequalitiesByWordOperation, OneLineAgainstThreeMatchesTheLineHoldingItsLongestEqualRun)
{
    const QString a = "alpha beta gamma\n";
    const QString b = "new line\nalpha beta delta\nmore\n";
    auto operation = wholeTextOperation(a, b);
    operation->main();
    ASSERT_TRUE(operation->diffResult() && operation->layoutMarkersResult());
    // B line 0 is inserted at the start of the block in A, B line 2 at the end of the matched A line; the
    // matched pair is diffed word by word again.
    EXPECT_EQ(render(*operation->diffResult()),
              "+ 0,0 0,9 | = 0,11 9,11 | +* 11,0 20,5 | -* 11,5 25,0 | = 16,1 25,1 | + 17,0 26,5");
    // The whole-line insertions have an empty A range, placed before the matched line at 0 and
    // after it at 17. The three pairs touch but stay separate, since one-sided pairs aren't merged
    // with a matched one.
    EXPECT_EQ(render(*operation->layoutMarkersResult()), "!! 0,0 0,9 w | !! 0,17 9,17 w | !! 17,0 26,5 w");
}

// One line stands against two and they share no word, so the line matching yields nothing. The
// block then stays one marker pair, and its diffs lack the "*" that changes inside a matched pair
// carry.
TEST(VLTextDiffInequalitiesByWordOperation, NoPartnerLeavesTheGapFilledWordDiffUnflagged)
{
    const QString a = "abc";
    const QString b = "xyz\nuvw";
    auto operation = wholeTextOperation(a, b);
    operation->main();
    ASSERT_TRUE(operation->diffResult() && operation->layoutMarkersResult());
    EXPECT_EQ(render(*operation->diffResult()), "+ 0,0 0,7 | - 0,3 7,0");
    EXPECT_EQ(render(*operation->layoutMarkersResult()), "!! 0,3 0,7 w");
}

namespace {

// One row of the table below: the inputs of the line matching and both expected outputs in
// rendered form. Giving the word diff by hand keeps the matching independent of what the tokenizer
// would find.
struct MatchCase
{
    const char *name;
    QString stringA;
    QString stringB;
    // The gap-filled word diff of the whole block, made by hand.
    VLTextDiffList wordDiffs;
    // Expected diffs as returned by the matching, rendered.
    std::string diffs;
    // Expected marker pairs after consecutive changes have been merged, not as the matching first
    // appends them.
    std::string pairs;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MatchCase. Failures then name the case instead of dumping the bytes of the struct.
void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class VLTextDiffInequalitiesByWordOperationMatching : public testing::TestWithParam<MatchCase>
{
};

} // namespace

TEST_P(VLTextDiffInequalitiesByWordOperationMatching, AssemblesInsertionsDeletionsAndMatchedPairs)
{
    const MatchCase &c = GetParam();
    const VLRange rangeA{0, c.stringA.size()};
    const VLRange rangeB{0, c.stringB.size()};
    auto operation = wholeTextOperation(c.stringA, c.stringB);
    const std::vector<VLRange> linesA = lineRangesInRange(c.stringA, rangeA);
    const std::vector<VLRange> linesB = lineRangesInRange(c.stringB, rangeB);
    // The side with fewer lines is the source, whose lines look for partners on the other side. A
    // tie would pick B, but no row of the table has equal line counts.
    const QString &source = linesA.size() < linesB.size() ? VLComparisonIndexAKey : VLComparisonIndexBKey;
    TSTextLayoutMarkerPairList pairs;
    // The result comes back in two parts: the diffs as return value and the marker pairs through
    // the pointer. The operation's own inequalities aren't passed in; the word diffs of the row
    // take their place.
    const VLTextDiffList diffs = operation->matchLinesStringA(c.stringA, rangeA, linesA, c.stringB, rangeB, linesB,
                                                              c.wordDiffs, source, &pairs);
    EXPECT_EQ(render(diffs), c.diffs);
    // As the block pass does next: adjoining matched pairs become one (which no longer carries the word-diff
    // region mark), one-sided pairs stay apart.
    EXPECT_EQ(render(VLTextDiffCleaner::mergeConsecutiveChanges(pairs)), c.pairs);

    // The same with the matched lines' words taken from the block's tokens.
    const VLTokenHashResult blockTokens
        = VLDiffTokenizer().createWordHashForStringA(c.stringA, rangeA, c.stringB, rangeB);
    // A fresh list, so that pairs from the first run can't mix with those of the second.
    TSTextLayoutMarkerPairList pairsFromBlockTokens;
    EXPECT_EQ(render(operation->matchLinesStringA(c.stringA, rangeA, linesA, c.stringB, rangeB, linesB, c.wordDiffs,
                                                  source, &pairsFromBlockTokens, &blockTokens)),
              c.diffs);
    EXPECT_EQ(render(VLTextDiffCleaner::mergeConsecutiveChanges(pairsFromBlockTokens)), c.pairs);
}

// Ranges are location,length and lines include their break. In TwoSourceLinesWantingOneTargetLine
// the B lines are [0,3), [3,9) and [9,12). A0's run lands at B 3 and A1's at B 6, both in B1. A0
// wins by coming first, although its run is shorter, 2 against 3. A0 and B1 are then diffed
// afresh, giving " bb" as one insertion of 3 at B 5, and A1 is deleted at B 12. The lambda turns
// the name into part of the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, VLTextDiffInequalitiesByWordOperationMatching,
                         testing::Values(
                             // A lines "aa\n", "bb\n"; B lines "xx\n", "aa\n", "bb\n". A0 and A1 find B1 and B2.
                             MatchCase{"ConsecutiveMatchesShareOnePair",
                                       "aa\nbb\n",
                                       "xx\naa\nbb\n",
                                       {diff(I, {0, 0}, {0, 3}), diff(E, {0, 6}, {3, 6})},
                                       "+ 0,0 0,3 | = 0,3 3,3 | = 3,3 6,3",
                                       "!! 0,0 0,3 w | !! 0,6 3,6"},
                             // A0 finds B0 and A1 finds B2: the unmatched B1 keeps the three pairs apart.
                             MatchCase{"AnUnmatchedLineBetweenKeepsPairsApart",
                                       "aa\nbb\n",
                                       "aa\nxx\nbb\n",
                                       {diff(E, {0, 3}, {0, 3}), diff(I, {3, 0}, {3, 3}), diff(E, {3, 3}, {6, 3})},
                                       "= 0,3 0,3 | + 3,0 3,3 | = 3,3 6,3",
                                       "!! 0,3 0,3 w | !! 3,0 3,3 w | !! 3,3 6,3 w"},
                             // The best runs of both A lines lie in B1: A0 takes it, A1 stays unmatched and is deleted
                             // after the last B line.
                             MatchCase{"TwoSourceLinesWantingOneTargetLine",
                                       "aa\nbb\n",
                                       "xx\naa bb\nyy\n",
                                       {diff(I, {0, 0}, {0, 3}), diff(E, {0, 2}, {3, 2}), diff(D, {2, 1}, {5, 0}),
                                        diff(I, {3, 0}, {5, 1}), diff(E, {3, 3}, {6, 3}), diff(I, {6, 0}, {9, 3})},
                                       "+ 0,0 0,3 | = 0,2 3,2 | +* 2,0 5,3 | = 2,1 8,1 | + 3,0 9,3 | - 3,3 12,0",
                                       "!! 0,0 0,3 w | !! 0,3 3,6 w | !! 3,0 9,3 w | !! 3,3 12,0 w"},
                             // Source B (fewer lines): B0 finds A1, so A0 is deleted before the matched pair.
                             MatchCase{"SourceBDeletesTheALinesBefore",
                                       "xx\naa\n",
                                       "aa\n",
                                       {diff(D, {0, 3}, {0, 0}), diff(E, {3, 3}, {0, 3})},
                                       "- 0,3 0,0 | = 3,3 0,3",
                                       "!! 0,3 0,0 w | !! 3,3 0,3 w"},
                             // A source line whose equalities are all empty stays unmatched; so does every line then.
                             MatchCase{"OnlyEmptyEqualitiesFindNoPartner",
                                       "aa\n",
                                       "xx\nyy\n",
                                       {diff(E, {0, 0}, {0, 0}), diff(I, {0, 0}, {0, 6}), diff(D, {0, 3}, {6, 0})},
                                       "",
                                       ""}),
                         [](const testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

namespace {

// Lines of words, numbers and punctuation, some shared, some edited, some
// beyond ASCII; CR LF or LF; the last one now and then without a break.
QString randomBlockText(QRandomGenerator &random, int lineCount)
{
    // Blanks and tabs are entries of their own, so words may run together or be parted by several
    // blanks. That gives the tokenizer uneven boundaries to deal with.
    static const char16_t *const words[] = {u"alpha", u"beta",  u"x.y",           u"1.5", u"(",  u")", u";", u" ",
                                            u"  ",    u"don't", u"\u00E9t\u00E9", u"_id", u"42", u"=", u"\t"};
    QString text;
    for (int line = 0; line < lineCount; ++line) {
        // The upper bound is exclusive: a line gets 0 to 6 words, and with 0 it is just its break.
        for (int word = random.bounded(0, 7); word > 0; --word)
            text += QString::fromUtf16(words[random.bounded(static_cast<int>(std::size(words)))]);
        // Every line but the last gets a break; the last goes without in about one of three texts.
        // If it also has no words it adds nothing, so lineCount is an upper limit and the text may
        // even be empty.
        if (line + 1 < lineCount || random.bounded(3) != 0)
            text += random.bounded(4) == 0 ? u"\r\n" : u"\n";
    }
    return text;
}

// The word diff of the block with the matches in between filled in as
// equalities, as the block pass hands it to the line matching.
VLTextDiffList filledWordDiffs(const Operation &operation, const QString &a, const QString &b)
{
    VLTextDiffList filled;
    VLInteger positionA = 0, positionB = 0;
    for (const VLTextDiff &d : operation.diffByWordStringA(a, {0, a.size()}, b, {0, b.size()})) {
        // A gap on one side is enough, because with ignored whitespace an equality may be empty on
        // the other. If the first diff starts at A 4 and B 4, the equality {0,4} {0,4} goes in
        // before it.
        if (positionA < d.rangeA().location || positionB < d.rangeB().location)
            filled.append(
                diff(E, {positionA, d.rangeA().location - positionA}, {positionB, d.rangeB().location - positionB}));
        filled.append(d);
        positionA = d.rangeA().end();
        positionB = d.rangeB().end();
    }
    // Fills the tail after the last diff. With no diffs at all the positions are still 0, and two
    // non-empty texts become a single equality.
    if (positionA < a.size() || positionB < b.size())
        filled.append(diff(E, {positionA, a.size() - positionA}, {positionB, b.size() - positionB}));
    return filled;
}

} // namespace

TEST(VLTextDiffInequalitiesByWordOperation, MatchedLinesTakenFromTheBlocksTokensDiffAsWhenBrokenAgain)
{
    // The fixed seed makes the same 400 rounds come up in every run, so a failure can be repeated.
    QRandomGenerator random(29);
    for (int round = 0; round < 400; ++round) {
        const QString a = randomBlockText(random, random.bounded(1, 6));
        // Not const, since the first line of A may be put in front of or behind it below. When A
        // has no break, indexOf gives -1 and left(0) inserts nothing. Behind a B without a final
        // break, the line joins B's last one.
        QString b = randomBlockText(random, random.bounded(1, 8));
        // Most blocks share some lines.
        if (random.bounded(3) != 0)
            b.insert(random.bounded(2) == 0 ? 0 : b.size(), a.left(a.indexOf(u'\n') + 1));
        const VLRange rangeA{0, a.size()};
        const VLRange rangeB{0, b.size()};
        const std::vector<VLRange> linesA = lineRangesInRange(a, rangeA);
        const std::vector<VLRange> linesB = lineRangesInRange(b, rangeB);
        // Blocks with equal line counts are kept whole and don't reach the line matching, and
        // neither side would have fewer lines to serve as source.
        if (linesA.size() == linesB.size())
            continue;
        SCOPED_TRACE(testing::Message() << "A \"" << a.toStdString() << "\" B \"" << b.toStdString() << "\"");
        auto operation = wholeTextOperation(a, b);
        const VLTextDiffList wordDiffs = filledWordDiffs(*operation, a, b);
        const QString &source = linesA.size() < linesB.size() ? VLComparisonIndexAKey : VLComparisonIndexBKey;
        const VLTokenHashResult blockTokens = VLDiffTokenizer().createWordHashForStringA(a, rangeA, b, rangeB);
        TSTextLayoutMarkerPairList pairs, pairsFromBlockTokens;
        const VLTextDiffList diffs
            = operation->matchLinesStringA(a, rangeA, linesA, b, rangeB, linesB, wordDiffs, source, &pairs);
        const VLTextDiffList diffsFromBlockTokens = operation->matchLinesStringA(
            a, rangeA, linesA, b, rangeB, linesB, wordDiffs, source, &pairsFromBlockTokens, &blockTokens);
        // The rendered form is compared first because its failure message is readable. The
        // comparison of the lists themselves then catches differences that the rendering leaves
        // out.
        ASSERT_EQ(render(diffsFromBlockTokens), render(diffs));
        ASSERT_EQ(diffsFromBlockTokens, diffs);
        ASSERT_EQ(render(pairsFromBlockTokens), render(pairs));
    }
}

TEST(VLTextDiffInequalitiesByWordOperation, GroupingCutsEqualitiesToTheLinesOfEitherSide)
{
    // A lines [0,4) [4,8) [8,12); B lines [20,26) [26,32).
    const std::vector<VLRange> linesA{{0, 4}, {4, 4}, {8, 4}};
    const std::vector<VLRange> linesB{{20, 6}, {26, 6}};
    // The long equality covers A [2,10) and B [22,30), so it crosses line ends on both sides. The
    // deletion is there to show that entries other than equalities are dropped.
    const VLTextDiffList diffs{diff(E, {2, 8}, {22, 8}), diff(D, {10, 0}, {30, 0}), diff(E, {10, 0}, {30, 0}),
                               diff(E, {10, 2}, {30, 2})};

    // Cutting at A 4 and 8 splits the equality into lengths 2, 4 and 2. The B range is cut by the
    // same offsets, so B stays 20 ahead of A in every piece.
    const std::vector<VLTextDiffList> byA = Operation::groupEqualDiffsByLine(diffs, linesA, VLComparisonIndexAKey);
    ASSERT_EQ(byA.size(), 3u);
    EXPECT_EQ(render(byA[0]), "= 2,2 22,2");
    EXPECT_EQ(render(byA[1]), "= 4,4 24,4");
    // The empty equality at 10 lies inside line 2 and is taken unchanged.
    EXPECT_EQ(render(byA[2]), "= 8,2 28,2 | = 10,0 30,0 | = 10,2 30,2");

    // Now the B lines cut: B 26 is 4 units into the equality, so the pieces are 4 and 4, and the A
    // side splits at 6, in the middle of an A line.
    const std::vector<VLTextDiffList> byB = Operation::groupEqualDiffsByLine(diffs, linesB, VLComparisonIndexBKey);
    ASSERT_EQ(byB.size(), 2u);
    EXPECT_EQ(render(byB[0]), "= 2,4 22,4");
    EXPECT_EQ(render(byB[1]), "= 6,4 26,4 | = 10,0 30,0 | = 10,2 30,2");
}

TEST(VLTextDiffInequalitiesByWordOperation, AnEmptyEqualityAtALineEndBelongsToTheNextLine)
{
    // Line ranges are half-open: offset 4 is the end of [0,4) and the start of [4,8). An empty
    // range there has no length to decide by, so its location does.
    const std::vector<VLRange> lines{{0, 4}, {4, 4}};
    const std::vector<VLTextDiffList> groups
        = Operation::groupEqualDiffsByLine({diff(E, {4, 0}, {9, 0})}, lines, VLComparisonIndexAKey);
    EXPECT_TRUE(groups[0].isEmpty());
    EXPECT_EQ(render(groups[1]), "= 4,0 9,0");
}

TEST(VLTextDiffInequalitiesByWordOperation, BestEqualityIsTheFirstLongestAndNeverEmpty)
{
    EXPECT_FALSE(Operation::bestEqualityInDiffs({}));
    EXPECT_FALSE(Operation::bestEqualityInDiffs({diff(E, {3, 0}, {5, 0})}));
    // The lengths are 2, 3 and 3. The tie goes to the earlier entry, at A 4, even though the later
    // one starts sooner in B.
    const std::optional<VLTextDiff> best
        = Operation::bestEqualityInDiffs({diff(E, {0, 2}, {0, 2}), diff(E, {4, 3}, {6, 3}), diff(E, {9, 3}, {1, 3})});
    ASSERT_TRUE(best);
    EXPECT_EQ(best->rangeA().location, 4);
}

TEST(VLTextDiffInequalitiesByWordOperation, LineLookUpStaysInsideTheWindow)
{
    // The last argument is a window of first index and count. The index returned counts from the
    // start of the whole list: with window {1,2}, offset 6 gives 2, not 1.
    const std::vector<VLRange> lines{{0, 3}, {3, 3}, {6, 3}};
    EXPECT_EQ(Operation::indexOfLineRangeForRange({4, 0}, lines, {0, 3}), 1);
    EXPECT_EQ(Operation::indexOfLineRangeForRange({6, 2}, lines, {1, 2}), 2);
    EXPECT_EQ(Operation::indexOfLineRangeForRange({1, 0}, lines, {1, 2}), VLNotFound);
    // Offset 9 is the end of the last line. No line starts there to take the empty range, unlike
    // at an inner line end.
    EXPECT_EQ(Operation::indexOfLineRangeForRange({9, 0}, lines, {0, 3}), VLNotFound);
    // An empty window finds nothing, even for an offset that does lie in a line.
    EXPECT_EQ(Operation::indexOfLineRangeForRange({7, 0}, lines, {3, 0}), VLNotFound);
}

TEST(VLTextDiffInequalitiesByWordOperation, ACancelledParentLeavesTheOperationWithoutResults)
{
    // The cancel shows up at different polls, so it can strike at different stages of main().
    // Wherever it does, neither of the two results may be left behind half done.
    for (const int poll : {1, 2, 3, 5}) {
        SCOPED_TRACE(poll);
        // Declared before the operation, and so destroyed after it, because the operation is given
        // just a pointer to its parent.
        DifferenceAlgorithmDouble parent(cancelledFromPoll(poll));
        auto operation = wholeTextOperation("one two\nthree\n", "one 2\nthree four\nfive\n", &parent);
        operation->main();
        EXPECT_FALSE(operation->diffResult());
        EXPECT_FALSE(operation->layoutMarkersResult());
    }
}

TEST(VLTextDiffInequalitiesByWordOperation, CancelForwardsToTheParentTask)
{
    DifferenceAlgorithmDouble parent;
    auto operation = wholeTextOperation("a\n", "b\n", &parent);
    EXPECT_FALSE(operation->isCancelled());
    // The operation passes the request on, and its own isCancelled() then reports true. A task
    // sharing this parent would therefore be stopped as well.
    operation->cancel();
    EXPECT_EQ(parent.cancelCalls(), 1);
    EXPECT_TRUE(operation->isCancelled());
    operation->main();
    EXPECT_FALSE(operation->diffResult());
}

TEST(VLTextDiffInequalitiesByWordOperationAdjusted, APassedDeadlineGivesTheCheapResult)
{
    const QString a = "one two\nthree\n";
    const QString b = "one 2\nthree four\nfive\n";
    auto operation = AdjustedOperation::operationWithInequalities(wholeTextInequalities(a, b), a, {0, a.size()}, b,
                                                                  {0, b.size()}, nullptr);
    // The deadline must be set before main(). One second in the past means it has run out at the
    // first check, with no waiting in the test.
    operation->setDeadline(AdjustedOperation::Clock::now() - std::chrono::seconds(1));
    EXPECT_TRUE(operation->isRunningTooLong());
    // True here with no parent at all: a passed deadline counts as cancelled. Unlike a cancelled
    // parent, though, it still leads to a published result.
    EXPECT_TRUE(operation->isCancelled());
    operation->main();
    ASSERT_TRUE(operation->diffResult() && operation->layoutMarkersResult());
    // The block stays one change: A's text deleted first, then B's inserted.
    EXPECT_EQ(render(*operation->diffResult()), "-* 0,14 0,0 | +* 14,0 0,22");
    // The pair has no "w", as the block wasn't diffed by words. Its ranges are the full 14 units
    // of A and 22 of B.
    EXPECT_EQ(render(*operation->layoutMarkersResult()), "!! 0,14 0,22");
}

TEST(VLTextDiffInequalitiesByWordOperationAdjusted, WithinItsDeadlineItRefinesLikeTheLegacyOperation)
{
    const QString a = "one two\nthree\n";
    const QString b = "one 2\nthree four\nfive\n";
    auto legacy = wholeTextOperation(a, b);
    legacy->main();
    // Runs once with no deadline and once with one an hour ahead. Neither may change the outcome,
    // so both are held against the same legacy result.
    for (const std::optional<AdjustedOperation::Clock::time_point> &deadline :
         {std::optional<AdjustedOperation::Clock::time_point>(),
          std::optional(AdjustedOperation::Clock::now() + std::chrono::hours(1))}) {
        auto adjusted = AdjustedOperation::operationWithInequalities(wholeTextInequalities(a, b), a, {0, a.size()}, b,
                                                                     {0, b.size()}, nullptr);
        adjusted->setDeadline(deadline);
        EXPECT_FALSE(adjusted->isRunningTooLong());
        adjusted->main();
        ASSERT_TRUE(adjusted->diffResult() && adjusted->layoutMarkersResult());
        EXPECT_EQ(*adjusted->diffResult(), *legacy->diffResult());
        EXPECT_EQ(render(*adjusted->layoutMarkersResult()), render(*legacy->layoutMarkersResult()));
    }
}

// Counterpart to the passed deadline: with none set, the cancel can come only from the parent, and
// then the cheap result must not be published either.
TEST(VLTextDiffInequalitiesByWordOperationAdjusted, ACancelledParentWithoutDeadlinePublishesNothing)
{
    DifferenceAlgorithmDouble parent;
    parent.cancelProcessingTask();
    const QString a = "x\n", b = "y\nz\n";
    auto operation = AdjustedOperation::operationWithInequalities(wholeTextInequalities(a, b), a, {0, a.size()}, b,
                                                                  {0, b.size()}, &parent);
    operation->main();
    EXPECT_FALSE(operation->diffResult());
}

TEST(VLTextDiffInequalitiesByWordOperation, ABlockOverTheBoundIsPublishedUnrefinedWithBoundedSearch)
{
    // Two lines of words that differ in their first word only, together one
    // character over the bound: refined, they would give that one word.
    const qsizetype half = qsizetype(Operation::MaximumRefinedBlockCharacters / 2);
    // Repeating "first " half / 6 + 1 times gives at least half characters, which truncate() cuts
    // to exactly half. Overwriting the last character with the break keeps that length.
    QString a = QStringLiteral("first ").repeated(half / 6 + 1);
    a.truncate(half);
    a.back() = u'\n';
    QString b = a;
    // Five characters give way to six, so B is one longer than A and the sum is 2 * half + 1. That
    // is the bound plus one as long as the bound is even, which the assertion below makes sure of.
    b.replace(0, 5, QStringLiteral("FIRST!"));
    ASSERT_EQ(VLInteger(a.size() + b.size()), Operation::MaximumRefinedBlockCharacters + 1);
    auto operation = wholeTextOperation(a, b);
    // The size bound is tested with this switch on, set before main() so that it takes effect for
    // the run.
    operation->setBoundedSearch(true);
    operation->main();
    ASSERT_TRUE(operation->diffResult() && operation->layoutMarkersResult());
    const std::string sizeA = std::to_string(a.size());
    const std::string sizeB = std::to_string(b.size());
    // Same shape as after a passed deadline: all of A deleted at B 0, then all of B inserted at
    // the end of A, both flagged as changes.
    EXPECT_EQ(render(*operation->diffResult()), "-* 0," + sizeA + " 0,0 | +* " + sizeA + ",0 0," + sizeB);
    EXPECT_EQ(render(*operation->layoutMarkersResult()), "!! 0," + sizeA + " 0," + sizeB);
}
