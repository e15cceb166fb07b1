/*
 * Checks a single marker: the character and line ranges it holds, its identity, and the answers it
 * draws from the pair or triplet it stands in. Character ranges are stored plain, and a flag makes
 * them read and write one location higher; line numbers take no notice of it. Setting a side's
 * range also sets the merged counterpart, but not the other way round. Kind, side and conflict are
 * questions about the whole region, so a marker has to be put into a pair or triplet before they
 * mean anything.
 */
#include "TSTextLayoutMarker.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerTriplet.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <vector>

TEST(TSTextLayoutMarker, NewMarkerSetsRangeAndMergedRangeOnly)
{
    const auto marker = TSTextLayoutMarker::markerWithRange({5, 3}, TSTextLayoutMarkerTypeChange);
    EXPECT_EQ(marker->range(), (VLRange{5, 3}));
    EXPECT_EQ(marker->mergedRange(), (VLRange{5, 3}));
    EXPECT_EQ(marker->unifiedRange(), VLNotFoundRange);
    EXPECT_EQ(marker->mergedUnifiedRange(), VLNotFoundRange);
    EXPECT_EQ(marker->lineNumberRange(), VLNotFoundRange);
    EXPECT_EQ(marker->type(), TSTextLayoutMarkerTypeChange);
    EXPECT_FALSE(marker->isInWordDiffRegion());

    // The flag changes only how ranges are read. Not found must come through unshifted, or callers
    // could no longer recognise it.
    marker->setReturnsMutatedRanges(true);
    EXPECT_EQ(marker->range(), (VLRange{6, 3}));
    EXPECT_EQ(marker->mergedRange(), (VLRange{6, 3}));
    EXPECT_EQ(marker->unifiedRange(), VLNotFoundRange);
}

TEST(TSTextLayoutMarker, OffsetFormShiftsByOneWithinItsBounds)
{
    // The location goes up by one but is held between 0 and VLNotFound - 1. Without the upper cap,
    // VLNotFound - 1 would become VLNotFound and a real range would read as missing. At the lower
    // end, -5 + 1 = -4 is raised to 0. The length stays as it is, except that not found loses it.
    const struct
    {
        const char *name;
        VLRange plain;
        VLRange offset;
    } rows[] = {
        {"plain", {5, 3}, {6, 3}},
        {"at zero", {0, 2}, {1, 2}},
        {"below the cap", {VLNotFound - 3, 1}, {VLNotFound - 2, 1}},
        {"reaches the cap", {VLNotFound - 2, 1}, {VLNotFound - 1, 1}},
        {"held at the cap", {VLNotFound - 1, 1}, {VLNotFound - 1, 1}},
        {"negative", {-5, 2}, {0, 2}},
        {"not found drops its length", {VLNotFound, 4}, VLNotFoundRange},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSTextLayoutMarker::offsetRange(row.plain), row.offset);
        const auto marker = TSTextLayoutMarker::markerWithRange(row.plain, TSTextLayoutMarkerTypeEquality);
        // The getter has to give the same as the static function, including at both bounds.
        marker->setReturnsMutatedRanges(true);
        EXPECT_EQ(marker->range(), row.offset);
    }
}

TEST(TSTextLayoutMarker, MutatedSettersStoreThePlainLocation)
{
    // given is written with the flag on, read is what then comes back, and plain is what is
    // stored. Writing 7 stores 6 and reads 7 again. Writing 0 would store -1, is held at 0 instead
    // and so reads 1: the one row that does not return what was written.
    const struct
    {
        const char *name;
        VLRange given;
        VLRange plain;
        VLRange read;
    } rows[] = {
        {"one back", {7, 2}, {6, 2}, {7, 2}},
        {"location 1", {1, 2}, {0, 2}, {1, 2}},
        {"location 0 has no plain place", {0, 2}, {0, 2}, {1, 2}},
        {"not found stays", VLNotFoundRange, VLNotFoundRange, VLNotFoundRange},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto marker = TSTextLayoutMarker::markerWithRange({5, 3}, TSTextLayoutMarkerTypeEquality);
        marker->setReturnsMutatedRanges(true);
        marker->setRange(row.given);
        marker->setUnifiedRange(row.given);
        EXPECT_EQ(marker->range(), row.read);
        // Not set directly: setUnifiedRange() has filled it along with the unified range.
        EXPECT_EQ(marker->mergedUnifiedRange(), row.read);
        // With the flag off the getters show the stored locations.
        marker->setReturnsMutatedRanges(false);
        EXPECT_EQ(marker->range(), row.plain);
        EXPECT_EQ(marker->mergedRange(), row.plain);
        EXPECT_EQ(marker->unifiedRange(), row.plain);
    }
}

