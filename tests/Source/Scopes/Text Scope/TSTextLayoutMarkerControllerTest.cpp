/*
 * Checks how TSTextLayoutMarkerController finds markers by side, character range, location and
 * line, and how its lists follow new pairs or triplets. A query that names side A or B looks at
 * that side's markers alone, while one with an empty index goes through the pairs and can return
 * markers of both sides. Cases written by hand fix the edge rules, above all for empty markers,
 * and two larger tests compare the answers with a plain scan of the side. Ranges are a location
 * and a length, so {4, 2} is [4,6) and does not hold 6.
 */
#include "TSTextLayoutMarkerController.h"

#include "TSTextRangeTests.h"
#include "VLComparisonIndex.h"

#include <gtest/gtest.h>

namespace {

// A: "eq" [0,4) change [4,6) eq [6,10); B: eq [0,4) insertion-side empty [4,4) eq [4,8).
struct MarkerFixture
{
    TSTextLayoutMarkerPair::Pointer head
        = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 4}, {0, 4}, TSTextLayoutMarkerTypeEquality);
    // The change is empty on B, so on that side it and the tail both start at 4. Several cases
    // below turn on which of the two is found.
    TSTextLayoutMarkerPair::Pointer change
        = TSTextLayoutMarkerPair::markerPairWithRangeA({4, 2}, {4, 0}, TSTextLayoutMarkerTypeChange);
    TSTextLayoutMarkerPair::Pointer tail
        = TSTextLayoutMarkerPair::markerPairWithRangeA({6, 4}, {4, 4}, TSTextLayoutMarkerTypeEquality);
    TSTextLayoutMarkerController controller;

    MarkerFixture() { controller.setLayoutMarkerPairs({head, change, tail}); }
};

using Markers = TSTextLayoutMarkerController::MarkerList;

TEST(TSTextLayoutMarkerControllerTest, itemsBySide)
{
    MarkerFixture f;
    EXPECT_EQ(f.controller.layoutMarkersWithComparisonIndex(VLComparisonIndexAKey),
              (Markers{f.head->markerA(), f.change->markerA(), f.tail->markerA()}));
    // Unified gives A's markers first and then B's, not pair by pair.
    EXPECT_EQ(f.controller.layoutMarkersWithComparisonIndex(VLComparisonIndexUnifiedKey),
              (Markers{f.head->markerA(), f.change->markerA(), f.tail->markerA(), f.head->markerB(),
                       f.change->markerB(), f.tail->markerB()}));
    // Base has no markers here, and merged markers appear only once triplets are set.
    EXPECT_TRUE(f.controller.itemsWithComparisonIndex(VLComparisonIndexBaseKey).isEmpty());
    EXPECT_TRUE(f.controller.layoutMarkersMerged().isEmpty());
    EXPECT_EQ(f.controller.itemsA().size(), 3);
}

struct RangeRow
{
    const char *name;
    // An empty index makes the query go through the pairs instead of one side's list.
    QString comparisonIndex;
    // In these rows -1 takes markers of both types, 0 takes the equal ones and 1 the changes.
    TSTextLayoutMarkerType type;
    VLRange range;
    // Markers as "A0", "B1" ...: side and pair index.
    QStringList expected;
};

// Turns a marker into a short name so that a failed comparison can be read. Markers are matched by
// identity and not by range; one that is not in the fixture becomes "?" and so fits no expected
// list.
QString nameOf(const MarkerFixture &f, const TSTextLayoutMarker::Pointer &marker)
{
    const TSTextLayoutMarkerPairList pairs{f.head, f.change, f.tail};
    for (int i = 0; i < pairs.size(); ++i) {
        if (pairs[i]->markerA() == marker)
            return QStringLiteral("A%1").arg(i);
        if (pairs[i]->markerB() == marker)
            return QStringLiteral("B%1").arg(i);
    }
    return QStringLiteral("?");
}

class TSTextLayoutMarkerControllerRangeTest : public testing::TestWithParam<RangeRow>
{
};

TEST_P(TSTextLayoutMarkerControllerRangeTest, markersInRange)
{
    const RangeRow &row = GetParam();
    MarkerFixture f;
    QStringList found;
    // The last argument picks which of a marker's ranges is compared with the query.
    for (const auto &marker :
         f.controller.layoutMarkersWithType(row.type, row.range, row.comparisonIndex, &TSTextLayoutMarker::range))
        found.append(nameOf(f, marker));
    EXPECT_EQ(found, row.expected);
}

