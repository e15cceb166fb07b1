/*
 * Checks what the text diff generators return for two strings and in which order they work. Cases
 * built on EveryGenerator run against a legacy and an adjusted generator, while the plain ones
 * after them pin down where the two differ, along with the statistic and the source string
 * helpers. A comparison answers trivial texts at once; otherwise it tokenizes, compares lines,
 * reports that interim result and then refines words. The tests observe this path through the
 * report block, the cancellation task and the time marks. Exact expectations compare compact
 * strings made by the two renderDiffs overloads.
 */
#include "VLTextDiffGenerator.h"
#include "VLTextDiffGeneratorAdjusted.h"

#include "TSTestDiffs.h"
#include "TextDiffTestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <thread>

using namespace text_diff_test;

namespace {

// Each TEST_P on this fixture runs once per GeneratorKind listed in the instantiation below, so
// its expectations have to hold for both kinds.
class EveryGenerator : public testing::TestWithParam<GeneratorKind>
{
protected:
    // Hands out a fresh generator on every call, so no settings or time marks carry over between
    // comparisons. The task is a plain pointer that stays with the caller, which is why the tests
    // declare it before the generator and let it outlive it.
    std::unique_ptr<VLTextDiffGenerator> make(TSCancelableTask *task = nullptr) const { return GetParam().make(task); }
};

// "+new -old =x": the type and text of every difference.
QString renderDiffs(const VLTextDiffList &diffs)
{
    // An asterisk after the sign marks a difference whose isChange() is true, which tells refined
    // words from whole lines: "+*new" against "+new one\n".
    QStringList parts;
    for (const VLTextDiff &d : diffs)
        parts.append((d.type() == E ? "=" : d.type() == I ? "+" : "-") + QString(d.isChange() ? "*" : "") + d.string());
    // The separator comes on top of the spaces in the texts themselves, so an equality over "the "
    // followed by an inserted "new" reads "=the  +*new" with two spaces.
    return parts.join(' ');
}

// "== 0,5 0,5 | !! 5,9 5,9 w": type, ranges and word-diff-region mark of every pair.
QString renderDiffs(const TSTextLayoutMarkerPairList &pairs)
{
    // An empty range still shows its position: "6,0 6,16" is a pure insertion of 16 characters at
    // offset 6 of A.
    QStringList parts;
    for (const auto &pair : pairs) {
        const VLRange a = pair->rawMarkerA().range();
        const VLRange b = pair->rawMarkerB().range();
        parts.append(QString("%1 %2,%3 %4,%5%6")
                         .arg(pair->type() == TSTextLayoutMarkerTypeChange ? "!!" : "==")
                         .arg(a.location)
                         .arg(a.length)
                         .arg(b.location)
                         .arg(b.length)
                         .arg(pair->isInWordDiffRegion() ? " w" : ""));
    }
    return parts.join(" | ");
}

} // namespace

TEST_P(EveryGenerator, AnswersEmptyAndIdenticalTextsTriviallyWithoutInterimReport)
{
    // The last pair is equal, not empty and has no final newline, so equality alone has to be
    // enough for the short path.
    const std::pair<QString, QString> cases[] = {{"", ""}, {"", "b\n"}, {"a\n", ""}, {"same\ntext", "same\ntext"}};
    for (const auto &[a, b] : cases) {
        SCOPED_TRACE(a.toStdString() + "|" + b.toStdString());
        auto generator = make();
        int reports = 0;
        generator->setReportInterimResultBlock([&](const VLTextDiffResult &) { ++reports; });
        const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(a, b);
        ASSERT_TRUE(result);
        EXPECT_EQ(reports, 0);
        // Identical texts have nothing to list; when one side is empty, the whole other side is a
        // single insertion or deletion.
        EXPECT_EQ(result->lineDiffs().size(), a == b ? 0 : 1);
        EXPECT_TRUE(pairsTileBothTexts(result->layoutMarkerPairs(), a, b));
        EXPECT_GT(generator->statistic().trivialFinishedTimeIntervalSinceReferenceDate(), 0);
        // A mark that was never set reads 0, so this shows that the comparison returned before the
        // tokenizer's phase was finished.
        EXPECT_EQ(generator->statistic().tokenizerFinishedTimeIntervalSinceReferenceDate(), 0);
    }
}