TEST(TSTextLayoutMarker, SideSettersAlsoWriteTheMergedField)
{
    using Getter = VLRange (TSTextLayoutMarker::*)() const;
    using Setter = void (TSTextLayoutMarker::*)(VLRange);
    // For a side's setter, alsoWritten is the merged counterpart. A merged setter has no second
    // field, so its row repeats written there, and untouched names the side's own field to show
    // that nothing is written back.
    const struct
    {
        const char *name;
        Setter set;
        Getter written;
        Getter alsoWritten;
        Getter untouched;
    } rows[] = {
        {"range", &TSTextLayoutMarker::setRange, &TSTextLayoutMarker::range, &TSTextLayoutMarker::mergedRange,
         &TSTextLayoutMarker::unifiedRange},
        {"merged range", &TSTextLayoutMarker::setMergedRange, &TSTextLayoutMarker::mergedRange,
         &TSTextLayoutMarker::mergedRange, &TSTextLayoutMarker::range},
        {"unified range", &TSTextLayoutMarker::setUnifiedRange, &TSTextLayoutMarker::unifiedRange,
         &TSTextLayoutMarker::mergedUnifiedRange, &TSTextLayoutMarker::range},
        {"merged unified range", &TSTextLayoutMarker::setMergedUnifiedRange, &TSTextLayoutMarker::mergedUnifiedRange,
         &TSTextLayoutMarker::mergedUnifiedRange, &TSTextLayoutMarker::unifiedRange},
        {"line numbers", &TSTextLayoutMarker::setLineNumberRange, &TSTextLayoutMarker::lineNumberRange,
         &TSTextLayoutMarker::mergedLineNumberRange, &TSTextLayoutMarker::unifiedLineNumberRange},
        {"merged line numbers", &TSTextLayoutMarker::setMergedLineNumberRange,
         &TSTextLayoutMarker::mergedLineNumberRange, &TSTextLayoutMarker::mergedLineNumberRange,
         &TSTextLayoutMarker::lineNumberRange},
        {"unified line numbers", &TSTextLayoutMarker::setUnifiedLineNumberRange,
         &TSTextLayoutMarker::unifiedLineNumberRange, &TSTextLayoutMarker::mergedUnifiedLineNumberRange,
         &TSTextLayoutMarker::lineNumberRange},
        {"merged unified line numbers", &TSTextLayoutMarker::setMergedUnifiedLineNumberRange,
         &TSTextLayoutMarker::mergedUnifiedLineNumberRange, &TSTextLayoutMarker::mergedUnifiedLineNumberRange,
         &TSTextLayoutMarker::unifiedLineNumberRange},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto marker = TSTextLayoutMarker::markerWithRange({1, 1}, TSTextLayoutMarkerTypeEquality);
        // Gives the line fields values of their own, so that an untouched one has more to keep
        // than not found.
        marker->setLineNumberRange({2, 2});
        marker->setUnifiedLineNumberRange({3, 3});
        // Must be read before the setter runs. None of the values set up here is {40, 4}, so a
        // stray write would show.
        const VLRange before = (*marker.*row.untouched)();
        (*marker.*row.set)({40, 4});
        EXPECT_EQ((*marker.*row.written)(), (VLRange{40, 4}));
        EXPECT_EQ((*marker.*row.alsoWritten)(), (VLRange{40, 4}));
        EXPECT_EQ((*marker.*row.untouched)(), before);
    }
}

