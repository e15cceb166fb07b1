// Runs the default comparison (line and word pass) of two files once and
// prints a one-line summary; bench/run_compare.sh times it beside git.
#include "VLTextDiffGeneratorAdjusted.h"
#include "VLTextDiffResult.h"

#include "VLMemoryAdvice.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>
#include <future>

// The file's UTF-8 decoded as QString::fromUtf8() does. The file is mapped
// rather than read into a buffer of its own, and decoded straight into the
// string, whose buffer is backed by huge pages where the system allows: the
// page faults of a fresh buffer of a hundred megabytes cost more than the
// decoding.
static bool readText(const char *path, QString &text)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const uchar *bytes = size > 0 ? file.map(0, size) : nullptr;
    if (!bytes) {
        text = QString::fromUtf8(file.readAll());
        return true;
    }
    // UTF-8 never takes fewer bytes than UTF-16 units.
    text = QString(size, Qt::Uninitialized);
    VLAdviseHugePages(text.data(), static_cast<std::size_t>(size) * sizeof(QChar));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar *end = decoder.appendToBuffer(text.data(), QByteArrayView(bytes, size));
    text.truncate(end - text.constData());
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tscore-compare FILE_A FILE_B\n");
        return 2;
    }
    QString textA, textB;
    // The two files are read at the same time.
    auto readingB = std::async(std::launch::async, [&] { return readText(argv[2], textB); });
    const bool readA = readText(argv[1], textA);
    if (!readingB.get() || !readA) {
        std::fprintf(stderr, "tscore-compare: cannot read the files\n");
        return 1;
    }
    const auto generator = VLTextDiffGeneratorAdjusted::differenceGenerator();
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(textA, textB);
    if (!result)
        return 1;
    QTextStream(stdout) << result->lineDiffs().size() << " line differences, " << result->wordDiffs().size()
                        << " word differences, " << result->layoutMarkerPairs().size() << " marker pairs\n"
                        << generator->statistic().description();
    return 0;
}
