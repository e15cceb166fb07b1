#pragma once

#include "TSTextLayoutMarker.h"
#include "VLTextEdit.h"

#include <QColor>

class TSTextLayoutMarkerTheme;
class TSTextViewController;

// The colour answers both panes of the unified merge give their layout
// manager and gutter, from the pane's theme and change selection: a
// region's theme member by its conflict state, merge choice and selection,
// and the colour of the changed characters inside it. Main thread only.
class TS3UpPaneColours
{
public:
    // The member of the text group, or of the gutter group; null when the theme lacks it.
    static const TSTextLayoutMarkerTheme *regionTheme(const TSTextViewController &pane,
                                                      const TSTextLayoutMarker &marker, bool forLineNumbersView);
    static QColor borderColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker);
    // A change member's insertion point colour; invalid for other members.
    static QColor insertionPointColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker);
    static QColor gutterBackgroundColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker);
    // The gutter mark's colour: the plain member for the selected region.
    static QColor markerColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker);
    // Decided regions and equalities in the theme's equality text colour, others in their member's.
    static QColor textColor(const TSTextViewController &pane, const TSTextLayoutMarker &marker);
    // The characters that differ: the conflict (else change) highlight when
    // the edit starts inside the selected region on its side, else that of
    // the region that holds it in its pane.
    static QColor characterBackgroundColor(const TSTextViewController &pane, const VLTextEdit &edit);
};
