#pragma once

#include <QString>

// Reads hexadecimal colour text: optional framing characters "#(){}[]" and
// white space at either end, six hexadecimal digits (or eight, of which the
// last two are ignored), optionally a comma and a decimal alpha. Fills red,
// green, blue and alpha in 0 to 1 (clamped; alpha 1 when the text has none).
// Stateless; any thread.
class TSHexRGBAStringParser
{
public:
    // length is the number of components to fill, at most 4. Returns whether the text was read.
    bool parseString(const QString &string, double *components, int length) const;
};
