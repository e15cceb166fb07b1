#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRectF>
#include <QString>

// The application's own colours: the change colours of the comparison views
// with their light and dark values, the window tint and the checkerboards
// behind transparent images. Every colour is worked out at each call from the
// appearance at that moment (never kept): callers that hold one recompute it
// when the palette changes. Main thread only (the application palette is).

// The window background with 2 % of black, then 3 % of the accent
// (highlight) colour: the background that marks the active document window.
QColor customWindowBackgroundColor(const QPalette &palette);

// Each of the colour's red, green, blue and alpha moved the fraction of the
// way (0 to 1) towards the other colour's.
QColor blendedColor(const QColor &color, double fraction, const QColor &other);

// The colours that mark each kind of change, a little translucent (more so in
// the light appearance), and their opaque stroke colours.
QColor scopeModifiedColor();
QColor scopeModifiedStrokeColor();
QColor scopeAddedColor();
QColor scopeAddedStrokeColor();
QColor scopeDeletedColor();
QColor scopeDeletedStrokeColor();
QColor scopeMovedColor();
QColor scopeMovedStrokeColor();
QColor scopeConflictColor();
QColor scopeConflictStrokeColor();
QColor scopeUntrackedColor();
QColor scopeUntrackedStrokeColor();
// Equal content: a violet whose hue and saturation differ between the appearances.
QColor scopeEqualFillColor();
QColor scopeEqualSelectedFillColor();
QColor scopeEqualStrokeColor();
// Fractions of a full turn and of full saturation.
double equalHue();
double equalSaturation();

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

// The application's named colours ("General/Divider", "General/HashViewBase",
// "General/LiveWorkingCopyBase"); an invalid colour for an unknown name.
QColor assetColorNamed(const QString &name);

// The desktop's named accent colours, opaque, in their light or dark value
// by the appearance at the moment of the call.
enum class TSSystemColor { Red, Blue, Green, Mint, Teal, Purple, Pink, Orange, Yellow, Brown, Gray };
QColor systemColor(TSSystemColor color);

// Whether the palette is a dark one: its window darker than its text.
bool isDarkPalette(const QPalette &palette);

// The grey of the level (0 black to 1 white) at the alpha.
QColor grayColor(double whiteValue, double alpha = 1);

// Whether the application shows its dark appearance: dark when the
// "AppearanceOverride" setting says dark (2), light when it says light (1),
// otherwise when the application's palette is a dark one. The application's
// one test of darkness.
bool isDark();
// The same answer: Qt names no high-contrast appearances, so the two tests
// that differ only for those agree here.
bool useDarkAppearance();

// The second colour of the checkerboards behind transparent images: an
// opaque grey of white level 0.55, 0.45 in the dark appearance.
QColor secondaryCheckerBoardColor();

// The checkerboard plane of squares of size / 2, cut to the rectangle (in
// points of the plane, one pixel per point): the square whose top left is the
// plane's origin has the second colour, its neighbours the first.
QImage checkerboardPatternImageWithSize(double size, const QRectF &rect, const QColor &color1, const QColor &color2);
// One tile of two by two squares: the rectangle (0, 0, size, size).
QImage checkerboardPatternImageWithSize(double size, const QColor &color1, const QColor &color2);
// A brush that repeats that tile every size points, drawn at the screen's backing scale.
QBrush checkerboardPatternColorWithSize(double size, const QColor &color1, const QColor &color2);
// Squares of 6 points in light grey and grey.
QBrush defaultCheckerboardPatternColor();