// Traced on the fixture: [3,5) on A meets [0,4) and [4,6), which gives A0 and A1. On B with type 1
// the same range holds 4, where the empty B1 stands, while [2,4) ends there and misses it. The row
// names become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, TSTextLayoutMarkerControllerRangeTest,
    testing::Values(RangeRow{"sideAny", "A", -1, {3, 2}, {"A0", "A1"}},
                    RangeRow{"sideChangesOnly", "A", 1, {0, 10}, {"A1"}},
                    // An empty query range finds what holds its location, never an empty marker starting there.
                    RangeRow{"sideEmptyQuery", "B", -1, {4, 0}, {"B2"}},
                    // An empty marker lies in a range that holds its location, not at the range's end.
                    RangeRow{"emptyMarkerInside", "B", 1, {3, 2}, {"B1"}},
                    RangeRow{"emptyMarkerAtEnd", "B", 1, {2, 2}, {}},
                    // Through the pairs, an empty query finds nothing.
                    RangeRow{"pairsEmptyQuery", QString(), -1, {5, 0}, {}},
                    RangeRow{"pairsChange", QString(), 1, {4, 1}, {"A1", "B1"}},
                    RangeRow{"unifiedLikePairs", "Unified", 0, {3, 2}, {"A0", "B0", "B2"}},
                    RangeRow{"base", "Base", -1, {0, 10}, {}}),
    [](const testing::TestParamInfo<RangeRow> &info) { return std::string(info.param.name); });

TEST(TSTextLayoutMarkerControllerTest, markerAtLocation)
{
    MarkerFixture f;
    // No marker has index 99, so the value shows whether a call writes to the variable. A search
    // that finds a marker stores its place in the list; the failed one at the end must leave 99
    // alone.
    qsizetype index = 99;
    EXPECT_EQ(f.controller.layoutMarkerAtLocation(5, "A", true, &TSTextLayoutMarker::range, &index),
              f.change->markerA());
    EXPECT_EQ(index, 1);
    // On B the change is empty: location 4 belongs to the tail.
    EXPECT_EQ(f.controller.layoutMarkerAtLocation(4, "B", false, &TSTextLayoutMarker::range, &index),
              f.tail->markerB());
    EXPECT_EQ(index, 2);
    // Through the pairs the first tuplet marker holding the location wins: A's change at 4.
    EXPECT_EQ(f.controller.layoutMarkerAtLocation(4, QString(), false, &TSTextLayoutMarker::range, &index),
              f.change->markerA());
    EXPECT_EQ(index, 1);
    index = 99;
    // The last marker on A is [6,10), so 10 is its end and no marker holds it.
    EXPECT_EQ(f.controller.layoutMarkerAtLocation(10, "A", false, &TSTextLayoutMarker::range, &index), nullptr);
    EXPECT_EQ(index, 99);
}

TEST(TSTextLayoutMarkerControllerTest, lineQueries)
{
    MarkerFixture f;
    f.head->markerA()->setLineNumberRange({0, 2});
    f.change->markerA()->setLineNumberRange({2, 1});
    f.change->markerB()->setLineNumberRange({2, 0});
    f.tail->markerB()->setLineNumberRange({2, 2});
    EXPECT_EQ(f.controller.layoutMarkerWithComparisonIndex("A", 2), f.change->markerA());
    EXPECT_EQ(f.controller.layoutMarkerWithComparisonIndex("B", 2), f.tail->markerB());
    EXPECT_EQ(f.controller.layoutMarkerWithComparisonIndex("A", 7), nullptr);

    // Two pairs hold unified line 5: the later pair's marker is the answer.
    f.head->markerB()->setMergedUnifiedLineNumberRange({4, 2});
    f.tail->markerA()->setMergedUnifiedLineNumberRange({5, 1});
    EXPECT_EQ(f.controller.layoutMarkerForUnifiedLineNumber(5), f.tail->markerA());
    EXPECT_EQ(f.controller.layoutMarkerForUnifiedLineNumber(4), f.head->markerB());
    EXPECT_EQ(f.controller.layoutMarkerForUnifiedLineNumber(9), nullptr);
}

