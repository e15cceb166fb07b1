#pragma once

#include <QString>

#include <cstdio>

// Writes the text as UTF-8 to the stream, adding nothing; the bytes of a name
// that were not UTF-8 (see TSCLIFileName) go out as they came.
void TSPrintFormatted(std::FILE *stream, const QString &text);