TEST(TSTextLayoutMarker, LineNumbersIgnoreTheMutatedFlag)
{
    const auto marker = TSTextLayoutMarker::markerWithRange({0, 1}, TSTextLayoutMarkerTypeEquality);
    marker->setReturnsMutatedRanges(true);
    // Written with the flag on and read in both states. Had the setter taken one off and the
    // getter added it again, the first check would still pass, but the second would read 4.
    marker->setLineNumberRange({5, 1});
    EXPECT_EQ(marker->lineNumberRange(), (VLRange{5, 1}));
    marker->setReturnsMutatedRanges(false);
    EXPECT_EQ(marker->lineNumberRange(), (VLRange{5, 1}));
}

TEST(TSTextLayoutMarker, IdentityIsTheGUID)
{
    const auto marker = TSTextLayoutMarker::markerWithRange({5, 3}, TSTextLayoutMarkerTypeEquality);
    // The same range and type do not make markers equal; each gets a GUID of its own.
    const auto twin = TSTextLayoutMarker::markerWithRange({5, 3}, TSTextLayoutMarkerTypeEquality);
    EXPECT_FALSE(marker->isEqual(twin.get()));
    EXPECT_NE(marker->GUID(), twin->GUID());
    EXPECT_EQ(marker->GUID(), marker->GUID().toUpper());
    // copy() returns the marker itself, so a change made through the copy shows in the original.
    EXPECT_EQ(marker->copy(), marker);
    EXPECT_FALSE(marker->isEqualToMarker(nullptr));

    twin->setGUID(marker->GUID());
    EXPECT_TRUE(marker->isEqual(twin.get()));
    EXPECT_FALSE(marker->isEqual(VLTextComparisonItem::make().get()));
}

TEST(TSTextLayoutMarker, GUIDsAreDistinctUUIDStringsThatStayPut)
{
    // The form of a random UUID, version 4, in capitals: the third group starts with 4 and the
    // fourth with 8, 9, A or B.
    const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    QSet<QString> guids;
    // Keeps all the markers alive to the end, so that the GUIDs are compared among markers that
    // exist side by side.
    std::vector<TSTextLayoutMarker::Pointer> markers;
    for (int index = 0; index < 1000; ++index) {
        markers.push_back(TSTextLayoutMarker::markerWithRange({index, 1}, TSTextLayoutMarkerTypeChange));
        const QString guid = markers.back()->GUID();
        EXPECT_TRUE(uuid.match(guid).hasMatch()) << qPrintable(guid);
        // Asking again must give the same string: a GUID made anew on each call would break
        // equality.
        EXPECT_EQ(markers.back()->GUID(), guid);
        guids.insert(guid);
    }
    EXPECT_EQ(guids.size(), 1000);
}

TEST(TSTextLayoutMarker, EqualityFollowsTheGUIDThatWasSet)
{
    const auto marker = TSTextLayoutMarker::markerWithRange({0, 1}, TSTextLayoutMarkerTypeEquality);
    const auto other = TSTextLayoutMarker::markerWithRange({0, 1}, TSTextLayoutMarkerTypeEquality);
    // Read before marker is given another GUID, because later steps hand this string to other
    // markers.
    const QString made = marker->GUID();
    // Any string will do as a GUID; the UUID form is not demanded.
    other->setGUID(QStringLiteral("ANOTHER-GUID"));
    EXPECT_FALSE(marker->isEqualToMarker(other.get()));
    EXPECT_EQ(other->GUID(), QStringLiteral("ANOTHER-GUID"));

    // A marker given a made GUID equals the marker that made it, both ways.
    other->setGUID(made);
    EXPECT_TRUE(marker->isEqualToMarker(other.get()));
    EXPECT_TRUE(other->isEqualToMarker(marker.get()));
    // Two markers given the same GUID equal each other, and no longer one
    // that carries the GUID they had.
    marker->setGUID(QStringLiteral("SHARED"));
    other->setGUID(QStringLiteral("SHARED"));
    EXPECT_TRUE(marker->isEqualToMarker(other.get()));
    const auto third = TSTextLayoutMarker::markerWithRange({0, 1}, TSTextLayoutMarkerTypeEquality);
    third->setGUID(made);
    EXPECT_FALSE(third->isEqualToMarker(other.get()));
}

