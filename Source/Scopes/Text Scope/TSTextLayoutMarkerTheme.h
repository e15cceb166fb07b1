#pragma once

#include <QColor>

// The colours of one kind of layout marker (a change, an insertion, a
// deletion or a conflict, selected or not) in a text-scope theme. An invalid
// colour means the theme has none. Plain value; any thread.
struct TSTextLayoutMarkerTheme
{
    QColor backgroundColor;
    QColor borderColor;
    // Only the change themes carry these.
    QColor alternateBackgroundColor;
    QColor characterHighlightBackgroundColor;
    QColor insertionPointColor;
    QColor unifiedMarkerDivisionColor;
};
