#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// Pictures for the symbol names the document views show (overlay arrows,
// the merge badge's status): each name maps to an icon of the desktop's icon
// theme, drawn in one tint colour. A name without an icon gives a null
// pixmap. Main thread only.
class TSLSymbolImage
{
public:
    TSLSymbolImage() = delete;

    // The icon theme's name for a symbol name; empty when there is none.
    static QString themeIconNameForSymbol(const QString &symbolName);
    static QPixmap pixmapForSymbol(const QString &symbolName, int pointSize, const QColor &tint);
};
