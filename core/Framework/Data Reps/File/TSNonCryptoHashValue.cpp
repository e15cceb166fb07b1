/*
 * Computes 64-bit hashes of memory or of whole files. The synchronous file hash reads pieces in
 * order and threads one running value through the buffer hash, while the chunked hashes, with or
 * without a completion handler, are handed to TSChunkedFileHash. A value object takes the
 * synchronous path when it is constructed from a URL.
 */
#include "TSNonCryptoHashValue.h"

#include "TSActivityManager.h"
#include "TSChunkedFileHash.h"
#include "TSReadableFile.h"
#include "TSRolePool.h"

#include <vector>

static constexpr quint64 kDJB2Seed = 5381;
static constexpr quint64 kFNVSeed = 0x811c9dc5;
static constexpr quint64 kFNVPrime32 = 0x01000193;
// The piece size of the whole-stream file hash.
static constexpr qint64 kNonCryptoStreamPieceSize = 2000000;

// The cast to signed char makes the widening copy the top bit upwards: 0x7F stays 0x7F, but 0xFF
// becomes 64 set bits.
static quint64 signExtended(unsigned char byte)
{
    return quint64(qint64(static_cast<signed char>(byte)));
}

quint64 TSNonCryptoHashValue::hash(quint64 hash, const void *buffer, size_t length, int hashValueType)
{
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    switch (hashValueType) {
    case TSNonCryptoHashValueTypeDJB2XOR:
        // Zero means "start here", so a single byte 0x61 gives 5381 * 33 = 177573, XOR 0x61 =
        // 177604.
        hash = hash ? hash : kDJB2Seed;
        for (size_t i = 0; i < length; ++i)
            hash = (hash * 33) ^ signExtended(bytes[i]);
        return hash;
    case TSNonCryptoHashValueTypeFNV1a:
        hash = hash ? hash : kFNVSeed;
        for (size_t i = 0; i < length; ++i)
            hash = (hash ^ signExtended(bytes[i])) * kFNVPrime32;
        return hash;
    default:
        return 0;
    }
}

quint64 TSNonCryptoHashValue::hashFile(const QUrl &url, int hashValueType, PLError *error)
{
    TSReadableFile file = TSReadableFile::open(url, error);
    if (!file.isOpen())
        return 0;
    std::vector<char> piece(static_cast<size_t>(kNonCryptoStreamPieceSize));
    // Starting from 0 lets the first piece pick up the type's seed; an empty file returns before
    // any seed is applied.
    quint64 running = 0;
    for (qint64 offset = 0;; offset += kNonCryptoStreamPieceSize) {
        const qint64 length = file.read(offset, piece.data(), kNonCryptoStreamPieceSize, error);
        if (length < 0)
            return 0;
        // Only a read of length 0 ends the loop, so a file of exactly 2,000,000 bytes takes a
        // second read.
        if (length == 0)
            return running;
        running = hash(running, piece.data(), size_t(length), hashValueType);
    }
}

void TSNonCryptoHashValue::hashFile(const QUrl &url, int hashValueType, CompletionHandler completionHandler,
                                    AbortQuery shouldAbortQuery)
{
    Q_UNUSED(hashValueType);
    TSChunkedFileHash::start(url, std::move(completionHandler), std::move(shouldAbortQuery));
}

quint64 TSNonCryptoHashValue::chunkedHashOfFile(const QUrl &url, PLError *error)
{
    return TSChunkedFileHash::hashSynchronously(url, error);
}

TSNonCryptoHashValue TSNonCryptoHashValue::hashWithFileURL(const QUrl &url, int hashValueType)
{
    return TSNonCryptoHashValue(url, hashValueType);
}

QThreadPool &TSNonCryptoHashValue::nonCryptoHashValueWorkQueue()
{
    static TSRolePool pool(QStringLiteral("TSNonCyrptoHasValue.hashWorkQueue"),
                           TSActivityManager::machineBasedConcurrencyMultiplierForIOBoundActivities());
    return pool;
}

// With the error dropped, a file that cannot be read gets value 0, the same as an empty one.
TSNonCryptoHashValue::TSNonCryptoHashValue(const QUrl &url, int hashValueType)
    : m_type(hashValueType)
    , m_value(hashFile(url, hashValueType, nullptr))
{
}

QString TSNonCryptoHashValue::stringRepresentation() const
{
    return QString::number(m_value);
}
