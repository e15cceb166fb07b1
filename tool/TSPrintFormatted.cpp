#include "TSPrintFormatted.h"

#include "TSCLIFileName.h"

void TSPrintFormatted(std::FILE *stream, const QString &text)
{
    // A name that is not UTF-8 is written in its own bytes, as it was given.
    const QByteArray bytes = TSCLIFileName::toNative(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}
