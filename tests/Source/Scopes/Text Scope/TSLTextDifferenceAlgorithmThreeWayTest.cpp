/*
 * Runs three-way line merges on small texts and checks the merged text, the conflict counts and
 * the markers that tie the merge to the comparison of A with B. A test builds the algorithm from A
 * and B, sets the base, calls main() and only then reads the result, cast to the three-way rep.
 * Marker pairs from the A/B comparison and triplets from the merge are matched by index. Pairs
 * also carry the merge choices, so one test changes these and builds the merged text again without
 * another main().
 */
#include "TSLTextDifferenceAlgorithmLegacy.h"

#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::shared_ptr<TSPlainTextRep> plain(const QString &text)
{
    return std::make_shared<TSPlainTextRep>(text, TSStringEncoding());
}

// Whole runs on small texts: the three comparisons, the choices and the merged text.
struct MergeRow
{
    // Becomes part of the test's name, so it must be unique among the rows and hold only letters,
    // digits and underscores.
    const char *name;
    QString base;
    QString a;
    QString b;
    // The text before any conflict is decided. In these rows a conflict leaves one empty line for
    // each line A has in the region: two for touchingChangesConflict, where A has "X" and "3", and
    // none for deletionBesideInsertion, where A deleted its line.
    QString merged;
    qint64 conflicts;
};

class TSLTextDifferenceAlgorithmMergeTest : public testing::TestWithParam<MergeRow>
{
};

TEST_P(TSLTextDifferenceAlgorithmMergeTest, mergedTextAndCounts)
{
    const MergeRow &row = GetParam();
    TSLTextDifferenceAlgorithmLegacy algorithm(plain(row.a), plain(row.b), {});
    algorithm.setTextBase(plain(row.base));
    algorithm.main();
    // The cast gives null when the result is no three-way rep, so the assertion has to stop the
    // test before the first dereference.
    const auto rep = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(algorithm.result());
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->combinedTextRep()->text(), row.merged);
    EXPECT_EQ(rep->conflictsCount(), row.conflicts);
    // No choice has been made yet, so every conflict still counts as unresolved.
    EXPECT_EQ(rep->unresolvedConflictsCount(), row.conflicts);

    const TSTextLayoutMarkerPairList &pairs = algorithm.differenceRepAB()->layoutMarkerPairs();
    // Fatal on purpose: the loop indexes the triplets by the pairs' count.
    ASSERT_EQ(rep->layoutMarkerTriplets().size(), pairs.size());
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto &triplet = rep->layoutMarkerTriplets()[i];
        // Compares pointers, not ranges: the triplet must share the pair's own markers.
        EXPECT_EQ(triplet->markerA(), pairs[i]->markerA());
        EXPECT_EQ(triplet->markerB(), pairs[i]->markerB());
        EXPECT_EQ(triplet->markerMerged()->type(), pairs[i]->type());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TSLTextDifferenceAlgorithmMergeTest,
    testing::Values(
        MergeRow{"onlyATakesA", "1\n2\n3\n", "1\nX\n3\n", "1\n2\n3\n", "1\nX\n3\n", 0},
        MergeRow{"onlyBTakesB", "1\n2\n3\n", "1\n2\n3\n", "1\nY\nY2\n3\n", "1\nY\nY2\n3\n", 0},
        MergeRow{"bothEditedIsConflict", "1\n2\n3\n", "1\nX\n3\n", "1\nY\n3\n", "1\n\n3\n", 1},
        MergeRow{"oneOfEachSide", "1\n2\n3\n4\n5\n", "1\nX\n3\n4\n5\n", "1\n2\n3\n4\nY\n", "1\nX\n3\n4\nY\n", 0},
        MergeRow{"noChangeKeepsA", "1\n2\n", "1\n2\n", "1\n2\n", "1\n2\n", 0},
        MergeRow{"sameChangeTakenOnce", "1\n2\n3\n", "1\nX\n3\n", "1\nX\n3\n", "1\nX\n3\n", 0},
        // Changes that touch in the base are one conflict, even at different lines.
        MergeRow{"touchingChangesConflict", "1\n2\n3\n4\n", "1\nX\n3\n4\n", "1\n2\nY\n4\n", "1\n\n\n4\n", 1},
        MergeRow{"deletionBesideInsertion", "1\n2\n3\n", "1\n3\n", "1\n2\nY\n3\n", "1\n3\n", 1},
        // B joined three lines, A edited the middle one: one conflict over all three.
        MergeRow{"joinAgainstEdit", "total = price\n  * qty\n  + tax\nend\n",
                 "total = price\n  * qty * 2\n  + tax\nend\n", "total = price * qty + tax\nend\n", "\n\n\nend\n", 1}),
    [](const testing::TestParamInfo<MergeRow> &info) { return std::string(info.param.name); });

