#pragma once

#include <QString>

// Reads the text-scope themes' decimal colour text "(r, g, b, a)": three whole
// numbers from 0 to 255 and an optional decimal alpha (1 when absent), framing
// characters "(){}[]," and white space skipped. Fills red / 255, green / 255,
// blue / 255 and alpha, clamped to 0 to 1. Stateless; any thread.
class TSRGBAStringParser
{
public:
    // Returns whether the three whole numbers were read.
    bool parseString(const QString &string, double *components, int length) const;
};
