#pragma once

#include <QColor>
#include <QFont>
#include <QList>

// How a symbol picture is drawn: its size, the weight of the text beside it,
// and its colouring. Our pictures are one-colour SVGs, so a colouring comes
// down to the one colour they are drawn in: the given colour of a
// hierarchical colouring, the first of a palette, else the text colour. A
// plain value; any thread (the colours of the named configurations are read
// from the application's palette on the main thread).
struct TSSymbolConfiguration
{
    enum class Rendering { Plain, Hierarchical, Monochrome, Palette };

    // 0 keeps the picture's own size: no configuration.
    double pointSize = 0;
    QFont::Weight weight = QFont::Normal;
    bool largeScale = false;
    Rendering rendering = Rendering::Plain;
    // Hierarchical: one colour, or none for the text colour; palette: the colours in order.
    QList<QColor> colors;

    bool isNull() const { return pointSize <= 0 && rendering == Rendering::Plain; }
    // The colour a one-colour picture is drawn in; invalid for a plain configuration.
    QColor primaryColor() const;
};

// Point size 17, semibold, hierarchical in the colour (the text colour when invalid).
TSSymbolConfiguration headerIconConfigurationWithColor(const QColor &color = QColor());
// Menus take the pictures as they are: a null configuration.
TSSymbolConfiguration menuIconConfiguration();
// Point size 13, bold, large; hierarchical in the colour, or monochrome when asked.
TSSymbolConfiguration sidebarIconConfigurationWithColor(const QColor &color, bool monochrome = false);
// The system's small font size, bold, large, monochrome.
TSSymbolConfiguration filterIconConfiguration();
// Point size 17, semibold; a palette of the secondary label colour, then the colour.
TSSymbolConfiguration bottomTolbarSliderIconConfigurationWithColor(const QColor &color);

// The interface's secondary text: the text colour at half strength.
QColor secondaryLabelColor();
// The interface's faintest text, for dates and hints: the text colour at 0.26.
QColor tertiaryLabelColor();
// The size of the platform's small interface text.
double smallSystemFontSize();
// The font in a condensed face whose ten digits share one width, so that
// hashes and counts line up: the font's own family when its digits do, else
// a sans-serif family whose digits do. Qt 6.4 sets no font features.
QFont condensedMonospacedNumbersFont(const QFont &font);
