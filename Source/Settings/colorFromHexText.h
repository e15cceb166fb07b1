#pragma once

#include <QColor>
#include <QString>

// The colour of a text "#rrggbb" (the "#" optional, white space and line ends
// around it ignored), opaque. The six places are six user-perceived
// characters read as one hexadecimal integer; a leading "+" or "-" takes one
// of them, and a negative number gives the low 24 bits of its two's
// complement ("-00001" is white). Any other text gives the grey of white
// level 0.5. The colour defaults and preset colours of the settings are
// written this way.
QColor colorFromHexText(const QString &text);
