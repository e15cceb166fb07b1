/*
 * Scans three colour numbers and an optional alpha into a local array, which is copied out only on
 * success.
 */
#include "TSRGBAStringParser.h"

#include "TSColorTextScanner.h"

#include <algorithm>

bool TSRGBAStringParser::parseString(const QString &string, double *components, int length) const
{
    TSColorTextScanner scanner(string, QStringLiteral("(){}[],"));
    double rgba[4] = {0, 0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const auto value = scanner.scanInteger();
        if (!value)
            return false;
        rgba[i] = double(*value) / 255.0;
        if (i < 2 && scanner.isAtEnd())
            return false;
    }
    if (const auto alpha = scanner.scanDouble())
        rgba[3] = *alpha;
    // A failed read leaves components untouched. "(300, 51, 0)" gives 1, 0.2, 0 and alpha 1.
    for (int i = 0; i < std::min(length, 4); ++i)
        components[i] = std::clamp(rgba[i], 0.0, 1.0);
    return true;
}
