#pragma once

#include <QFont>

// Fonts of the text view kit. Sizes are in points, which are device-independent
// pixels here. Need a QGuiApplication; main thread.

// The size of the platform's interface text.
double systemFontSize();

// The monospaced font text is edited in: the system's fixed-pitch font at
// that size, medium weight where the family has it.
QFont textEditorFontOfSize(double size);
QFont textEditorFont();

// The size line numbers are set in beside text of the given size: one point
// smaller (at least 7) below 14 points, nine tenths (floored) from there,
// computed at single precision.
double lineNumberSizeForFontSize(double size);

// The font line numbers are set in: the system's fixed-pitch font, so that
// every digit has the same width, at the size and weight. Qt cannot switch
// on tabular digits or condense a family, so a fixed-pitch family stands in
// for both.
QFont lineNumberFontOfSize(double size, QFont::Weight weight = QFont::Normal);

// The italic variant of the font.
QFont italicFont(const QFont &font);

// The font with digits of one width, so that numbers in a column line up:
// the font itself when its digits already share one width (most interface
// families set tabular digits by default), else the system's fixed-pitch
// font at the same size, weight and slant.
QFont monospacedNumbersFont(const QFont &font);