TEST(TSTextLayoutMarker, TypeNames)
{
    EXPECT_EQ(VLStringFromTextLayoutMarkerType(0), "==");
    EXPECT_EQ(VLStringFromTextLayoutMarkerType(1), "!!");
    // Numbers other than 0 and 1, here one too large and one negative, get a name as well and do
    // not fail.
    EXPECT_EQ(VLStringFromTextLayoutMarkerType(7), "??");
    EXPECT_EQ(VLStringFromTextLayoutMarkerType(-1), "??");
}

TEST(TSTextLayoutMarker, ChangeNeedsTextOnBothSides)
{
    // The kind follows from the lengths of both sides. Change also looks at the type, which is why
    // the equality with text on both sides is none. Insertion does not: in the last row an
    // equality of {0, 0} with {0, 3} still counts as one.
    const struct
    {
        const char *name;
        VLRange rangeA, rangeB;
        TSTextLayoutMarkerType type;
        bool change, insert, remove;
    } rows[] = {
        {"modification", {0, 3}, {0, 4}, TSTextLayoutMarkerTypeChange, true, false, false},
        {"insertion", {4, 0}, {4, 7}, TSTextLayoutMarkerTypeChange, false, true, false},
        {"deletion", {4, 2}, {4, 0}, TSTextLayoutMarkerTypeChange, false, false, true},
        {"equality", {0, 3}, {0, 3}, TSTextLayoutMarkerTypeEquality, false, false, false},
        {"empty equality counts as insertion by length",
         {0, 0},
         {0, 3},
         TSTextLayoutMarkerTypeEquality,
         false,
         true,
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(row.rangeA, row.rangeB, row.type);
        // Both markers of a pair give the same answers, as the question concerns the pair and not
        // the marker's own range.
        for (const auto &marker : {pair->markerA(), pair->markerB()}) {
            EXPECT_EQ(TSTextLayoutMarkerIsChange(*marker), row.change);
            EXPECT_EQ(TSTextLayoutMarkerIsInsert(*marker), row.insert);
            EXPECT_EQ(TSTextLayoutMarkerIsDelete(*marker), row.remove);
        }
        EXPECT_EQ(TSTextLayoutMarkerIsEqual(*pair->markerA()), row.type == TSTextLayoutMarkerTypeEquality);
        EXPECT_TRUE(TSTextLayoutMarkerIsA(*pair->markerA()));
        EXPECT_FALSE(TSTextLayoutMarkerIsA(*pair->markerB()));
    }
}

TEST(TSTextLayoutMarker, MarkerWithoutPairIsNothing)
{
    // It has the change type and a length, but without a pair there is no other side to measure
    // against, so the answers are no.
    const auto marker = TSTextLayoutMarker::markerWithRange({0, 3}, TSTextLayoutMarkerTypeChange);
    EXPECT_FALSE(TSTextLayoutMarkerIsChange(*marker));
    EXPECT_FALSE(TSTextLayoutMarkerIsInsert(*marker));
    EXPECT_FALSE(TSTextLayoutMarkerIsConflict(*marker));
    EXPECT_FALSE(TSTextLayoutMarkerIsA(*marker));
    EXPECT_FALSE(marker->isMergedMarker());
}

TEST(TSTextLayoutMarker, ConflictComesFromThePair)
{
    const auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 1}, {0, 1}, TSTextLayoutMarkerTypeChange);
    EXPECT_FALSE(TSTextLayoutMarkerIsConflict(*pair->markerB()));
    // Set after the markers were made: they hold no conflict state of their own and ask the pair
    // each time.
    pair->setWasConflicted(true);
    EXPECT_TRUE(TSTextLayoutMarkerIsConflict(*pair->markerB()));
}

