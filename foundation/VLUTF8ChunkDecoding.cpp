#include "VLUTF8ChunkDecoding.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Bytes a thread reads at a time: small enough that the threads' buffers come
// from memory the allocator already holds (fresh pages cost more than the
// extra reads on a virtual machine) and stay in the processor's cache.
constexpr qint64 kUTF8ReadBlockByteCount = qint64{64} << 10;

bool isUTF8Continuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// All count bytes at offset, however the system splits the read; false at the
// end of the file or on an error.
bool readFully(int fd, char *into, qint64 count, qint64 offset)
{
    while (count > 0) {
        const ssize_t got = ::pread(fd, into, size_t(count), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        count -= got;
        offset += got;
    }
    return true;
}

// Where chunk starts lie: every VLUTF8FileChunkByteCount bytes, moved back to the
// lead byte of the sequence they would cut (valid UTF-8 has at most three
// continuation bytes in a row). The last entry is size.
std::optional<std::vector<qint64>> utf8ChunkStarts(int fd, qint64 size)
{
    std::vector<qint64> starts{0};
    for (qint64 nominal = VLUTF8FileChunkByteCount; nominal < size; nominal += VLUTF8FileChunkByteCount) {
        char around[4];
        const qint64 from = nominal - 3;
        if (!readFully(fd, around, 4, from))
            return std::nullopt;
        qint64 start = nominal;
        while (start > from && isUTF8Continuation(uchar(around[start - from])))
            --start;
        if (start > starts.back())
            starts.push_back(start);
    }
    starts.push_back(size);
    return starts;
}

// Decodes bytes [from, to) into out; the units written, or nothing.
std::optional<qint64> decodeUTF8Chunk(int fd, qint64 from, qint64 to, QChar *out, char *block,
                                      const std::function<bool()> &stopped)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QChar *cursor = out;
    qsizetype carried = 0;
    for (qint64 at = from; at < to;) {
        if (stopped && stopped())
            return std::nullopt;
        const qint64 count = std::min(kUTF8ReadBlockByteCount, to - at);
        if (!readFully(fd, block + carried, count, at))
            return std::nullopt;
        at += count;
        const qsizetype length = carried + qsizetype(count);
        carried = at < to ? VLUTF8UnfinishedSequenceLength(block, length) : 0;
        cursor = decoder.appendToBuffer(cursor, QByteArrayView(block, length - carried));
        if (decoder.hasError())
            return std::nullopt;
        std::memmove(block, block + length - carried, size_t(carried));
    }
    return cursor - out;
}

} // namespace

qsizetype VLUTF8UnfinishedSequenceLength(const char *bytes, qsizetype length)
{
    qsizetype back = 1;
    while (back <= std::min<qsizetype>(3, length) && isUTF8Continuation(uchar(bytes[length - back])))
        ++back;
    if (back > length)
        return 0;
    const auto lead = uchar(bytes[length - back]);
    const qsizetype needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return needed > back ? back : 0;
}

std::optional<qint64> VLDecodeUTF8FileInParallel(int fd, qint64 size, QChar *out, const std::function<bool()> &stopped)
{
    const std::optional<std::vector<qint64>> starts = utf8ChunkStarts(fd, size);
    if (!starts)
        return std::nullopt;
    const std::size_t chunkCount = starts->size() - 1;
    std::vector<std::optional<qint64>> units(chunkCount);
    // Both files of a comparison are read at the same time: each takes half of the processors.
    const std::size_t workerCount = std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, chunkCount);
    {
        std::vector<std::future<void>> workers;
        for (std::size_t worker = 0; worker < workerCount; ++worker) {
            workers.push_back(std::async(std::launch::async, [&, worker] {
                // Filled by each read before it is decoded: never cleared.
                const auto block = std::make_unique_for_overwrite<char[]>(std::size_t(kUTF8ReadBlockByteCount) + 3);
                for (std::size_t chunk = worker; chunk < chunkCount; chunk += workerCount) {
                    units[chunk] = decodeUTF8Chunk(fd, (*starts)[chunk], (*starts)[chunk + 1], out + (*starts)[chunk],
                                                   block.get(), stopped);
                    // The whole fails with any chunk: the rest is not worth reading.
                    if (!units[chunk])
                        break;
                }
            }));
        }
    }
    qint64 written = 0;
    for (std::size_t chunk = 0; chunk < chunkCount; ++chunk) {
        if (!units[chunk])
            return std::nullopt;
        // Everything before this chunk took at most its bytes, so it only ever moves down.
        const qint64 at = (*starts)[chunk];
        if (written != at)
            std::memmove(out + written, out + at, size_t(*units[chunk]) * sizeof(QChar));
        written += *units[chunk];
    }
    return written;
}
