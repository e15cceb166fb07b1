#pragma once

#include <QtGlobal>

#include <span>
#include <vector>

// The state of one chunked file hash: the file is cut into chunks of
// 1,048,576 bytes (the last one shorter), each chunk is hashed on its own with
// djb2-xor from the seed 5381, and the chunk hashes are folded in file order,
// h = 5381, then h = h * 33 XOR chunk hash. Because chunks are independent,
// they can be read and hashed in parallel; the chunk size enters the value.
//
// setChunkHash() may be called from several threads at once for different
// chunks; digest() must happen after all of them (the caller synchronises).
class BernsteinHashListObjectContext
{
public:
    static constexpr qint64 ChunkSize = 1048576;

    // count() = fileSize / ChunkSize, rounded up.
    explicit BernsteinHashListObjectContext(quint64 fileSize);

    qint64 count() const { return qint64(m_chunkHashes.size()); }

    // djb2-xor of the chunk's bytes from 5381 (5381 for no bytes).
    static quint64 chunkHash(const char *bytes, qint64 length);
    // chunkHash() of each of many independent chunks (hashes[i] of chunks[i],
    // lengths[i] bytes), several at a time: one chunk's bytes form a chain
    // of dependent steps, and interleaving chunks keeps the processor busy
    // between the steps of each.
    static void chunkHashes(std::span<const char *const> chunks, std::span<const qint64> lengths,
                            std::span<quint64> hashes);
    void setChunkHash(qint64 index, quint64 hash) { m_chunkHashes[size_t(index)] = hash; }

    // Folds the chunk hashes, keeps the result in hash() and returns it. A
    // fold that comes out as all bits set is moved one below, because that
    // value means "not computed" to the folder items that store file hashes.
    quint64 digest();
    quint64 hash() const { return m_hash; }

    // The fold of chunk hashes given in file order (the same as digest()).
    static quint64 foldedChunkHashes(std::span<const quint64> chunkHashes);

private:
    std::vector<quint64> m_chunkHashes;
    quint64 m_hash = 0;
};
