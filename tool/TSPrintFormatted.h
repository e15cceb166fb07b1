#pragma once

#include <cstdio>
#include <string>

// Writes the text to the stream as it is, adding nothing: a name that is not
// UTF-8 goes out in the bytes it came in.
void TSPrintFormatted(std::FILE *stream, const std::string &text);
