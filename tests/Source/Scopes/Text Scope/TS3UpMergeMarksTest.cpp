// What the panes of a merge draw for a region: the gutter mark and its
// colour, the theme member of the region's lines, when its text turns to the
// equality colour, the unified pane's line colour by side, and which
// regions count as seen in the panes.
#include "TS3UpMarkerAppearance.h"
#include "TSText3UpLayoutController.h"
#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerThemeGroup.h"
#include "TSTextLayoutMarkerTriplet.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Member = TS3UpMarkerThemeMember;

enum class Kind { Conflict, Change, Deletion, Insertion, Equality };

// One region of a merge: its pair, and the triplet that holds its markers.
struct Region
{
    TSTextLayoutMarkerPair::Pointer pair;
    TSTextLayoutMarkerTriplet::Pointer triplet;

    TSTextLayoutMarker &a() const { return *pair->markerA(); }
    TSTextLayoutMarker &b() const { return *pair->markerB(); }
    TSTextLayoutMarker &merged() const { return *triplet->markerMerged(); }
};

Region makeRegion(VLRange a, VLRange merged, VLRange b, TSTextLayoutMarkerType type, bool conflicted = false,
                  TSTextLayoutMarkerPairMergeChoice choice = TSTextLayoutMarkerPairMergeChoiceNone)
{
    const auto markerA = TSTextLayoutMarker::markerWithRange(a, type);
    const auto markerB = TSTextLayoutMarker::markerWithRange(b, type);
    const auto markerMerged = TSTextLayoutMarker::markerWithRange(merged, type);
    Region region{TSTextLayoutMarkerPair::makeWithItemA(markerA, markerB),
                  TSTextLayoutMarkerTriplet::markerTripletWithMarkerA(markerA, markerMerged, markerB)};
    region.pair->setWasConflicted(conflicted);
    region.pair->setMergeChoice(choice);
    return region;
}

Region regionOfKind(Kind kind, TSTextLayoutMarkerPairMergeChoice choice)
{
    switch (kind) {
    case Kind::Conflict:
        return makeRegion({0, 4}, {0, 4}, {0, 5}, TSTextLayoutMarkerTypeChange, true, choice);
    case Kind::Change:
        return makeRegion({0, 4}, {0, 4}, {0, 5}, TSTextLayoutMarkerTypeChange, false, choice);
    case Kind::Deletion:
        return makeRegion({0, 4}, {0, 4}, {0, 0}, TSTextLayoutMarkerTypeChange, false, choice);
    case Kind::Insertion:
        return makeRegion({0, 0}, {0, 0}, {0, 5}, TSTextLayoutMarkerTypeChange, false, choice);
    case Kind::Equality:
        return makeRegion({0, 4}, {0, 4}, {0, 4}, TSTextLayoutMarkerTypeEquality, false, choice);
    }
    return {};
}

// A kind of region, the choice that drops its text from the result (none
// for two-sided regions), and what it shows when that choice is made or not.
struct KindRow
{
    const char *name;
    Kind kind;
    std::optional<TSTextLayoutMarkerPairMergeChoice> droppingChoice;
    QString markDropped, markKept;
    Member regionDropped, regionKept; // plain members; the selection members go with selection
    Member markColourDropped, markColourKept; // for a region that is not selected
};

Member selectionMember(Member plain)
{
    switch (plain) {
    case Member::Conflict:
        return Member::ConflictSelection;
    case Member::Change:
        return Member::ChangeSelection;
    case Member::Delete:
        return Member::DeleteSelection;
    case Member::Insert:
        return Member::InsertSelection;
    default:
        return plain;
    }
}

Member plainMember(Member selection)
{
    switch (selection) {
    case Member::ConflictSelection:
        return Member::Conflict;
    case Member::ChangeSelection:
        return Member::Change;
    case Member::DeleteSelection:
        return Member::Delete;
    case Member::InsertSelection:
        return Member::Insert;
    default:
        return selection;
    }
}

const QString kEnDash = QStringLiteral(u"\u2013");

class MergeRegionAppearanceTest : public ::testing::TestWithParam<KindRow>
{
};

