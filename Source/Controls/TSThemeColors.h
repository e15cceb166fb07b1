#pragma once

#include <QBrush>
#include <QColor>
#include <QPalette>

// The application's own colours, worked out from the palette the application
// shows (light or dark). Main thread only (the application palette is).

// The window background with 2 % of black, then 3 % of the accent
// (highlight) colour: the background that marks the active document window.
QColor customWindowBackgroundColor(const QPalette &palette);

// Each of the colour's red, green, blue and alpha moved the fraction of the
// way (0 to 1) towards the other colour's.
QColor blendedColor(const QColor &color, double fraction, const QColor &other);

// The blue that marks what differs in a scope's file details.
QColor scopeModifiedStrokeColor();

// Whether the palette is a dark one: its window darker than its text.
bool isDarkPalette(const QPalette &palette);

// The grey of the level (0 black to 1 white) at the alpha.
QColor grayColor(double whiteValue, double alpha = 1);

// Whether the application shows its dark appearance: its palette is a dark one.
bool useDarkAppearance();

// The second colour of the checkerboards behind transparent images: an
// opaque grey of white level 0.55, 0.45 in the dark appearance.
QColor secondaryCheckerBoardColor();

// A brush that repeats every size points: two by two squares of size / 2,
// the first colour at the bottom left and top right, the second at the other
// two, drawn at the screen's backing scale.
QBrush checkerboardPatternColorWithSize(double size, const QColor &color1, const QColor &color2);
