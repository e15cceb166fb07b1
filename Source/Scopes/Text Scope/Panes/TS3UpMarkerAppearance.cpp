/*
 * Translates a region's marker into the parts of its look: the mark character, the theme member
 * for the mark and for the lines, and the text and background rules. The functions keep no state;
 * they ask for the kind of the marker and, through choiceOf, for the merge choice of its pair.
 * Members are first named by the enum and then looked up in a theme group by TS3UpThemeMember, so
 * one answer serves both the text and the gutter group.
 */
#include "TS3UpMarkerAppearance.h"

#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerThemeGroup.h"

using Member = TS3UpMarkerThemeMember;

// A marker without a pair of the expected type counts as undecided, so its text is not treated as
// dropped.
static TSTextLayoutMarkerPairMergeChoice choiceOf(const TSTextLayoutMarker &marker)
{
    const auto pair = std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(marker.pair());
    return pair ? pair->mergeChoice() : TSTextLayoutMarkerPairMergeChoiceNone;
}

// A one-sided region whose text the chosen side leaves out of the result.
static bool choiceDropsOneSidedText(const TSTextLayoutMarker &marker)
{
    // A delete is dropped by choice B and an insert by choice A. With no choice made neither is
    // dropped, so an undecided region is marked "+".
    const TSTextLayoutMarkerPairMergeChoice choice = choiceOf(marker);
    return (TSTextLayoutMarkerIsDelete(marker) && choice == TSTextLayoutMarkerPairMergeChoiceB)
        || (TSTextLayoutMarkerIsInsert(marker) && choice == TSTextLayoutMarkerPairMergeChoiceA);
}

QString TS3UpMarkerCharacterForLayoutMarker(const TSTextLayoutMarker &marker)
{
    // The conflict test has to stay first: a marker that also passes a later test still gets "!".
    if (TSTextLayoutMarkerIsConflict(marker))
        return QStringLiteral("!");
    if (TSTextLayoutMarkerIsChange(marker))
        return QStringLiteral("~");
    if (TSTextLayoutMarkerIsDelete(marker) || TSTextLayoutMarkerIsInsert(marker))
        return choiceDropsOneSidedText(marker) ? QStringLiteral(u"\u2013") : QStringLiteral("+");
    if (TSTextLayoutMarkerIsEqual(marker))
        return QString();
    return QStringLiteral("?");
}

static Member pick(Member plain, Member selection, bool selected)
{
    return selected ? selection : plain;
}

Member TS3UpMarkerColorMemberForLayoutMarker(const TSTextLayoutMarker &marker, bool selected)
{
    // The plain member for the selected region, on purpose.
    const bool otherRegion = !selected;
    if (TSTextLayoutMarkerIsConflict(marker))
        return pick(Member::Conflict, Member::ConflictSelection, otherRegion);
    if (TSTextLayoutMarkerIsChange(marker))
        return pick(Member::Change, Member::ChangeSelection, otherRegion);
    if (TSTextLayoutMarkerIsDelete(marker) || TSTextLayoutMarkerIsInsert(marker))
        return choiceDropsOneSidedText(marker) ? pick(Member::Delete, Member::DeleteSelection, otherRegion)
                                               : pick(Member::Insert, Member::InsertSelection, otherRegion);
    // None leads to a null theme in TS3UpThemeMember, and TS3UpPaneColours::markerColor then
    // answers with transparent.
    return Member::None;
}

Member TS3UpRegionThemeMemberForLayoutMarker(const TSTextLayoutMarker &marker, bool selected)
{
    if (TSTextLayoutMarkerIsConflict(marker))
        return pick(Member::Conflict, Member::ConflictSelection, selected);
    if (TSTextLayoutMarkerIsChange(marker))
        return pick(Member::Change, Member::ChangeSelection, selected);
    const TSTextLayoutMarkerPairMergeChoice choice = choiceOf(marker);
    // Unlike in the mark's colour, whatever is not a delete is judged by the insert's rule, so the
    // result is never None. An undecided region that is neither conflict nor change takes the
    // insert member.
    const bool dropped = TSTextLayoutMarkerIsDelete(marker) ? choice == TSTextLayoutMarkerPairMergeChoiceB
                                                            : choice == TSTextLayoutMarkerPairMergeChoiceA;
    return dropped ? pick(Member::Delete, Member::DeleteSelection, selected)
                   : pick(Member::Insert, Member::InsertSelection, selected);
}

const TSTextLayoutMarkerTheme *TS3UpThemeMember(const TSTextLayoutMarkerThemeGroup &group, Member member)
{
    // The pointers returned are borrowed: the group keeps ownership, so they must not be used
    // after it has let go of the theme.
    switch (member) {
    case Member::Conflict:
        return group.conflictTheme.get();
    case Member::ConflictSelection:
        return group.conflictSelectionTheme.get();
    case Member::Change:
        return group.changeTheme.get();
    case Member::ChangeSelection:
        return group.changeSelectionTheme.get();
    case Member::Delete:
        return group.deleteTheme.get();
    case Member::DeleteSelection:
        return group.deleteSelectionTheme.get();
    case Member::Insert:
        return group.insertTheme.get();
    case Member::InsertSelection:
        return group.insertSelectionTheme.get();
    case Member::None:
        break;
    }
    return nullptr;
}

bool TS3UpUsesEqualityTextColor(const TSTextLayoutMarker &marker)
{
    // Any choice counts, including one that drops the region's text; only undecided inequalities
    // keep their region's text colour.
    return marker.type() == TSTextLayoutMarkerTypeEquality || choiceOf(marker) != TSTextLayoutMarkerPairMergeChoiceNone;
}

QColor TS3UpUnifiedLineBackgroundColor(const TSTextLayoutMarker &marker, const TSTextLayoutMarkerTheme *member)
{
    if (!member)
        return {};
    const auto *change = dynamic_cast<const TSTextLayoutMarkerChangeTheme *>(member);
    // Only a change theme has an alternate background. A marker off side A whose member is of
    // another theme type therefore falls through to the plain background.
    if (change && !TSTextLayoutMarkerIsA(marker))
        return change->alternateBackgroundColor;
    return member->backgroundColor;
}