TEST_P(EveryGenerator, RefinesAChangedLineWordByWord)
{
    const QString a = "keep\nthe old word\nkeep too\n";
    const QString b = "keep\nthe new word\nkeep too\n";
    const std::optional<VLTextDiffResult> result = make()->differencesBetweenString(a, b);
    ASSERT_TRUE(result);
    EXPECT_EQ(renderDiffs(result->lineDiffs()), "+the new word\n -the old word\n");
    // Word differences include the equalities inside a changed line but not the unchanged lines
    // around it, so neither "keep" line appears here.
    EXPECT_EQ(renderDiffs(result->wordDiffs()), "=the  +*new -*old = word\n");
    // One change pair over both lines, between the unchanged lines.
    EXPECT_EQ(renderDiffs(result->layoutMarkerPairs()), "== 0,5 0,5 | !! 5,13 5,13 w | == 18,9 18,9");
    expectSoundResult(*result, a, b);
}

TEST_P(EveryGenerator, KeepsALoneInsertedBlockAsOneChangeOfWholeLines)
{
    const QString a = "first\nlast\n";
    const QString b = "first\nnew one\nnew two\nlast\n";
    const std::optional<VLTextDiffResult> result = make()->differencesBetweenString(a, b);
    ASSERT_TRUE(result);
    EXPECT_EQ(renderDiffs(result->lineDiffs()), "+new one\nnew two\n");
    // With no deletion beside it the insertion has nothing to be refined against, so the word list
    // repeats the line list, without asterisks.
    EXPECT_EQ(renderDiffs(result->wordDiffs()), renderDiffs(result->lineDiffs()));
    // "first\n" ends at 6, and the two new lines of 8 characters each make the 16 that move
    // "last\n" from 6 in A to 22 in B. The missing "w" shows that the pair was not refined.
    EXPECT_EQ(renderDiffs(result->layoutMarkerPairs()), "== 0,6 0,6 | !! 6,0 6,16 | == 6,5 22,5");
}

TEST_P(EveryGenerator, IgnoringWhitespaceFindsNoDifferenceInIndentation)
{
    const QString a = "if x\n    y\nend\n";
    const QString b = "if x\n\ty  \nend\n";
    auto generator = make();
    generator->setWhitespaceHandling(2);
    int reports = 0;
    generator->setReportInterimResultBlock([&](const VLTextDiffResult &interim) {
        ++reports;
        EXPECT_TRUE(interim.lineDiffs().isEmpty());
    });
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(a, b);
    ASSERT_TRUE(result);
    // The texts differ as strings, so the trivial answer does not apply and the interim report
    // comes even though no line difference is found.
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(result->lineDiffs().isEmpty());
    EXPECT_TRUE(result->wordDiffs().isEmpty());
    // One equality may have different lengths on its two sides: the lines take 5 + 6 + 4 = 15
    // characters in A and 5 + 5 + 4 = 14 in B.
    EXPECT_EQ(renderDiffs(result->layoutMarkerPairs()), "== 0,15 0,14");
}

TEST_P(EveryGenerator, ReportsTheLineLevelResultOnceBeforeTheWordPass)
{
    const QString a = "one\ntwo three\nfour\n";
    const QString b = "one\ntwo 3\nfour\nfive\n";
    auto generator = make();
    std::optional<VLTextDiffResult> interim;
    int reports = 0;
    generator->setReportInterimResultBlock([&](const VLTextDiffResult &reported) {
        ++reports;
        // Keeps a copy, because the comparison against the final result can only be made after the
        // generator has returned.
        interim = reported;
        EXPECT_EQ(generator->statistic().wordDiffFinishedTimeIntervalSinceReferenceDate(), 0);
    });
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(a, b);
    ASSERT_TRUE(result && interim);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(interim->lineDiffs(), result->lineDiffs());
    // Before the word pass the line differences stand in for the word differences, so a receiver
    // can show the interim result like a final one.
    EXPECT_EQ(interim->wordDiffs(), interim->lineDiffs());
    EXPECT_TRUE(pairsTileBothTexts(interim->layoutMarkerPairs(), a, b));
    // One change pair per line difference: the block's insertion and deletion each have their own.
    EXPECT_EQ(interim->layoutMarkerPairs().size(), 5);
}

