#pragma once

#include "TSTextLayoutMarker.h"

#include <QColor>
#include <QString>

class TSTextLayoutMarkerTheme;
class TSTextLayoutMarkerThemeGroup;

// How the panes of a merge draw a region: the gutter's one-character mark
// and its colour, the theme member of the region's lines, the unified
// pane's line colour and when a region's text looks unchanged. Each answer
// follows from the region's conflict state, its pair's merge choice and
// whether it is selected, so the mark says what becomes of the region's
// text in the result ("–" dropped, "+" kept or brought in). Plain functions;
// any thread.
enum class TS3UpMarkerThemeMember {
    None,
    Conflict,
    ConflictSelection,
    Change,
    ChangeSelection,
    Delete,
    DeleteSelection,
    Insert,
    InsertSelection,
};

// "!" conflict, "~" change, "–" (U+2013) for text the choice drops, "+" for
// other one-sided text, nothing for an equality, "?" for anything else.
QString TS3UpMarkerCharacterForLayoutMarker(const TSTextLayoutMarker &marker);
// The gutter group's member whose background colours the mark. A selected
// region's mark takes the plain member and any other the selection member,
// the reverse of the region's own lines, so that the mark stands out on them.
TS3UpMarkerThemeMember TS3UpMarkerColorMemberForLayoutMarker(const TSTextLayoutMarker &marker, bool selected);
// The member of the region's lines (text or gutter group): the selected region takes the selection members.
TS3UpMarkerThemeMember TS3UpRegionThemeMemberForLayoutMarker(const TSTextLayoutMarker &marker, bool selected);
// The group's member; null for None or a member the theme lacks.
const TSTextLayoutMarkerTheme *TS3UpThemeMember(const TSTextLayoutMarkerThemeGroup &group,
                                                TS3UpMarkerThemeMember member);
// A decided region (or an equality) is drawn in the theme's equality text colour.
bool TS3UpUsesEqualityTextColor(const TSTextLayoutMarker &marker);
// In the unified pane of a merge: side A's lines of a change take the
// member's background, side B's its alternate background.
QColor TS3UpUnifiedLineBackgroundColor(const TSTextLayoutMarker &marker, const TSTextLayoutMarkerTheme *member);
