#pragma once

#include <QIcon>
#include <QString>
#include <QtGlobal>

// The names and pictures of the nine anchor positions (TSLImageAnchorAlignment:
// 0 centre, 1 top, 2 top left, 3 top right, 4 right, 5 bottom, 6 bottom left,
// 7 bottom right, 8 left) and their place on the 3 × 3 grid, rows from the
// top and columns from the left. Any thread for the texts; the pictures on
// the main thread.

// "Center", "Top Left", …; "Unknown" above 8.
QString TSLDisplayNameForImageAlignment(quint64 alignment);
// "square.grid.3x3.topleft.filled" and its siblings.
QString TSLSymbolNameForImageAlignment(quint64 alignment);
// The grid with the anchor's cell filled, drawn from our own symbol pictures.
QIcon TSLImageForImageAlignment(quint64 alignment);
// The anchor of a grid cell; 0 (centre) outside the grid.
quint64 TSLImageAlignmentForGridCell(int row, int column);