TEST_P(EveryGenerator, CancellationBeforeTheWordPassReportsNothing)
{
    // Poll 1 is the check after the trivial test, later ones fall inside the line pass.
    for (const int poll : {1, 2, 3}) {
        SCOPED_TRACE(poll);
        // The double answers "cancelled" from the given poll onwards, which places the
        // cancellation at a fixed point without depending on timing.
        DifferenceAlgorithmDouble task(cancelledFromPoll(poll));
        auto generator = make(&task);
        int reports = 0;
        generator->setReportInterimResultBlock([&](const VLTextDiffResult &) { ++reports; });
        EXPECT_FALSE(generator->differencesBetweenString("a\nb\nc\n", "a\nx\nc\nd\n"));
        EXPECT_EQ(reports, 0);
    }
}

TEST_P(EveryGenerator, CancellationDuringTheInterimReportGivesNoResult)
{
    DifferenceAlgorithmDouble task;
    auto generator = make(&task);
    // Cancels from inside the callback, so the generator has to ask the task again after the
    // report returns and before it refines words.
    generator->setReportInterimResultBlock([&](const VLTextDiffResult &) { task.cancelProcessingTask(); });
    EXPECT_FALSE(generator->differencesBetweenString("a\nb\nc\n", "a\nx\nc\nd\n"));
    EXPECT_EQ(generator->statistic().wordDiffFinishedTimeIntervalSinceReferenceDate(), 0);
}

TEST_P(EveryGenerator, MarksEveryPhaseInOrder)
{
    auto generator = make();
    ASSERT_TRUE(generator->differencesBetweenString("a\nb\n", "a\nc\n"));
    const VLTextDiffGeneratorStatistic &statistic = generator->statistic();
    const double marks[]
        = {statistic.startTimeIntervalSinceReferenceDate(), statistic.trivialFinishedTimeIntervalSinceReferenceDate(),
           statistic.tokenizerFinishedTimeIntervalSinceReferenceDate(),
           statistic.lineDiffFinishedTimeIntervalSinceReferenceDate(),
           statistic.wordDiffFinishedTimeIntervalSinceReferenceDate()};
    EXPECT_GT(marks[0], 0);
    // With the first mark above 0 and none smaller than the one before, no phase can have been
    // left unmarked. Equal marks are allowed, since short phases may read the same time.
    for (int index = 1; index < 5; ++index)
        EXPECT_GE(marks[index], marks[index - 1]);
    EXPECT_GE(statistic.tokenizeProcessingDuration(), 0);
    EXPECT_GE(statistic.lineDiffProcessingDuration(), statistic.tokenizeProcessingDuration());
    EXPECT_GE(statistic.wordDiffProcessingDuration(), 0);
    EXPECT_TRUE(statistic.startDate().isValid());
    EXPECT_LE(statistic.startDate(), statistic.endDate());
}

TEST_P(EveryGenerator, GivesSoundResultsOnGeneratedPairs)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const TextPair pair = generatedTextPair(seed);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const std::optional<VLTextDiffResult> result = make()->differencesBetweenString(pair.stringA, pair.stringB);
        ASSERT_TRUE(result);
        expectSoundResult(*result, pair.stringA, pair.stringB);
        // Failed EXPECT checks do not leave the test by themselves; stopping here keeps the output
        // to the first failing seed, which the trace names.
        if (HasFailure())
            return;
    }
}

// Lines matched with whitespace ignored may differ in text, so this checks coverage and the
// position of the word differences instead of calling expectSoundResult.
TEST_P(EveryGenerator, IgnoringWhitespaceStillCoversBothTexts)
{
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        const TextPair pair = generatedTextPair(seed);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        auto generator = make();
        generator->setWhitespaceHandling(2);
        const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(pair.stringA, pair.stringB);
        ASSERT_TRUE(result);
        EXPECT_TRUE(pairsTileBothTexts(result->layoutMarkerPairs(), pair.stringA, pair.stringB));
        EXPECT_TRUE(wordDiffsLieInsideChangedLines(*result));
        if (HasFailure())
            return;
    }
}

// Registers every TEST_P above once for each of the two generators; generatorName supplies the
// suffix that tells the runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(VLTextDiffGenerators, EveryGenerator, testing::Values(kLegacyGenerator, kAdjustedGenerator),
                         generatorName);

