#pragma once

#include <QString>

#include <cstdio>

// Writes the text as UTF-8 to the stream, adding nothing.
void TSPrintFormatted(std::FILE *stream, const QString &text);
