/*
 * Finds one member by searching back from the archive's end for the end record, walking the
 * central directory to the wanted name and following that entry to its local header. Method, sizes
 * and checksum come from the central directory; the local header only tells where the data begins.
 * Offsets and lengths read from the archive are checked against its size before they are followed.
 */
#include "TSZipArchiveReader.h"

#include <zlib.h>

namespace {

constexpr quint32 kEndOfCentralDirectorySignature = 0x06054b50;
constexpr quint32 kCentralDirectorySignature = 0x02014b50;
constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr qsizetype kEndOfCentralDirectorySize = 22;
constexpr qsizetype kCentralDirectoryEntrySize = 46;
constexpr qsizetype kLocalHeaderSize = 30;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;

// Little-endian reads from a byte array that it refers to and does not copy, so the array must
// outlive it. The readers do not check their offset; callers ask has() first.
class Bytes
{
public:
    explicit Bytes(const QByteArray &data)
        : m_data(data)
    {
    }

    bool has(qsizetype offset, qsizetype length) const
    {
        // Compares with what is left after the offset instead of adding the two, so a huge length
        // cannot overflow: with 100 bytes, offset 90 and length 20, 20 is more than the 10 left
        // and the answer is false.
        return offset >= 0 && length >= 0 && offset <= m_data.size() && length <= m_data.size() - offset;
    }
    quint16 u16(qsizetype offset) const { return quint16(byte(offset) | byte(offset + 1) << 8); }
    quint32 u32(qsizetype offset) const { return quint32(u16(offset)) | quint32(u16(offset + 2)) << 16; }

private:
    quint8 byte(qsizetype offset) const { return quint8(m_data[offset]); }
    const QByteArray &m_data;
};

// Inflates in one call into a buffer of exactly the size the directory claims. A stream that holds
// more runs out of room before its end, and one that holds less stops with a smaller total; both
// give nothing.
std::optional<QByteArray> inflateRaw(const char *data, qsizetype size, qint64 expectedSize)
{
    QByteArray out(qsizetype(expectedSize), Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits: a raw deflate stream, as ZIP members are.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    stream.avail_in = uInt(size);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = inflate(&stream, Z_FINISH);
    const bool complete = status == Z_STREAM_END && stream.total_out == uLong(expectedSize);
    // Called before the result is looked at, so zlib's state is freed on failure too.
    inflateEnd(&stream);
    if (!complete)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> TSZipArchiveReader::dataOfEntry(const QByteArray &archive, const QString &name)
{
    const Bytes bytes(archive);
    // The end record sits in the last 22 bytes plus at most a 64 KiB comment.
    qsizetype end = archive.size() - kEndOfCentralDirectorySize;
    // The comment's length is a 16-bit field, hence 0xFFFF. For an archive of 100000 bytes the
    // search runs from 99978 down to 34443; for one under 22 bytes, end is negative and the loop
    // never starts.
    const qsizetype earliest = std::max<qsizetype>(0, end - 0xFFFF);
    while (end >= earliest && !(bytes.has(end, 4) && bytes.u32(end) == kEndOfCentralDirectorySignature))
        --end;
    if (end < earliest)
        return std::nullopt;
    const quint16 entryCount = bytes.u16(end + 10);
    qsizetype entry = bytes.u32(end + 16);
    const QByteArray wanted = name.toUtf8();
    for (quint16 i = 0; i < entryCount; ++i) {
        if (!bytes.has(entry, kCentralDirectoryEntrySize) || bytes.u32(entry) != kCentralDirectorySignature)
            return std::nullopt;
        const quint16 method = bytes.u16(entry + 10);
        const quint32 crc = bytes.u32(entry + 16);
        const quint32 compressedSize = bytes.u32(entry + 20);
        const quint32 size = bytes.u32(entry + 24);
        const quint16 nameLength = bytes.u16(entry + 28);
        // The extra field and the comment follow the name, and all three must be skipped to reach
        // the next entry: an 8-byte name with neither moves on by 46 + 8 = 54 bytes.
        const qsizetype extraLength = bytes.u16(entry + 30) + bytes.u16(entry + 32);
        const qsizetype localHeader = bytes.u32(entry + 42);
        if (!bytes.has(entry + kCentralDirectoryEntrySize, nameLength))
            return std::nullopt;
        // Names are compared byte for byte, so case counts. The first entry that matches decides:
        // if it fails a later check, no further entry is tried.
        if (archive.mid(entry + kCentralDirectoryEntrySize, nameLength) != wanted) {
            entry += kCentralDirectoryEntrySize + nameLength + extraLength;
            continue;
        }
        if (size > LargestMemberSize || !bytes.has(localHeader, kLocalHeaderSize)
            || bytes.u32(localHeader) != kLocalHeaderSignature)
            return std::nullopt;
        // The local header carries its own name and extra lengths, which may differ from the
        // central directory's, so they are read again here. A header at 0 with a 19-byte name and
        // no extra field puts the data at 49.
        const qsizetype dataStart
            = localHeader + kLocalHeaderSize + bytes.u16(localHeader + 26) + bytes.u16(localHeader + 28);
        if (!bytes.has(dataStart, compressedSize))
            return std::nullopt;
        std::optional<QByteArray> data;
        // A stored member whose two sizes differ leaves data unset and is refused below, as is any
        // other method.
        if (method == kStored && compressedSize == size)
            data = archive.mid(dataStart, size);
        else if (method == kDeflated)
            data = inflateRaw(archive.constData() + dataStart, compressedSize, size);
        // The checksum covers the uncompressed bytes, so it is taken after inflating.
        if (!data || crc32(0, reinterpret_cast<const Bytef *>(data->constData()), uInt(data->size())) != crc)
            return std::nullopt;
        return data;
    }
    return std::nullopt;
}