TEST(VLTextDiffGenerator, RefinesOnlyAnInsertionFollowedByADeletion)
{
    // Both texts are 9 characters long, which gives the ranges in the line differences below.
    // Passing those in directly skips the line pass and fixes their order by hand.
    const QString a = "old text\n";
    const QString b = "new text\n";
    // A deletion followed by an insertion that starts in A where the deletion ends.
    const VLTextDiffList lineDiffs{diff(D, {0, 9}, {0, 0}), diff(I, {9, 0}, {0, 9})};

    auto legacy = VLTextDiffGenerator::differenceGenerator();
    std::optional<VLTextDiffResult> result = legacy->refinedDifferencesWithLineDiffs(lineDiffs, a, b);
    ASSERT_TRUE(result);
    EXPECT_EQ(renderDiffs(result->wordDiffs()), "-old text\n +new text\n");
    EXPECT_EQ(renderDiffs(result->layoutMarkerPairs()), "!! 0,9 0,0 | !! 9,0 0,9");

    // The adjusted generator refines the pair in either order.
    auto adjusted = VLTextDiffGeneratorAdjusted::differenceGenerator();
    result = adjusted->refinedDifferencesWithLineDiffs(lineDiffs, a, b);
    ASSERT_TRUE(result);
    // The result comes out with the insertion first although the deletion was given first, and the
    // common " text\n" is split off as an equality.
    EXPECT_EQ(renderDiffs(result->wordDiffs()), "+*new -*old = text\n");
    EXPECT_EQ(renderDiffs(result->layoutMarkerPairs()), "!! 0,9 0,9 w");
}

TEST(VLTextDiffGenerator, SourceStringsTakeEqualitiesWithTheSidesChanges)
{
    // The ranges describe "abcdef" turning into "abXf": "ab" stays, "cde" at 2 to 5 goes, "X"
    // comes in at 2 of B, and "f" stays. The strings are set by hand because these differences are
    // not cut from source texts.
    VLTextDiffList diffs{diff(E, {0, 2}, {0, 2}), diff(D, {2, 3}, {2, 0}), diff(I, {5, 0}, {2, 1}),
                         diff(E, {5, 1}, {3, 1})};
    diffs[0].setString("ab");
    diffs[1].setString("cde");
    diffs[2].setString("X");
    diffs[3].setString("f");
    EXPECT_EQ(VLTextDiffGenerator::sourceStringAForDiffs(diffs), "abcdef");
    EXPECT_EQ(VLTextDiffGenerator::sourceStringBForDiffs(diffs), "abXf");
    EXPECT_EQ(VLTextDiffGenerator::sourceStringWithComparisonIndex("Base", diffs), "abXf");
}

TEST(VLTextDiffGeneratorStatistic, DescribesFiveDurations)
{
    VLTextDiffGeneratorStatistic statistic;
    EXPECT_FALSE(statistic.startDate().isValid());
    EXPECT_FALSE(statistic.endDate().isValid());
    statistic.markStart();
    // Only the start and the trivial phase are marked, as in a comparison that ends early; the end
    // date must be valid without the later marks.
    statistic.markTrivialResultFinished();
    EXPECT_TRUE(statistic.endDate().isValid());
    EXPECT_LE(statistic.startDate(), statistic.endDate());
    const QStringList lines = statistic.description().split('\n');
    // One heading, five durations and the empty piece that split leaves after the final newline.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("<VLTextDiffGeneratorStatistic 0x"));
    EXPECT_TRUE(lines[1].startsWith(" \tTotal reported time: "));
    EXPECT_TRUE(lines[2].startsWith(" \tTrivial result duration: "));
    EXPECT_TRUE(lines[3].startsWith(" \tTokenizer result duration: "));
    EXPECT_TRUE(lines[4].startsWith(" \tLine diff result duration: "));
    EXPECT_TRUE(lines[5].startsWith(" \tWord diff result duration: "));
    EXPECT_TRUE(lines[5].endsWith(" sec"));
    EXPECT_TRUE(lines[6].isEmpty());
}

