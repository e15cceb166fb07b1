/*
 * Writes by length, so NULs inside the text survive, and flushes at once.
 */
#include "TSPrintFormatted.h"

void TSPrintFormatted(std::FILE *stream, const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}
