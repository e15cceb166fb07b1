// Runs the default comparison (line and word pass) of two files once and
// prints a one-line summary; bench/run_compare.sh times it beside git. With
// --patch FILE it also writes the comparison as a unified diff whose header
// names both sides a/NAME and b/NAME, NAME being B's file name, so that the
// script can check that GNU patch and git apply rebuild B from it. Files of
// the same bytes are reported identical without being read as text, and
// their patch is empty. With --digest it also prints one SHA-256 of every
// line and word difference and every layout-marker pair, so that two builds
// can be shown to give the same results.
#include "TSTextLayoutMarkerPair.h"
#include "VLMemoryAdvice.h"
#include "VLTextDiffGeneratorAdjusted.h"
#include "VLTextDiffResult.h"
#include "VLUniDiffRepresentationGenerator.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Drops the mapped pages of the file that lie wholly inside the decoded bytes
// [from, end), so that a file is never resident in full beside its text. The
// pages a chunk shares with its neighbours stay: they may still be decoding.
static void releaseDecodedPages(const uchar *bytes, qint64 from, qint64 end)
{
    // The mapping starts at a page boundary.
    static const qint64 pageSize = sysconf(_SC_PAGESIZE);
    const qint64 releasedFrom = (from + pageSize - 1) / pageSize * pageSize;
    const qint64 releasedTo = end / pageSize * pageSize;
    if (releasedTo > releasedFrom)
        madvise(const_cast<uchar *>(bytes) + releasedFrom, releasedTo - releasedFrom, MADV_DONTNEED);
}

// The UTF-16 units that valid UTF-8 decodes to: one per character (every
// byte but a continuation byte 10xxxxxx starts one), two for a character of
// four bytes (lead bytes from 0xF0). Sixteen bytes at a time: counted byte by
// byte, this took two thirds of all the instructions of comparing two files
// of long minified lines.
static qint64 utf16Length(const uchar *bytes, qint64 count)
{
    qint64 units = 0;
    qint64 index = 0;
#if defined(__SSE2__)
    // As signed bytes, continuation bytes are -128 ... -65 and four-byte
    // leads -16 ... -1. Each byte lane counts up to two a round, so the
    // lanes are summed before 128 rounds.
    constexpr int kRoundsPerSum = 127;
    const __m128i lastContinuation = _mm_set1_epi8(static_cast<char>(0xBF));
    const __m128i beforeFourByteLeads = _mm_set1_epi8(static_cast<char>(0xEF));
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    while (index + 16 <= count) {
        __m128i lanes = zero;
        for (int round = 0; round < kRoundsPerSum && index + 16 <= count; ++round, index += 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + index));
            const __m128i starts = _mm_cmpgt_epi8(sixteen, lastContinuation);
            const __m128i fourByteLeads =
                _mm_and_si128(_mm_cmpgt_epi8(sixteen, beforeFourByteLeads), _mm_cmplt_epi8(sixteen, zero));
            lanes = _mm_sub_epi8(_mm_sub_epi8(lanes, starts), fourByteLeads);
        }
        sums = _mm_add_epi64(sums, _mm_sad_epu8(lanes, zero));
    }
    units += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
#endif
    for (; index < count; ++index)
        units += ((bytes[index] & 0xC0) != 0x80) + (bytes[index] >= 0xF0);
    return units;
}

// Runs work(0) ... work(count - 1) on a few threads and waits for them all.
// Both files are read at the same time, so each takes half of the processors.
template <typename Work>
static void forEachChunk(std::size_t count, const Work &work)
{
    const std::size_t workerCount =
        std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, count);
    std::vector<std::future<void>> workers;
    for (std::size_t worker = 0; worker < workerCount; ++worker) {
        workers.push_back(std::async(std::launch::async, [&, worker] {
            for (std::size_t index = worker; index < count; index += workerCount)
                work(index);
        }));
    }
}