// With A as the base only B has changes, so the merge must give B's text.
TEST(TSLTextDifferenceAlgorithmMergeTest, mergedMarkersCoverTheChosenText)
{
    // B's growth in the first change moves every later merged marker on.
    const QString textA = QStringLiteral("1\n2\n3\n4\n5\n");
    // "Y\nY2\n" puts 5 characters in place of 2, so the insertion of "Z", at 10 in A, lands at 13
    // in the merged text.
    const QString textB = QStringLiteral("1\nY\nY2\n3\n4\n5\nZ\n");
    TSLTextDifferenceAlgorithmLegacy algorithm(plain(textA), plain(textB), {});
    algorithm.setTextBase(plain(textA));
    algorithm.main();
    const auto rep = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(algorithm.result());
    ASSERT_TRUE(rep);
    const QString merged = rep->combinedTextRep()->text();
    EXPECT_EQ(merged, textB);
    const TSTextLayoutMarkerPairList &pairs = algorithm.differenceRepAB()->layoutMarkerPairs();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(i);
        // Any choice but B is checked against A's text.
        const bool tookB = pairs[i]->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceB;
        const VLRange source = tookB ? pairs[i]->markerB()->range() : pairs[i]->markerA()->range();
        const QString &sourceText = tookB ? textB : textA;
        const VLRange m = rep->layoutMarkerTriplets()[i]->markerMerged()->range();
        EXPECT_EQ(merged.mid(qsizetype(m.location), qsizetype(m.length)),
                  sourceText.mid(qsizetype(source.location), qsizetype(source.length)));
    }
}

TEST(TSLTextDifferenceAlgorithmMergeTest, choosingASideForAConflictGivesThatSidesTextOfTheRegion)
{
    const QString base = QStringLiteral("total = price\n  * qty\n  + tax\nend\n");
    const QString textA = QStringLiteral("total = price\n  * qty * 2\n  + tax\nend\n");
    const QString textB = QStringLiteral("total = price * qty + tax\nend\n");
    const auto fileA = plain(textA);
    const auto fileB = plain(textB);
    TSLTextDifferenceAlgorithmLegacy algorithm(fileA, fileB, {});
    algorithm.setTextBase(plain(base));
    algorithm.main();
    const TSTextLayoutMarkerPairList &pairs = algorithm.differenceRepAB()->layoutMarkerPairs();
    // The one conflict covers the first three lines and "end" is common to both sides, so choosing
    // a side must give that side's whole text.
    ASSERT_EQ(std::ranges::count_if(pairs, [](const auto &pair) { return pair->wasConflicted(); }), 1);
    for (const auto &[choice, expected] :
         {std::pair{TSTextLayoutMarkerPairMergeChoiceA, textA}, std::pair{TSTextLayoutMarkerPairMergeChoiceB, textB}}) {
        // The second pass finds the pair only because wasConflicted() stays true after A was
        // chosen.
        for (const auto &pair : pairs)
            if (pair->wasConflicted())
                pair->setMergeChoice(choice);
        EXPECT_EQ(algorithm.threeUpTextDifferenceForFileAPlainTextRep(fileA, fileB, 1, 1)->combinedTextRep()->text(),
                  expected);
    }
}

// The base's text equals A's, so reading it would leave B as the only changed side, with no
// conflict.
TEST(TSLTextDifferenceAlgorithmMergeTest, baseThatIsNoPlainTextIsTheEmptyText)
{
    TSLTextDifferenceAlgorithmLegacy algorithm(plain("1\n"), plain("2\n"), {});
    algorithm.setTextBase(std::make_shared<TSTextRep>(QStringLiteral("1\n")));
    algorithm.main();
    const auto rep = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(algorithm.result());
    ASSERT_TRUE(rep);
    // Against an empty base both sides inserted their line: a conflict.
    EXPECT_EQ(rep->conflictsCount(), 1);
}

} // namespace
