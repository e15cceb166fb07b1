#pragma once

#include <QColor>
#include <QPixmap>

// The colour wherever the picture is opaque, at the picture's own
// opacity there. Tinted pictures are kept by picture and by the colour's
// full RGBA value, so a control that redraws with the same colour reuses
// one picture. Main thread (the pixmap cache is).
QPixmap PLTintedPixmap(const QPixmap &image, const QColor &color);
