#pragma once

#include <QColor>
#include <QVariant>

// The Blocks layout's part of a text-scope theme: the band that pads the
// shorter side of a change. The shadow is kept as an attribute value (an
// invalid QVariant: none); an invalid colour means the theme has none.
// Plain value; any thread.
struct TSBlocksSeparatorTheme
{
    QColor backgroundColor;
    bool hasBorder = false;
    QColor borderStrokeColor;
    bool hasInnerShadow = false;
    QVariant innerShadow;
};
