#include "BernsteinHashListObjectContext.h"

#include "TSHashMixing.h"
#include "TSNonCryptoHashValue.h"

BernsteinHashListObjectContext::BernsteinHashListObjectContext(quint64 fileSize)
    : m_chunkHashes(size_t((fileSize + ChunkSize - 1) / ChunkSize), 0)
{
}

quint64 BernsteinHashListObjectContext::chunkHash(const char *bytes, qint64 length)
{
    return TSNonCryptoHashValue::hash(0, bytes, size_t(length), TSNonCryptoHashValueTypeDJB2XOR);
}

quint64 BernsteinHashListObjectContext::digest()
{
    m_hash = foldedChunkHashes(m_chunkHashes);
    return m_hash;
}

quint64 BernsteinHashListObjectContext::foldedChunkHashes(std::span<const quint64> chunkHashes)
{
    quint64 hash = 5381;
    for (const quint64 chunk : chunkHashes)
        hash = (hash * 33) ^ chunk;
    return TSHashAvoidingNotComputed(hash);
}