// Decodes the chunks [ends[i - 1], ends[i]) of a file at once, each on a
// thread of its own into its place in text, and drops each chunk's mapped
// pages once it is decoded. The place of a chunk is known only where all of
// the file is valid UTF-8 (every chunk then decodes to exactly the units
// counted): false, with nothing written, when a chunk is not, or when the
// file starts with a byte order mark, which the decoder drops.
static bool decodeInParallel(const uchar *bytes, const std::vector<qint64> &ends, QString &text)
{
    const std::size_t count = ends.size();
    if (count < 2 || (ends[0] >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF))
        return false;
    const auto chunk = [&](std::size_t index) {
        const qint64 from = index == 0 ? 0 : ends[index - 1];
        return QByteArrayView(bytes + from, ends[index] - from);
    };
    std::vector<qint64> lengths(count, -1);
    forEachChunk(count, [&](std::size_t index) {
        const QByteArrayView piece = chunk(index);
        if (piece.isValidUtf8())
            lengths[index] = utf16Length(reinterpret_cast<const uchar *>(piece.data()), piece.size());
    });
    if (std::find(lengths.begin(), lengths.end(), -1) != lengths.end())
        return false;
    std::vector<qint64> offsets(count + 1, 0);
    for (std::size_t index = 0; index < count; ++index)
        offsets[index + 1] = offsets[index] + lengths[index];
    QChar *out = text.data();
    forEachChunk(count, [&](std::size_t index) {
        const QByteArrayView piece = chunk(index);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decoder.appendToBuffer(out + offsets[index], piece);
        const qint64 from = piece.data() - reinterpret_cast<const char *>(bytes);
        releaseDecodedPages(bytes, from, from + piece.size());
    });
    text.truncate(offsets[count]);
    return true;
}

// The file's UTF-8 decoded as QString::fromUtf8() does. The file is mapped
// rather than read into a buffer of its own, and decoded straight into the
// string, whose buffer is backed by huge pages where the system allows: the
// page faults of a fresh buffer of a hundred megabytes cost more than the
// decoding. A large file is decoded in chunks on several threads.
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
    std::vector<qint64> ends;
    for (qint64 from = 0; from < size; from = ends.back())
        ends.push_back(chunkEnd(bytes, from, size));
    if (decodeInParallel(bytes, ends, text))
        return true;
    QChar *out = text.data();
    qint64 from = 0;
    for (const qint64 end : ends) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        out = decoder.appendToBuffer(out, QByteArrayView(bytes + from, end - from));
        releaseDecodedPages(bytes, from, end);
        from = end;
    }
    text.truncate(out - text.constData());
    return true;
}

// Whether the two files hold the same bytes: then their texts are the same
// and there is nothing to decode or compare. Files that cannot be mapped are
// left to the comparison.
static bool sameBytes(const char *pathA, const char *pathB)
{
    QFile fileA(QString::fromLocal8Bit(pathA));
    QFile fileB(QString::fromLocal8Bit(pathB));
    if (!fileA.open(QIODevice::ReadOnly) || !fileB.open(QIODevice::ReadOnly) || fileA.size() != fileB.size())
        return false;
    const qint64 size = fileA.size();
    if (size == 0)
        return true;
    const uchar *bytesA = fileA.map(0, size);
    const uchar *bytesB = fileB.map(0, size);
    return bytesA && bytesB && std::memcmp(bytesA, bytesB, static_cast<std::size_t>(size)) == 0;
}

static bool writePatch(const char *path, const char *fileB, const QString &textA, const QString &textB,
                       const VLTextDiffResult &result)
{
    const std::optional<QString> hunks = VLUniDiffRepresentationGenerator().calculateUniDiffRepresentationForDiffs(
        result.lineDiffs(), textA, {0, textA.size()}, textB, {0, textB.size()});
    QFile file(QString::fromLocal8Bit(path));
    if (!hunks || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString name = QFileInfo(QString::fromLocal8Bit(fileB)).fileName();
    const QByteArray patch = QStringLiteral("--- a/%1\n+++ b/%1\n").arg(name).toUtf8() + hunks->toUtf8();
    return file.write(patch) == patch.size() && file.flush();
}

static void addRange(QCryptographicHash &hash, VLRange range)
{
    const VLUInteger values[] = {range.location, range.length};
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(values), sizeof values));
}

static void addDiffs(QCryptographicHash &hash, const VLTextDiffList &diffs)
{
    for (const VLTextDiff &diff : diffs) {
        const qint64 flags[] = {diff.type(), diff.isChange(), diff.isEndOfFile(), diff.hasNoNewlineAtEndOfFile(),
                                diff.string().size()};
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(flags), sizeof flags));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(diff.string().utf16()),
                                    diff.string().size() * qsizetype(sizeof(char16_t))));
        addRange(hash, diff.rangeA());
        addRange(hash, diff.rangeB());
        addRange(hash, diff.lineNumberRangeA());
        addRange(hash, diff.lineNumberRangeB());
    }
}

