#include "TSUnchangedLinesFolding.h"
#include "TSLineFoldingTextSnippetIgnoreInformation.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Folding = TSUnchangedLinesFolding;

// A run of the text: unchanged lines, or a change with lines on this side.
struct Run
{
    bool isChange;
    VLInteger lines;
    bool ignored = false;
};
Run same(VLInteger lines, bool ignored = false)
{
    return {false, lines, ignored};
}
Run changed(VLInteger lines = 1)
{
    return {true, lines};
}

// The pairs as the comparison lists them: the leading sentinel (no lines),
// the runs, the trailing sentinel (the line after the text).
std::vector<Folding::PairLines> pairsOf(std::initializer_list<Run> runs)
{
    std::vector<Folding::PairLines> pairs{{false, VLNotFoundRange}};
    VLInteger line = 1;
    for (const Run &run : runs) {
        pairs.push_back({run.isChange, {line, run.lines}, run.ignored});
        line += run.lines;
    }
    pairs.push_back({false, {line, 1}});
    return pairs;
}

TEST(TSUnchangedLinesFoldingTest, theMinimumRunIsTheContextLimitedToTwoToFive)
{
    for (const auto &[context, minimum] : {std::pair{0, 2}, {1, 2}, {3, 3}, {5, 5}, {7, 5}})
        EXPECT_EQ(Folding::minimumFoldedRun(context), minimum) << context;
}

TEST(TSUnchangedLinesFoldingTest, runsFoldLessTheirContextLinesWhenEnoughIsLeft)
{
    struct Row
    {
        const char *name;
        qint64 context;
        std::vector<Folding::PairLines> pairs;
        VLCharacterIndexSet folded;
    };
    const Row table[] = {
        // A change on line 1, the run from line 2, the next change after it.
        {"N 3, a run of 9 keeps 3 on each side and folds 3", 3, pairsOf({changed(), same(9), changed()}), {{5, 3}}},
        {"N 3, a run of 8 folds nothing", 3, pairsOf({changed(), same(8), changed()}), {}},
        {"N 0, a run of 2 folds whole", 0, pairsOf({changed(), same(2), changed()}), {{2, 2}}},
        {"N 0, a run of 1 folds nothing", 0, pairsOf({changed(), same(1), changed()}), {}},
        {"N 7, a run of 18 folds nothing", 7, pairsOf({changed(), same(18), changed()}), {}},
        {"N 7, a run of 19 folds 5", 7, pairsOf({changed(), same(19), changed()}), {{9, 5}}},
        {"N 3, a leading run of 10 folds its first 7", 3, pairsOf({same(10), changed()}), {{1, 7}}},
        {"N 3, a closing run keeps 3 after the change", 3, pairsOf({changed(), same(10)}), {{5, 7}}},
        {"N 3, two runs", 3, pairsOf({same(10), changed(2), same(9), changed()}), {{1, 7}, {16, 3}}},
        {"a region the user opened never folds", 3, pairsOf({changed(), same(20, true), changed()}), {}},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        const std::optional<VLCharacterIndexSet> folded = Folding::linesToFold(row.pairs, row.context, true);
        ASSERT_TRUE(folded);
        EXPECT_EQ(*folded, row.folded);
    }
}

TEST(TSUnchangedLinesFoldingTest, nothingIsComputedWithoutPairsOrChanges)
{
    EXPECT_FALSE(Folding::linesToFold({}, 3, true));
    EXPECT_FALSE(Folding::linesToFold(pairsOf({same(40)}), 3, false));
    // With changes but no run long enough: an empty set, which turns the fold setting off.
    const auto folded = Folding::linesToFold(pairsOf({changed(), same(2), changed()}), 3, true);
    ASSERT_TRUE(folded);
    EXPECT_TRUE(folded->empty());
}

TEST(TSUnchangedLinesFoldingTest, charactersLeaveOutTheRunsClosingLineEnding)
{
    // The padding line, then lines 1 to 5; line 4 ends with CR LF.
    const QString text = QStringLiteral("\na\nbb\nccc\ndd\r\ne\n");
    const std::vector<VLRange> lines{{0, 1}, {1, 2}, {3, 3}, {6, 4}, {10, 4}, {14, 2}};
    const Folding::Characters folded = Folding::charactersToFold({{2, 3}}, lines, text);
    // Lines 2 to 4 ("bb\nccc\ndd"), without the CR LF that closes line 4.
    EXPECT_EQ(folded.withoutLastLineEndings, VLCharacterIndexSet({{3, 9}}));
    EXPECT_EQ(folded.lineEndings, VLCharacterIndexSet({{13, 1}}));
    // Lines past the table are skipped.
    EXPECT_TRUE(Folding::charactersToFold({{5, 4}}, lines, text).withoutLastLineEndings.empty());
}

TEST(TSUnchangedLinesFoldingTest, anOpenedRegionFollowsItsTextToNewLineNumbers)
{
    // Side A's padded text: an unchanged region "k1".."k3" at lines 5-7, later at lines 8-10.
    const QString before = QStringLiteral("\nx1\nx2\nx3\nx4\nk1\nk2\nk3\ny\n");
    const QString after = QStringLiteral("\nx1\nx2\nx3\nx4\nn1\nn2\nn3\nk1\nk2\nk3\ny\n");
    const auto region = [](VLInteger location, VLInteger firstLine) {
        auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({location, 9}, {location, 9},
                                                                 TSTextLayoutMarkerTypeEquality);
        pair->markerA()->setLineNumberRange({firstLine, 3});
        pair->markerB()->setLineNumberRange({firstLine, 3});
        return pair;
    };
    const auto opened = region(13, 5);
    TSLineFolding folding;
    folding.ignoreInformationMapTable()[{5, 3}]
        = std::make_shared<TSLineFoldingTextSnippetIgnoreInformation>(before.sliced(13, 9), opened);

    // The recomputed comparison: the region's text is now at lines 8-10; a decoy elsewhere differs.
    const auto moved = region(22, 8);
    const auto decoy = region(1, 1);
    const QString a = QStringLiteral("A");
    Folding::reattachIgnoredRegions(folding, {decoy, moved}, a, &TSTextLayoutMarker::range,
                                    &TSTextLayoutMarker::lineNumberRange, after);
    ASSERT_EQ(folding.ignoreInformationMapTable().size(), 1u);
    const auto &[key, information] = *folding.ignoreInformationMapTable().begin();
    EXPECT_EQ(key, (VLRange{8, 3}));
    EXPECT_EQ(information->representedObject(), moved);

    // Folding then leaves the region open.
    std::vector<Folding::PairLines> pairs = pairsOf({changed(), same(20), changed()});
    pairs[2].ignored = true;
    EXPECT_TRUE(Folding::linesToFold(pairs, 3, true)->empty());

    // A region whose text is found nowhere is forgotten.
    Folding::reattachIgnoredRegions(folding, {decoy}, a, &TSTextLayoutMarker::range,
                                    &TSTextLayoutMarker::lineNumberRange, after);
    EXPECT_TRUE(folding.ignoreInformationMapTable().empty());
}

} // namespace