namespace {

// A stretch of lengthA lines against 40 lines with no unique line in it: A is
// "o", "c", then lines only in A; B is "c", "c", then lines only in B. The
// edit script alone keeps A's "c" against B's second "c"; peeling first takes
// the one-sided "o" and then the common "c".
std::pair<QString, QString> stretchAgainstFortyLines(int lengthA)
{
    QStringList a{"o", "c"};
    QStringList b{"c", "c"};
    // Counting starts at 2 because two lines are already in the list, so A ends up with exactly
    // lengthA lines. The prefixes "a" and "b" keep these lines from matching across the texts.
    for (int index = 2; index < lengthA; ++index)
        a.append(QString("a%1").arg(index));
    for (int index = 2; index < 40; ++index)
        b.append(QString("b%1").arg(index));
    return {a.join('\n') + '\n', b.join('\n') + '\n'};
}

} // namespace

TEST(VLTextDiffGeneratorAdjusted, PeelsOnlyStretchesOfAtLeast31LinesOnBothSides)
{
    // B always has 40 lines, so the length of A alone decides on which side of the threshold the
    // stretch falls.
    for (const int lengthA : {30, 31}) {
        SCOPED_TRACE(lengthA);
        const auto [a, b] = stretchAgainstFortyLines(lengthA);
        const std::optional<VLTextDiffResult> result
            = VLTextDiffGeneratorAdjusted::differenceGenerator()->differencesBetweenString(a, b);
        ASSERT_TRUE(result);
        ASSERT_FALSE(result->lineDiffs().isEmpty());
        const VLTextDiff &first = result->lineDiffs().first();
        // With 31 lines, peeling removes "o" first and pairs A's "c" with B's first one. With 30,
        // A's "c" is kept against B's second "c", so the first "c" of B shows up as an insertion.
        if (lengthA == 31) {
            EXPECT_EQ(renderDiffs({first}), "-o\n");
        } else {
            EXPECT_EQ(renderDiffs({first}), "+c\n");
        }
        expectSoundResult(*result, a, b);
    }
}

TEST(VLTextDiffGeneratorAdjusted, RewritesRunsOfInsertionsAndDeletionsIntoOneBlock)
{
    // Three changed lines in a row: whatever the edit script's order, one insertion followed by one deletion.
    const QString a = "top\nred one\ngreen two\nblue three\nbottom\n";
    const QString b = "top\nred 1\ngreen 2\nblue 3\nbottom\n";
    const std::optional<VLTextDiffResult> result
        = VLTextDiffGeneratorAdjusted::differenceGenerator()->differencesBetweenString(a, b);
    ASSERT_TRUE(result);
    EXPECT_EQ(renderDiffs(result->lineDiffs()), "+red 1\ngreen 2\nblue 3\n -red one\ngreen two\nblue three\n");
    // The block takes 8 + 10 + 11 = 29 characters in A and 6 + 8 + 7 = 21 in B, both from 4, so
    // "bottom\n" starts at 33 and at 25.
    EXPECT_EQ(renderDiffs(result->layoutMarkerPairs()), "== 0,4 0,4 | !! 4,29 4,21 w | == 33,7 25,7");
    expectSoundResult(*result, a, b);
}

TEST(VLTextDiffGeneratorAdjusted, WithoutATimeLimitEveryBlockIsRefined)
{
    const QString a = "one\ntwo three\nfour\n";
    const QString b = "one\ntwo 3\nfour\n";
    // Zero and negative intervals both mean no limit, rather than one that has already run out.
    for (const double limit : {0.0, -1.0}) {
        SCOPED_TRACE(limit);
        auto generator = VLTextDiffGeneratorAdjusted::differenceGenerator();
        generator->setTimeoutInterval(limit);
        const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(a, b);
        ASSERT_TRUE(result);
        EXPECT_EQ(renderDiffs(result->wordDiffs()), "=two  +*3 -*three =\n");
    }
}

