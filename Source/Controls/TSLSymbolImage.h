#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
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

    static QIcon iconForSymbol(const QString &symbolName);
    static QPixmap pixmapForSymbol(const QString &symbolName, int pointSize, const QColor &tint);
    // A symbol of several layers, each drawn in its colour of the palette,
    // the first colour's layer on top. The layers are our own pictures
    // "Layers/<symbol>/<n>.svg", the n-th for the n-th colour; a symbol
    // without them is drawn whole in the first colour.
    static QPixmap palettePixmapForSymbol(const QString &symbolName, int pointSize, const QList<QColor> &colors);
    // The icon drawn in one colour through its own shape: symbolic icons
    // keep their alpha and take the tint.
    static QPixmap tintedPixmap(const QIcon &icon, int pointSize, const QColor &tint);
};
