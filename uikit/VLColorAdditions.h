#pragma once

class QColor;

// The colour's luminance in sRGB, 0.2126 R + 0.7152 G + 0.0722 B, from 0 to 1.
double grayValue(const QColor &color);
