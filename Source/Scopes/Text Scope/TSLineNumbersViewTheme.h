#pragma once

#include <QColor>
#include <QVariant>

// The gutter's part of a text-scope theme. Shadows are kept as attribute
// values (an invalid QVariant: none); an invalid colour means the theme has
// none. Plain value; any thread.
struct TSLineNumbersViewTheme
{
    QColor lineNumberTextColor;
    QVariant lineNumberShadow;
    QColor highlightedLineNumberTextColor;
    QVariant highlightedLineNumberShadow;
    QColor selectedLineNumberTextColor;
    QVariant selectedLineNumberShadow;
    QColor selectedHighlightedLineNumberTextColor;
    QVariant selectedHighlightedLineNumberShadow;
    QColor backgroundColor;
    QColor borderColor;
    QColor selectedLayoutMarkerHighlightStrokeColor;
    unsigned selectedLayoutMarkerHighlightStrokeEdge = 0;
    QColor ABIdentifierTextColor;
};
