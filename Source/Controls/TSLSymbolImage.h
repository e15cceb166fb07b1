#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Pictures for the symbol names the windows show (settings panes, overlay
// arrows, the merge badge's status, toolbar and placeholder pictures): our
// own SVG pictures under the symbol's name come first; other names map to an
// icon of the desktop's icon theme (Adwaita when the desktop names none or
// lacks the icon), with a style icon where even that may be missing. A name
// without an icon gives a null icon. Main thread only.
class TSLSymbolImage
{
public:
    TSLSymbolImage() = delete;

    // The icon theme's name for a symbol name; empty when there is none.
    static QString themeIconNameForSymbol(const QString &symbolName);
    static QIcon iconForSymbol(const QString &symbolName);
    static QPixmap pixmapForSymbol(const QString &symbolName, int pointSize, const QColor &tint);
    // The icon drawn in one colour through its own shape: symbolic icons
    // keep their alpha and take the tint.
    static QPixmap tintedPixmap(const QIcon &icon, int pointSize, const QColor &tint);
};
