// Runs the default comparison (line and word pass) of two files once and
// prints a one-line summary; bench/run_compare.sh times it beside git.
#include "VLMemoryAdvice.h"
#include "VLTextDiffGeneratorAdjusted.h"
#include "VLTextDiffResult.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>
#include <future>

#include <sys/mman.h>
#include <unistd.h>

// Bytes decoded at a time. The mapped pages of a chunk are dropped once it is
// decoded, so a file is never resident in full beside its text.
static constexpr qint64 kChunkByteCount = qint64{4} << 20;

// Where the chunk from `from` ends: after a line feed, where no decoding is
// under way, and not before a byte order mark, which a stateless decoder
// drops at the start of its input. The rest of the file when there is none.
static qint64 chunkEnd(const uchar *bytes, qint64 from, qint64 size)
{
    if (size - from <= kChunkByteCount)
        return size;
    for (qint64 end = from + kChunkByteCount; end > from; --end) {
        if (bytes[end - 1] == '\n' && bytes[end] != 0xEF)
            return end;
    }
    return size;
}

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
    QChar *out = text.data();
    const qint64 pageSize = sysconf(_SC_PAGESIZE);
    for (qint64 from = 0; from < size;) {
        const qint64 end = chunkEnd(bytes, from, size);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        out = decoder.appendToBuffer(out, QByteArrayView(bytes + from, end - from));
        // The mapping starts at a page boundary.
        const qint64 releasedFrom = from / pageSize * pageSize;
        const qint64 releasedTo = end / pageSize * pageSize;
        if (releasedTo > releasedFrom)
            madvise(const_cast<uchar *>(bytes) + releasedFrom, releasedTo - releasedFrom, MADV_DONTNEED);
        from = end;
    }
    text.truncate(out - text.constData());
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