// A side's markers follow its lines; empty ones (the other side's
// insertions) sit between them and hold no line. Every line, the ones past
// the last marker included, finds what a scan of the side finds.
TEST(TSTextLayoutMarkerControllerTest, aLineFindsTheMarkerAScanOfItsSideFinds)
{
    const struct
    {
        VLRange linesA;
        VLRange linesB;
    } rows[] = {{{0, 3}, {0, 3}}, {{3, 2}, {3, 0}},  {{5, 0}, {3, 2}},   {{5, 4}, {5, 4}},
                {{9, 0}, {9, 1}}, {{9, 1}, {10, 1}}, {{10, 2}, {11, 0}}, {{12, 0}, {11, 0}}};
    TSTextLayoutMarkerPairList pairs;
    for (const auto &row : rows) {
        // The character ranges are all empty at 0, because this test asks for lines only.
        pairs.append(TSTextLayoutMarkerPair::markerPairWithRangeA({0, 0}, {0, 0}, TSTextLayoutMarkerTypeChange));
        pairs.last()->markerA()->setLineNumberRange(row.linesA);
        pairs.last()->markerB()->setLineNumberRange(row.linesB);
    }
    TSTextLayoutMarkerController controller;
    controller.setLayoutMarkerPairs(pairs);
    for (const QString &side : {QStringLiteral("A"), QStringLiteral("B")}) {
        for (VLInteger line = 0; line <= 14; ++line) {
            TSTextLayoutMarker::Pointer scanned;
            for (const auto &marker : controller.layoutMarkersWithComparisonIndex(side)) {
                const VLRange lines = marker->mergedLineNumberRange();
                if (line >= lines.location && line < lines.end()) {
                    scanned = marker;
                    break;
                }
            }
            EXPECT_EQ(controller.layoutMarkerWithComparisonIndex(side, line), scanned)
                << qPrintable(side) << " " << line;
        }
    }
}

// A side's markers follow its text: changes and equal stretches, empty
// ones (the other side's insertions) between them, two empty ones at one
// place. Every query range, empty ones and those past the end included,
// finds on each side what a scan of that side finds, in the same order.
TEST(TSTextLayoutMarkerControllerTest, aRangeFindsTheMarkersAScanOfItsSideFinds)
{
    // Each row again starts where the last one ends. On A two empty markers stand at 9, followed
    // by [9,12): the query {9, 1} must find all three, but {9, 0} only the last.
    const struct
    {
        VLRange rangeA;
        VLRange rangeB;
        TSTextLayoutMarkerType type;
    } rows[] = {{{0, 3}, {0, 3}, TSTextLayoutMarkerTypeEquality}, {{3, 2}, {3, 0}, TSTextLayoutMarkerTypeChange},
                {{5, 0}, {3, 2}, TSTextLayoutMarkerTypeChange},   {{5, 4}, {5, 4}, TSTextLayoutMarkerTypeEquality},
                {{9, 0}, {9, 1}, TSTextLayoutMarkerTypeChange},   {{9, 0}, {10, 1}, TSTextLayoutMarkerTypeChange},
                {{9, 3}, {11, 0}, TSTextLayoutMarkerTypeChange},  {{12, 1}, {11, 1}, TSTextLayoutMarkerTypeEquality}};
    TSTextLayoutMarkerPairList pairs;
    for (const auto &row : rows)
        pairs.append(TSTextLayoutMarkerPair::markerPairWithRangeA(row.rangeA, row.rangeB, row.type));
    TSTextLayoutMarkerController controller;
    controller.setLayoutMarkerPairs(pairs);
    for (const QString &side : {QStringLiteral("A"), QStringLiteral("B")}) {
        for (const TSTextLayoutMarkerType type :
             {TSTextLayoutMarkerController::AnyType, TSTextLayoutMarkerTypeChange}) {
            // The last marker ends at 13 on A and at 12 on B, so the highest locations lie past
            // the end of both.
            for (VLInteger location = 0; location <= 15; ++location) {
                for (VLInteger length = 0; length <= 4; ++length) {
                    const VLRange range{location, length};
                    Markers scanned;
                    for (const auto &marker : controller.layoutMarkersWithComparisonIndex(side)) {
                        // AnyType takes a marker without looking at its type. Otherwise
                        // TSEqualTextLayoutMarkerTypes, and not a plain ==, decides whether the
                        // types agree.
                        const bool typeMatches = type == TSTextLayoutMarkerController::AnyType
                            || TSEqualTextLayoutMarkerTypes(type, marker->type());
                        if (typeMatches && TSRangeMeetsOrHolds(marker->range(), range))
                            scanned.append(marker);
                    }
                    // Comparing whole lists also checks the order and that no marker is returned
                    // twice.
                    EXPECT_EQ(controller.layoutMarkersWithType(type, range, side, &TSTextLayoutMarker::range), scanned)
                        << qPrintable(side) << " type " << type << " range " << location << "+" << length;
                }
            }
        }
    }
}