TEST_P(MergeRegionAppearanceTest, MarkColourAndLinesFollowStateChoiceAndSelection)
{
    const KindRow &row = GetParam();
    for (TSTextLayoutMarkerPairMergeChoice choice = 0; choice <= TSTextLayoutMarkerPairMergeChoiceCustom; ++choice) {
        const Region region = regionOfKind(row.kind, choice);
        const bool dropped = row.droppingChoice && *row.droppingChoice == choice;
        for (const TSTextLayoutMarker *marker : {&region.a(), &region.b(), &region.merged()}) {
            for (const bool selected : {false, true}) {
                SCOPED_TRACE(testing::Message() << "choice " << choice << (selected ? " selected" : " plain")
                                                << " side " << marker->comparisonIndex().toStdString());
                EXPECT_EQ(TS3UpMarkerCharacterForLayoutMarker(*marker), dropped ? row.markDropped : row.markKept);
                const Member region = dropped ? row.regionDropped : row.regionKept;
                EXPECT_EQ(TS3UpRegionThemeMemberForLayoutMarker(*marker, selected),
                          selected ? selectionMember(region) : region);
                // The mark of the selected region takes the plain member, the others the selection member.
                const Member mark = dropped ? row.markColourDropped : row.markColourKept;
                EXPECT_EQ(TS3UpMarkerColorMemberForLayoutMarker(*marker, selected),
                          selected ? plainMember(mark) : mark);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MergeRegionAppearanceTest,
    ::testing::Values(
        // A resolved conflict keeps its mark and colours: the state is whether it was a conflict.
        KindRow{"Conflict", Kind::Conflict, std::nullopt, "!", "!", Member::Conflict, Member::Conflict,
                Member::ConflictSelection, Member::ConflictSelection},
        KindRow{"Change", Kind::Change, std::nullopt, "~", "~", Member::Change, Member::Change, Member::ChangeSelection,
                Member::ChangeSelection},
        // Text deleted on B's side leaves the result when B is chosen.
        KindRow{"DeletionDroppedByB", Kind::Deletion, TSTextLayoutMarkerPairMergeChoiceB, kEnDash, "+", Member::Delete,
                Member::Insert, Member::DeleteSelection, Member::InsertSelection},
        // Text inserted on B's side stays out when A is chosen.
        KindRow{"InsertionDroppedByA", Kind::Insertion, TSTextLayoutMarkerPairMergeChoiceA, kEnDash, "+",
                Member::Delete, Member::Insert, Member::DeleteSelection, Member::InsertSelection},
        // An equality has no mark and no mark colour; its lines follow the non-deletion rule.
        KindRow{"Equality", Kind::Equality, TSTextLayoutMarkerPairMergeChoiceA, "", "", Member::Delete, Member::Insert,
                Member::None, Member::None}),
    [](const ::testing::TestParamInfo<KindRow> &info) { return std::string(info.param.name); });

TEST(MergeRegionAppearanceTest, DecidedRegionsAndEqualitiesUseTheEqualityTextColour)
{
    struct Row
    {
        Kind kind;
        TSTextLayoutMarkerPairMergeChoice choice;
        bool equalityColour;
    } rows[] = {{Kind::Equality, 0, true},  {Kind::Change, 0, false},  {Kind::Change, 2, true},
                {Kind::Conflict, 0, false}, {Kind::Conflict, 5, true}, {Kind::Insertion, 3, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.kind) << " choice " << row.choice);
        const Region region = regionOfKind(row.kind, row.choice);
        EXPECT_EQ(TS3UpUsesEqualityTextColor(region.a()), row.equalityColour);
        EXPECT_EQ(TS3UpUsesEqualityTextColor(region.merged()), row.equalityColour);
    }
}

TEST(MergeRegionAppearanceTest, UnifiedLinesOfAPlainAndOfBAlternateInAChangeMember)
{
    TSTextLayoutMarkerChangeTheme change;
    change.backgroundColor = QColor(Qt::red);
    change.alternateBackgroundColor = QColor(Qt::blue);
    TSTextLayoutMarkerTheme insert;
    insert.backgroundColor = QColor(Qt::green);
    const Region region = regionOfKind(Kind::Change, 0);

    EXPECT_EQ(TS3UpUnifiedLineBackgroundColor(region.a(), &change), QColor(Qt::red));
    EXPECT_EQ(TS3UpUnifiedLineBackgroundColor(region.b(), &change), QColor(Qt::blue));
    EXPECT_EQ(TS3UpUnifiedLineBackgroundColor(region.a(), &insert), QColor(Qt::green));
    EXPECT_EQ(TS3UpUnifiedLineBackgroundColor(region.b(), &insert), QColor(Qt::green));
    EXPECT_FALSE(TS3UpUnifiedLineBackgroundColor(region.a(), nullptr).isValid());
}

TEST(MergeRegionAppearanceTest, MembersComeFromTheGroupAndAbsentOnesAreNull)
{
    TSTextLayoutMarkerThemeGroup group;
    group.conflictSelectionTheme = std::make_shared<TSTextLayoutMarkerChangeTheme>();
    group.deleteTheme = std::make_shared<TSTextLayoutMarkerTheme>();
    EXPECT_EQ(TS3UpThemeMember(group, Member::ConflictSelection), group.conflictSelectionTheme.get());
    EXPECT_EQ(TS3UpThemeMember(group, Member::Delete), group.deleteTheme.get());
    EXPECT_EQ(TS3UpThemeMember(group, Member::Conflict), nullptr);
    EXPECT_EQ(TS3UpThemeMember(group, Member::None), nullptr);
}

// Three regions, their markers placed in each pane's text.
struct ThreeRegions
{
    Region first = makeRegion({0, 10}, {0, 10}, {0, 10}, TSTextLayoutMarkerTypeChange);
    Region second = makeRegion({10, 0}, {10, 5}, {10, 5}, TSTextLayoutMarkerTypeChange);
    Region third = makeRegion({40, 5}, {60, 0}, {40, 3}, TSTextLayoutMarkerTypeChange);

    QList<TSTextLayoutMarker::Pointer> side(TSTextLayoutMarker::Pointer (TSTextLayoutMarkerTriplet::*marker)()
                                                const) const
    {
        return {(*first.triplet.*marker)(), (*second.triplet.*marker)(), (*third.triplet.*marker)()};
    }
};

TEST(VisibleTripletsTest, EmptyMarkerAtTheFirstVisibleCharacterCountsAndEachTripletIsListedOnce)
{
    const ThreeRegions regions;
    using C = TSText3UpLayoutController;
    const auto a = regions.side(&TSTextLayoutMarkerTriplet::markerA);
    const auto merged = regions.side(&TSTextLayoutMarkerTriplet::markerMerged);
    const auto b = regions.side(&TSTextLayoutMarkerTriplet::markerB);

    // A shows characters 10 to 20: only the empty marker at 10. B shows 0 to 12: the first two regions.
    EXPECT_EQ(C::tripletsOfMarkersInView({{a, {10, 10}}, {merged, {100, 5}}, {b, {0, 12}}},
                                         TSTextLayoutMarkerTypeChange, false),
              (QList<TSTextLayoutMarkerTriplet::Pointer>{regions.second.triplet, regions.first.triplet}));
    // Sorted, the order is the regions' own.
    EXPECT_EQ(C::tripletsOfMarkersInView({{a, {10, 10}}, {merged, {100, 5}}, {b, {0, 12}}},
                                         TSTextLayoutMarkerTypeChange, true),
              (QList<TSTextLayoutMarkerTriplet::Pointer>{regions.first.triplet, regions.second.triplet}));
    // The merged pane alone shows the third region's empty marker at 60, the start of its view.
    EXPECT_EQ(C::tripletsOfMarkersInView({{a, {100, 5}}, {merged, {60, 10}}, {b, {100, 5}}},
                                         TSTextLayoutMarkerTypeChange, false),
              (QList<TSTextLayoutMarkerTriplet::Pointer>{regions.third.triplet}));
    // An empty marker just past the view, a range that only touches it, or another type: none.
    EXPECT_TRUE(C::tripletsOfMarkersInView({{a, {0, 10}}, {merged, {55, 5}}, {b, {43, 10}}},
                                           TSTextLayoutMarkerTypeEquality, false)
                    .isEmpty());
    EXPECT_EQ(C::tripletsOfMarkersInView({{a, {45, 10}}, {merged, {55, 5}}, {b, {20, 20}}},
                                         TSTextLayoutMarkerTypeChange, false),
              (QList<TSTextLayoutMarkerTriplet::Pointer>{}));
}

} // namespace
