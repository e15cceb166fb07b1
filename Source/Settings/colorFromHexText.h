#pragma once

#include <QColor>
#include <QString>

// The colour of a text "#rrggbb" (the "#" optional, white space and line ends
// around it ignored), opaque; any other text gives the grey of white level 0.5.
// The colour defaults of the settings are written this way.
QColor colorFromHexText(const QString &text);
