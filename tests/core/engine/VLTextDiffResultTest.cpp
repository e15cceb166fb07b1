/*
 * Checks how a result that is given only line diffs derives its word diffs and its layout marker
 * pairs. Each table row supplies two texts, a diff list and the expected pairs; the parameterized
 * test stores the diffs, runs the generation and compares what comes out. Marker pairs are first
 * reduced to plain value records, which GoogleTest can compare and print.
 */
#include "VLTextDiffResult.h"
#include "TSTestDiffs.h"

#include <gtest/gtest.h>

struct PairShape
{
    TSTextLayoutMarkerType type;
    VLRange a;
    VLRange b;
    bool operator==(const PairShape &) const = default;
};

static std::vector<PairShape> shapes(const TSTextLayoutMarkerPairList &pairs)
{
    // The type is read from the A marker alone, the ranges from both markers.
    std::vector<PairShape> result;
    for (const auto &pair : pairs)
        result.push_back({pair->rawMarkerA().type(), pair->rawMarkerA().range(), pair->rawMarkerB().range()});
    return result;
}

void PrintTo(const PairShape &shape, std::ostream *os)
{
    *os << shape.type << " {" << shape.a.location << "," << shape.a.length << "} {" << shape.b.location << ","
        << shape.b.length << "}";
}

struct MissingDataCase
{
    const char *name;
    QString a;
    QString b;
    VLTextDiffList lineDiffs;
    std::vector<PairShape> pairs;
};

void PrintTo(const MissingDataCase &c, std::ostream *os)
{
    *os << c.name;
}

class VLTextDiffResultMissingData : public testing::TestWithParam<MissingDataCase>
{
};

TEST_P(VLTextDiffResultMissingData, CopiesLineDiffsAndFillsPairs)
{
    const MissingDataCase &c = GetParam();
    VLTextDiffResult result;
    // The diffs have to be stored first: the call below receives just the two texts and reads the
    // diffs from the result.
    result.setLineDiffs(c.lineDiffs);
    result.generateMissingDataFromLineDiffsStringA(c.a, c.b);
    EXPECT_EQ(result.lineDiffs(), c.lineDiffs);
    EXPECT_EQ(result.wordDiffs(), c.lineDiffs);
    EXPECT_EQ(shapes(result.layoutMarkerPairs()), c.pairs);
}

static constexpr TSTextLayoutMarkerType EQ = TSTextLayoutMarkerTypeEquality;
static constexpr TSTextLayoutMarkerType CH = TSTextLayoutMarkerTypeChange;

// In the row with gaps the first change starts at 2 on both sides, so an equality {0,2} precedes
// it. The second ends at 4 on both sides and the third starts at 6, so {4,2} fills the gap. The
// third ends at 8 and 6, where the texts end, so nothing follows. Adjoining equal diffs {0,2} and
// {2,2} give one pair {0,4}.
INSTANTIATE_TEST_SUITE_P(Table, VLTextDiffResultMissingData,
                         testing::Values(MissingDataCase{"OnlyEqualitiesGiveNoChangePairs",
                                                         "a\nb\n",
                                                         "a\nb\n",
                                                         {diff(VLTextDiffTypeEqual, {0, 2}, {0, 2}),
                                                          diff(VLTextDiffTypeEqual, {2, 2}, {2, 2})},
                                                         {{EQ, {0, 4}, {0, 4}}}},
                                         MissingDataCase{"ChangesWithGapsAndEnds",
                                                         "a\nx\nb\nc\n",
                                                         "a\ny\nb\n",
                                                         {diff(VLTextDiffTypeInsert, {2, 0}, {2, 2}),
                                                          diff(VLTextDiffTypeDelete, {2, 2}, {4, 0}),
                                                          diff(VLTextDiffTypeDelete, {6, 2}, {6, 0})},
                                                         {{EQ, {0, 2}, {0, 2}},
                                                          {CH, {2, 0}, {2, 2}},
                                                          {CH, {2, 2}, {4, 0}},
                                                          {EQ, {4, 2}, {4, 2}},
                                                          {CH, {6, 2}, {6, 0}}}},
                                         MissingDataCase{"NoDiffsAtAll", "", "", {}, {}}),
                         [](const testing::TestParamInfo<MissingDataCase> &info) {
                             // GoogleTest takes only letters, digits and underscores here, and the
                             // names must be unique.
                             return std::string(info.param.name);
                         });
