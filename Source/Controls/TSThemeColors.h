#pragma once

#include <QBrush>
#include <QColor>
#include <QPalette>
#include <QString>

// The application's own colours, worked out from the palette the application
// shows (light or dark). Main thread only (the application palette is).

// The window background with 2 % of black, then 3 % of the accent
// (highlight) colour: the background that marks the active document window.
QColor customWindowBackgroundColor(const QPalette &palette);

// Each of the colour's red, green, blue and alpha moved the fraction of the
// way (0 to 1) towards the other colour's.
QColor blendedColor(const QColor &color, double fraction, const QColor &other);

// The colours that mark a modified, added, deleted or untracked item, each a little
// translucent (more so in the light appearance), and the blue that marks what
// differs in a scope's file details.
QColor scopeModifiedColor();
QColor scopeModifiedStrokeColor();
QColor scopeAddedColor();
QColor scopeDeletedColor();
// The stroke colours of added, deleted and moved items (opaque), and the
// colour of untracked items: the changeset list's status symbols.
QColor scopeAddedStrokeColor();
QColor scopeDeletedStrokeColor();
QColor scopeMovedStrokeColor();
QColor scopeUntrackedColor();

// The colour with its alpha replaced by 0.3 (dark) or 0.25 (light): a row's tint.
QColor backgroundForBase(const QColor &base);
// The colour with its alpha replaced by 0.75 (dark) or 0.7 (light), then 5 % of black blended in.
QColor selectedBackgroundForBase(const QColor &base);
QColor scopeModifiedBackgroundColor();
QColor scopeAddedBackgroundColor();
QColor scopeDeletedBackgroundColor();
QColor scopeModifiedSelectedBackgroundColor();
QColor scopeAddedSelectedBackgroundColor();
QColor scopeDeletedSelectedBackgroundColor();

// The application's named colours ("General/Divider"); an invalid colour for an unknown name.
QColor assetColorNamed(const QString &name);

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
