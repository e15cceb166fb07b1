#include "TSLTextDifferenceAlgorithmLegacy.h"

#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TSPlainTextRep> plain(const QString &text)
{
    return std::make_shared<TSPlainTextRep>(text, TSStringEncoding());
}

TSTextLayoutMarkerPair::Pointer pairWithLines(VLRange linesA, VLRange linesB, TSTextLayoutMarkerType type)
{
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(VLMakeRange(0, 0), VLMakeRange(0, 0), type);
    pair->markerA()->setLineNumberRange(linesA);
    pair->markerB()->setLineNumberRange(linesB);
    return pair;
}

TSTextDifferenceRep::Pointer repWithPairs(const TSTextLayoutMarkerPairList &pairs)
{
    return std::make_shared<TSTextDifferenceRep>(VLTextDiffList(), VLTextDiffList(), VLTextEditPairList(), pairs, nullptr);
}

// One A/B change with its line ranges, and the changes (base lines, side
// lines) that each side made since the base.
struct ChoiceRow
{
    const char *name;
    VLRange linesA;
    VLRange linesB;
    QList<std::pair<VLRange, VLRange>> baseToA;
    QList<std::pair<VLRange, VLRange>> baseToB;
    TSTextLayoutMarkerPairMergeChoice choice;
    bool conflict;
};

class TSLTextDifferenceAlgorithmChoiceTest : public testing::TestWithParam<ChoiceRow>
{
};

TEST_P(TSLTextDifferenceAlgorithmChoiceTest, automaticChoiceOrConflict)
{
    const ChoiceRow &row = GetParam();
    const auto changes = [](const QList<std::pair<VLRange, VLRange>> &lines) {
        TSTextLayoutMarkerPairList pairs{pairWithLines(VLMakeRange(0, 1), VLMakeRange(0, 1), TSTextLayoutMarkerTypeEquality)};
        for (const auto &[base, side] : lines)
            pairs.append(pairWithLines(base, side, TSTextLayoutMarkerTypeChange));
        return repWithPairs(pairs);
    };
    const auto equality = pairWithLines(VLMakeRange(0, 1), VLMakeRange(0, 1), TSTextLayoutMarkerTypeEquality);
    const auto change = pairWithLines(row.linesA, row.linesB, TSTextLayoutMarkerTypeChange);
    TSLTextDifferenceAlgorithmLegacy algorithm(plain({}), plain({}), {});
    algorithm.setDifferenceRepAB(repWithPairs({equality, change}));
    algorithm.setDifferenceRepBaseA(changes(row.baseToA));
    algorithm.setDifferenceRepBaseB(changes(row.baseToB));

    EXPECT_EQ(algorithm.adjustMergeChoices(), row.conflict ? 1u : 0u);
    EXPECT_EQ(change->mergeChoice(), row.choice);
    EXPECT_EQ(change->autoMergedChoice(), row.choice);
    EXPECT_EQ(change->wasConflicted(), row.conflict);
    EXPECT_FALSE(equality->wasConflicted());
    EXPECT_EQ(equality->mergeChoice(), TSTextLayoutMarkerPairMergeChoiceNone);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TSLTextDifferenceAlgorithmChoiceTest,
    testing::Values(
        ChoiceRow{"onlyA", {4, 2}, {4, 1}, {{{4, 1}, {5, 1}}}, {}, TSTextLayoutMarkerPairMergeChoiceA, false},
        ChoiceRow{"onlyB", {4, 2}, {4, 1}, {}, {{{4, 1}, {4, 1}}}, TSTextLayoutMarkerPairMergeChoiceB, false},
        ChoiceRow{"bothAtDifferentLines", {4, 3}, {4, 3}, {{{4, 1}, {4, 1}}}, {{{6, 1}, {6, 1}}},
                  TSTextLayoutMarkerPairMergeChoiceNone, true},
        ChoiceRow{"neither", {4, 1}, {4, 1}, {{{9, 1}, {9, 1}}}, {{{1, 1}, {1, 1}}}, TSTextLayoutMarkerPairMergeChoiceNone,
                  true},
        // Touching is not overlapping: a change of A's lines 2 to 3 ends where P starts.
        ChoiceRow{"adjacentIsNotOverlap", {4, 1}, {4, 1}, {{{2, 2}, {2, 2}}}, {{{4, 1}, {4, 1}}},
                  TSTextLayoutMarkerPairMergeChoiceB, false},
        // B inserted lines where A deleted base lines: A changed there too.
        ChoiceRow{"baseDeletionWhereBInserts", {4, 0}, {4, 2}, {{{4, 2}, {4, 0}}}, {{{4, 0}, {4, 2}}},
                  TSTextLayoutMarkerPairMergeChoiceNone, true},
        ChoiceRow{"baseDeletionOnAOnly", {4, 0}, {4, 2}, {{{4, 2}, {4, 0}}}, {{{9, 1}, {9, 1}}},
                  TSTextLayoutMarkerPairMergeChoiceA, false},
        // An empty range overlaps nothing, not even a change that starts there.
        ChoiceRow{"emptyRangeOverlapsNothing", {4, 0}, {4, 2}, {{{4, 1}, {4, 1}}}, {{{4, 1}, {4, 2}}},
                  TSTextLayoutMarkerPairMergeChoiceB, false},
        // A base insertion (empty base side) at the same line is no deletion.
        ChoiceRow{"insertionAtSameLineIsNoDeletion", {4, 0}, {4, 2}, {{{4, 0}, {4, 0}}}, {{{4, 0}, {4, 2}}},
                  TSTextLayoutMarkerPairMergeChoiceB, false}),
    [](const testing::TestParamInfo<ChoiceRow> &info) { return std::string(info.param.name); });

// Whole runs on small texts: the three comparisons, the choices and the merged text.
struct MergeRow
{
    const char *name;
    QString base;
    QString a;
    QString b;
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
    const auto rep = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(algorithm.result());
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->combinedTextRep()->text(), row.merged);
    EXPECT_EQ(rep->conflictsCount(), row.conflicts);
    EXPECT_EQ(rep->unresolvedConflictsCount(), row.conflicts);

    const TSTextLayoutMarkerPairList &pairs = algorithm.differenceRepAB()->layoutMarkerPairs();
    ASSERT_EQ(rep->layoutMarkerTriplets().size(), pairs.size());
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto &triplet = rep->layoutMarkerTriplets()[i];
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
        MergeRow{"noChangeKeepsA", "1\n2\n", "1\n2\n", "1\n2\n", "1\n2\n", 0}),
    [](const testing::TestParamInfo<MergeRow> &info) { return std::string(info.param.name); });

TEST(TSLTextDifferenceAlgorithmMergeTest, mergedMarkersCoverTheChosenText)
{
    // B's growth in the first change moves every later merged marker on.
    const QString textA = QStringLiteral("1\n2\n3\n4\n5\n");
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
        const bool tookB = pairs[i]->mergeChoice() == TSTextLayoutMarkerPairMergeChoiceB;
        const VLRange source = tookB ? pairs[i]->markerB()->range() : pairs[i]->markerA()->range();
        const QString &sourceText = tookB ? textB : textA;
        const VLRange m = rep->layoutMarkerTriplets()[i]->markerMerged()->range();
        EXPECT_EQ(merged.mid(qsizetype(m.location), qsizetype(m.length)),
                  sourceText.mid(qsizetype(source.location), qsizetype(source.length)));
    }
}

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