TEST(VLTextDiffGeneratorAdjusted, ALimitPassedBeforeTheWordPassGivesTheCheapResult)
{
    const TextPair pair = generatedTextPair(7);
    auto generator = VLTextDiffGeneratorAdjusted::differenceGenerator();
    // Has to stay shorter than the sleep in the report block, or the word pass would start within
    // the limit and refine the blocks.
    generator->setTimeoutInterval(0.01);
    // The report holds the generator's thread until the limit has passed.
    generator->setReportInterimResultBlock(
        [](const VLTextDiffResult &) { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(pair.stringA, pair.stringB);
    ASSERT_TRUE(result);
    ASSERT_FALSE(result->lineDiffs().isEmpty());
    // Every block stays one change: its A lines deleted, then its B lines inserted, under one change pair.
    qsizetype blocks = 0;
    const VLTextDiffList &lines = result->lineDiffs();
    // An insertion and a deletion at the same place in A form one block. In the opposite order the
    // insertion would start where the deletion ends, so the locations would differ.
    for (qsizetype index = 0; index + 1 < lines.size(); ++index)
        blocks += lines[index].type() == I && lines[index + 1].type() == D
            && lines[index].rangeA().location == lines[index + 1].rangeA().location;
    qsizetype changePairs = 0;
    for (const auto &markerPair : result->layoutMarkerPairs())
        changePairs += markerPair->type() == TSTextLayoutMarkerTypeChange;
    // Each block turns two line differences into one pair: five line differences with two blocks
    // among them give three change pairs.
    EXPECT_EQ(changePairs, lines.size() - blocks);
    // Nothing was split into words, so the count stays the same and only the order within a block
    // changes.
    EXPECT_EQ(result->wordDiffs().size(), lines.size());
    for (qsizetype index = 0; index + 1 < result->wordDiffs().size(); ++index) {
        const VLTextDiff &word = result->wordDiffs()[index];
        // An insertion directly followed by a deletion at the same place in A would put B's lines
        // first, the reverse of the order wanted here.
        if (word.type() == I) {
            EXPECT_FALSE(result->wordDiffs()[index + 1].type() == D
                         && result->wordDiffs()[index + 1].rangeA().location == word.rangeA().location)
                << "B's lines before A's at " << index;
        }
    }
    expectSoundResult(*result, pair.stringA, pair.stringB);
}

TEST(VLTextDiffGeneratorAdjusted, ALimitPassedDuringTheLinePassReportsTheRestAsWholeChanges)
{
    // The texts share their first and last lines only; past the limit, everything between them is one change.
    const TextPair pair = generatedTextPair(11);
    // The differing lines next to "head" and "tail" stop the shared parts there, even if the
    // generated texts begin or end alike.
    const QString a = "head\nfirst of A\n" + pair.stringA + "\nlast of A\ntail\n";
    const QString b = "head\nfirst of B\n" + pair.stringB + "\nlast of B\ntail\n";
    auto generator = VLTextDiffGeneratorAdjusted::differenceGenerator();
    // So short that it has run out by the time the line pass can check it.
    generator->setTimeoutInterval(1e-9);
    int reports = 0;
    generator->setReportInterimResultBlock([&](const VLTextDiffResult &) { ++reports; });
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(a, b);
    ASSERT_TRUE(result);
    // Running out of time is not a cancellation: the interim report still comes, and so does a
    // result.
    EXPECT_EQ(reports, 1);
    ASSERT_EQ(result->lineDiffs().size(), 2);
    const VLTextDiff &insertion = result->lineDiffs()[0];
    const VLTextDiff &deletion = result->lineDiffs()[1];
    EXPECT_EQ(insertion.type(), I);
    EXPECT_EQ(deletion.type(), D);
    EXPECT_EQ(insertion.rangeA().location, 5);
    EXPECT_EQ(deletion.rangeA().end(), a.size() - 5);
    // "head\n" and "tail\n" take 5 characters each, so the change starts at 5 and covers all but
    // 10 characters of B.
    EXPECT_EQ(insertion.rangeB(), VLRange({5, b.size() - 10}));
    // Shown as one change, A's lines first.
    ASSERT_EQ(result->wordDiffs().size(), 2);
    EXPECT_EQ(result->wordDiffs()[0].type(), D);
    EXPECT_EQ(result->wordDiffs()[0].rangeA(), deletion.rangeA());
    EXPECT_EQ(result->wordDiffs()[1].type(), I);
    EXPECT_EQ(result->wordDiffs()[1].rangeB(), insertion.rangeB());
    EXPECT_EQ(renderDiffs(result->layoutMarkerPairs()),
              QStringLiteral("== 0,5 0,5 | !! 5,%1 5,%2 | == %3,5 %4,5")
                  .arg(a.size() - 10)
                  .arg(b.size() - 10)
                  .arg(a.size() - 5)
                  .arg(b.size() - 5));
    expectSoundResult(*result, a, b);
}