TEST(TSTextLayoutMarkerControllerTest, tripletsGiveMergedMarkersAndTuplets)
{
    MarkerFixture f;
    TSTextLayoutMarkerTripletList triplets;
    Markers merged;
    for (const auto &pair : {f.head, f.change, f.tail}) {
        // The merged markers are new objects with A's range and the pair's type, while the
        // triplets reuse the pairs' own A and B markers. The comparisons below can therefore tell
        // a merged marker from A's.
        merged.append(TSTextLayoutMarker::markerWithRange(pair->markerA()->range(), pair->type()));
        triplets.append(
            TSTextLayoutMarkerTriplet::markerTripletWithMarkerA(pair->markerA(), merged.last(), pair->markerB()));
    }
    EXPECT_TRUE(f.controller.layoutMarkersMerged().isEmpty());
    f.controller.setLayoutMarkerTriplets(triplets);
    EXPECT_EQ(f.controller.layoutMarkersMerged(), merged);
    EXPECT_EQ(f.controller.layoutMarkersWithComparisonIndex("Merged"), merged);
    // The call is given only the pair, yet the merged marker stands between A's and B's: a triplet
    // makes it reachable from the pair whose markers it uses.
    EXPECT_EQ(TSTextLayoutMarkerController::tupletForLayoutMarkerPair(*f.change),
              (Markers{f.change->markerA(), merged[1], f.change->markerB()}));
    // Through the pairs, a merge's tuplets include the merged markers.
    EXPECT_EQ(f.controller.layoutMarkersWithType(1, {4, 1}, QString(), &TSTextLayoutMarker::range),
              (Markers{f.change->markerA(), merged[1], f.change->markerB()}));
}

TEST(TSTextLayoutMarkerControllerTest, newContentRebuildsTheSideLists)
{
    MarkerFixture f;
    // Reading the list before the pairs change is part of the test: a list kept from this read
    // would still have three markers afterwards.
    EXPECT_EQ(f.controller.layoutMarkersB().size(), 3);
    f.controller.setLayoutMarkerPairs({f.change});
    EXPECT_EQ(f.controller.layoutMarkersB(), Markers{f.change->markerB()});
    EXPECT_EQ(f.controller.itemsB().size(), 1);
    EXPECT_EQ(f.controller.arrangedObjects().size(), 1);
}

TEST(TSTextLayoutMarkerControllerTest, arrangedObjectsAreThePairsInOrderWhenFirstRead)
{
    MarkerFixture f;
    // Replaced before anything read them: the reader sees only the newest pairs.
    f.controller.setLayoutMarkerPairs({f.tail, f.head});
    // The selection is set before anything has read the objects, and must hold without such a
    // read.
    f.controller.setSelectionIndex(1);
    EXPECT_EQ(f.controller.selectionIndex(), 1);
    using Pair = std::shared_ptr<VLTextComparisonPair>;
    const QVariantList objects = f.controller.arrangedObjects();
    ASSERT_EQ(objects.size(), 2);
    // A QVariant keeps the type that was put into it, so the objects are stored and compared as
    // pointers to the base class VLTextComparisonPair, not to the marker pair's own class.
    // Selecting by object below wraps the pair in the same way.
    EXPECT_EQ(objects.at(0).value<Pair>(), Pair(f.tail));
    EXPECT_EQ(objects.at(1).value<Pair>(), Pair(f.head));
    // New pairs select nothing, and selecting by object finds the pair.
    f.controller.setLayoutMarkerPairs({f.head, f.change, f.tail});
    // The earlier selection of 1 is not carried over, although the new list also has an object at
    // 1.
    EXPECT_EQ(f.controller.selectionIndex(), TSArrayController::NoSelection);
    f.controller.setSelectedObjects({QVariant::fromValue(Pair(f.change))});
    EXPECT_EQ(f.controller.selectionIndex(), 1);
}

} // namespace