// A three-way region as the merge builds it: A and B in a pair, the merged
// marker only in the triplet.
struct MarkerTripletFixture : testing::Test
{
    TSTextLayoutMarkerPair::Pointer pair
        = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 3}, {0, 4}, TSTextLayoutMarkerTypeChange);
    TSTextLayoutMarker::Pointer merged = TSTextLayoutMarker::markerWithRange({0, 0}, TSTextLayoutMarkerTypeChange);
    // Members are initialised in the order they are declared, so pair and merged must stay above
    // the triplet that takes their markers. The merged marker goes in the middle, between A and B.
    TSTextLayoutMarkerTriplet::Pointer triplet
        = TSTextLayoutMarkerTriplet::markerTripletWithMarkerA(pair->markerA(), merged, pair->markerB());
};

TEST_F(MarkerTripletFixture, MergedMarkerLooksAtTheAAndBMarkers)
{
    EXPECT_TRUE(merged->isMergedMarker());
    EXPECT_FALSE(pair->markerA()->isMergedMarker());
    // Siblings are the A and B of a pair, so the merged marker has none, yet through the triplet
    // it still finds their pair.
    EXPECT_EQ(merged->sibling(), nullptr);
    EXPECT_EQ(merged->pair(), pair);
    EXPECT_TRUE(TSTextLayoutMarkerIsChange(*merged)); // its own empty range plays no part

    // Emptying B leaves A's three characters against nothing, and the merged marker at once
    // reports a deletion: its answer is worked out from A and B at each call.
    pair->markerB()->setRange({0, 0});
    EXPECT_FALSE(TSTextLayoutMarkerIsChange(*merged));
    EXPECT_TRUE(TSTextLayoutMarkerIsDelete(*merged));
}

TEST_F(MarkerTripletFixture, ComparisonIndexComesFromTheTriplet)
{
    EXPECT_EQ(merged->comparisonIndex(), "Merged");
    EXPECT_EQ(pair->markerB()->comparisonIndex(), "B");
    EXPECT_EQ(pair->markerA()->sibling(), pair->markerB());
    EXPECT_EQ(triplet->layoutMarkerForComparisonIndex("Merged"), merged);
    EXPECT_EQ(triplet->layoutMarkerForComparisonIndex("A"), pair->markerA());
    // A triplet has places for A, B and the merged marker; "Unified" is none of them and gives
    // null.
    EXPECT_EQ(triplet->layoutMarkerForComparisonIndex("Unified"), nullptr);
}

TEST_F(MarkerTripletFixture, ContainmentSearchesTheTripletOfThePair)
{
    // The merged marker is not one of the pair's two, but the pair counts as holding it because
    // its markers belong to the triplet.
    EXPECT_TRUE(merged->isContainedByPairOrTriplet(*pair));
    EXPECT_TRUE(merged->isContainedByPairOrTriplet(*triplet));
    // This pair is in no triplet, so only its own A and B are contained in it.
    const auto lonePair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 1}, {0, 1}, TSTextLayoutMarkerTypeChange);
    EXPECT_FALSE(merged->isContainedByPairOrTriplet(*lonePair));
    EXPECT_TRUE(lonePair->markerB()->isContainedByPairOrTriplet(*lonePair));
}

TEST(TSTextLayoutMarker, DescriptionShowsFlagsAndAllRanges)
{
    const auto marker = TSTextLayoutMarker::markerWithRange({5, 3}, TSTextLayoutMarkerTypeChange);
    marker->setInWordDiffRegion(true);
    marker->setLineNumberRange({1, 2});
    marker->setReturnsMutatedRanges(true);
    const QString text = marker->description();
    // The first group lists the range, the merged (m), the unified (u) and the merged unified (um)
    // range, the second the same four for line numbers, marked with #. The flag makes {5, 3} print
    // as {6, 3}, while the line numbers stay at {1, 2}.
    EXPECT_TRUE(text.contains(" type:!! includes offset in word diff |{6, 3}{6, 3}m|{NSNotFound,0}u{NSNotFound,0}um| "
                              "|#{1, 2}#{1, 2}m|#{NSNotFound,0}u#{NSNotFound,0}um|>"))
        << qPrintable(text);
}
