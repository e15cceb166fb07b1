#pragma once

#include "TSTextLayoutMarkerTheme.h"

// The marker themes of one kind of view (the text view's lines or the
// gutter's), plain and selected, for every kind of marker. Plain value; any
// thread.
struct TSTextLayoutMarkerThemeGroup
{
    TSTextLayoutMarkerTheme changeTheme;
    TSTextLayoutMarkerTheme changeSelectionTheme;
    TSTextLayoutMarkerTheme insertTheme;
    TSTextLayoutMarkerTheme insertSelectionTheme;
    TSTextLayoutMarkerTheme deleteTheme;
    TSTextLayoutMarkerTheme deleteSelectionTheme;
    TSTextLayoutMarkerTheme conflictTheme;
    TSTextLayoutMarkerTheme conflictSelectionTheme;
};
