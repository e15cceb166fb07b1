#pragma once

#include "PLError.h"

#include <QImage>
#include <QString>
#include <QUrl>

// Rasterising SVG files into bitmaps, sized from the document's outermost
// svg element. Reentrant; drawing text in an SVG needs a QGuiApplication
// (fonts), so callers run inside one.

// The rasteriser's error domain; its errors carry no user info.
inline const QString CoreSVGRasterizerErrorDomain = QStringLiteral("CoreSVGRasterizer");

enum CoreSVGRasterizerErrorCode : qint64 {
    // The file cannot be read and the reader gave no error of its own.
    CoreSVGRasterizerErrorUnreadable = 1,
    // Neither the view box nor the width and height give a positive size.
    CoreSVGRasterizerErrorNoSize = 2,
    // The bytes are not an SVG document that can be drawn.
    CoreSVGRasterizerErrorUndrawable = 3,
    // The bitmap cannot be made: allocation failed, or a side would exceed
    // TSMaximumImagePixelsPerSide.
    CoreSVGRasterizerErrorNoBitmap = 4,
};

// The SVG file at url drawn into a transparent ARGB bitmap of
// ceil(width × scale) by ceil(height × scale) pixels; a scale that is not
// positive counts as 1. The size is the view box's width and height when it
// lists four numbers with positive width and height, else the width and
// height attributes (plain lengths, not percentages). On failure a null image
// and error set: the file reader's own error when it could not read the
// file, else CoreSVGRasterizerErrorDomain with one of the codes above.
QImage CIImageFromCoreSVGFileURL(double scale, const QUrl &url, PLError *error);

// The value of the attribute name (a plain attribute name, put into the
// pattern as it is) in an element's opening tag: the first name="…" or
// name='…', name matched case-insensitively at a word boundary. A null string
// when there is none.
QString ExtractAttribute(const QString &tag, const QString &name);

// The leading number of a length such as "12", " 10.5 " or "100px" (units
// after the number are ignored). False, with number untouched, for a null or
// blank text, a percentage, no leading number, or a number that is not
// greater than 0.
bool ParseNumberFromLength(const QString &string, double *number);
