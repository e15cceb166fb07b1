#pragma once

#include "VLTextAttributes.h"

#include <QRectF>
#include <QString>

class QPainter;

// Draws a short string with text attributes (font, colour, left
// alignment) at the top left of a rectangle, without the line-fragment
// padding of the text panes: the unified gutter's "A" and "B" indicators.
// Plain value; main thread only (it paints).
class TSTextStack
{
public:
    void drawAttributedString(QPainter *painter, const QString &string, const VLTextAttributes &attributes,
                              const QRectF &rect) const;
};
