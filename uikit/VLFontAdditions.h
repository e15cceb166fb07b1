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
