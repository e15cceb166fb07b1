#pragma once

#include "TSTextLayoutMarkerThemeGroup.h"

#include <QColor>
#include <QString>

class TSTextViewController;
class VLTextEdit;

// The colours of a text pane's changes, by the theme's groups and the
// pane's change selection: region backgrounds and borders for the text and
// the gutter, the changed characters' highlight and the gutter's marks.
// Owned by its pane, whose theme and selection it reads; main thread only.
class TSTextPaneMarkerColours
{
public:
    explicit TSTextPaneMarkerColours(TSTextViewController &pane);

    // By the theme group of the asking view; themes may lack any member, and an absent member has no colours.
    static QColor lineRangeBackgroundColorForLayoutMarker(const TSTextLayoutMarker &marker,
                                                          const TSTextLayoutMarkerThemeGroup &group, bool selected);
    QColor borderColorForLayoutMarker(const TSTextLayoutMarker &marker,
                                      const TSTextLayoutMarkerThemeGroup &group) const;
    QColor characterBackgroundColorForEdit(const VLTextEdit &edit) const;
    // The gutter's mark of a change: the plain member's colour when it is selected, the selection's otherwise.
    QColor lineNumbersMarkerColorForLayoutMarker(const TSTextLayoutMarker &marker) const;
    QColor insertionPointColor() const;
    static QString markerCharacterForLayoutMarker(const TSTextLayoutMarker &marker);
    // The theme's text group, or its gutter group; empty without one.
    const TSTextLayoutMarkerThemeGroup &textViewGroup() const;
    const TSTextLayoutMarkerThemeGroup &lineNumbersGroup() const;

private:
    TSTextViewController &m_pane;
};