// Everything a comparison hands its caller, in order: line differences, word
// differences, then both markers of every pair.
static QByteArray resultDigest(const VLTextDiffResult &result)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    addDiffs(hash, result.lineDiffs());
    hash.addData("words");
    addDiffs(hash, result.wordDiffs());
    hash.addData("markers");
    for (const auto &pair : result.layoutMarkerPairs()) {
        for (const TSTextLayoutMarker *marker : {&pair->rawMarkerA(), &pair->rawMarkerB()}) {
            const qint64 kind[] = {marker->type(), marker->isInWordDiffRegion()};
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(kind), sizeof kind));
            addRange(hash, marker->range());
            addRange(hash, marker->lineNumberRange());
        }
    }
    return hash.result().toHex();
}

static bool writeEmptyPatch(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// Reads and compares one pair, writing its patch when a path is given;
// false (after a message) when that fails. seconds, when given, gets the time
// from reading the files to the end of the comparison.
static bool comparePair(const char *pathA, const char *pathB, const char *patchPath, bool summary,
                        double *seconds = nullptr, bool digest = false)
{
    const auto start = std::chrono::steady_clock::now();
    if (sameBytes(pathA, pathB)) {
        if (seconds)
            *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (patchPath && !writeEmptyPatch(patchPath)) {
            std::fprintf(stderr, "tscore-compare: cannot write the patch %s\n", patchPath);
            return false;
        }
        if (summary)
            std::printf("0 line differences: the files are identical\n");
        return true;
    }
    QString textA, textB;
    // The two files are read at the same time.
    auto readingB = std::async(std::launch::async, [&] { return readText(pathB, textB); });
    const bool readA = readText(pathA, textA);
    if (!readingB.get() || !readA) {
        std::fprintf(stderr, "tscore-compare: cannot read %s or %s\n", pathA, pathB);
        return false;
    }
    const auto generator = VLTextDiffGeneratorAdjusted::differenceGenerator();
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(textA, textB);
    if (!result)
        return false;
    if (seconds)
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (patchPath && !writePatch(patchPath, pathB, textA, textB, *result)) {
        std::fprintf(stderr, "tscore-compare: cannot write the patch %s\n", patchPath);
        return false;
    }
    if (summary) {
        QTextStream(stdout) << result->lineDiffs().size() << " line differences, " << result->wordDiffs().size()
                            << " word differences, " << result->layoutMarkerPairs().size() << " marker pairs\n"
                            << generator->statistic().description();
    }
    if (digest)
        std::printf("digest %s\n", resultDigest(*result).constData());
    return true;
}

// Every line of the list names FILE_A, FILE_B and PATCH, separated by tabs.
// Prints for each pair the seconds from reading the files to the end of the
// comparison, on a line of its own; writing the patch is not counted. One
// process for all pairs, so that no pair pays for loading the libraries.
static int comparePairs(const char *listPath)
{
    std::FILE *list = std::fopen(listPath, "r");
    if (!list) {
        std::fprintf(stderr, "tscore-compare: cannot read %s\n", listPath);
        return 1;
    }
    char *line = nullptr;
    std::size_t capacity = 0;
    int status = 0;
    while (getline(&line, &capacity, list) > 0) {
        const QList<QByteArray> fields = QByteArray(line).trimmed().split('\t');
        if (fields.size() != 3) {
            std::fprintf(stderr, "tscore-compare: a line of %s does not hold three fields\n", listPath);
            status = 1;
            break;
        }
        double seconds = 0;
        if (!comparePair(fields[0].constData(), fields[1].constData(), fields[2].constData(), false, &seconds)) {
            status = 1;
            break;
        }
        std::printf("%.6f\n", seconds);
        std::fflush(stdout);
    }
    std::free(line);
    std::fclose(list);
    return status;
}

int main(int argc, char **argv)
{
    // The engine's worker threads each get an event dispatcher when they
    // start; this program runs no event loop, and the GLib one (a main
    // context per thread) cost more page faults than comparing a small pair.
    qputenv("QT_NO_GLIB", "1");
    if (argc == 3 && std::string_view(argv[1]) == "--pairs")
        return comparePairs(argv[2]);
    bool digest = false;
    if (argc >= 2 && std::string_view(argv[1]) == "--digest") {
        digest = true;
        ++argv;
        --argc;
    }
    const char *patchPath = nullptr;
    if (argc == 5 && std::string_view(argv[1]) == "--patch") {
        patchPath = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: tscore-compare [--digest] [--patch FILE] FILE_A FILE_B\n"
                             "       tscore-compare --pairs LIST\n");
        return 2;
    }
    return comparePair(argv[1], argv[2], patchPath, true, nullptr, digest) ? 0 : 1;
}
