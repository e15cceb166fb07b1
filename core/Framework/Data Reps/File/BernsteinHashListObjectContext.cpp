#include "BernsteinHashListObjectContext.h"

#include "TSHashMixing.h"
#include "TSNonCryptoHashValue.h"

#include <algorithm>
#include <array>

BernsteinHashListObjectContext::BernsteinHashListObjectContext(quint64 fileSize)
    : m_chunkHashes(size_t((fileSize + ChunkSize - 1) / ChunkSize), 0)
{
}

quint64 BernsteinHashListObjectContext::chunkHash(const char *bytes, qint64 length)
{
    return TSNonCryptoHashValue::hash(0, bytes, size_t(length), TSNonCryptoHashValueTypeDJB2XOR);
}

namespace {

// One chunk being hashed in a lane of chunkHashes().
struct HashLane
{
    const signed char *next = nullptr;
    qint64 remaining = 0;
    size_t index = 0;
    quint64 hash = 0;
};

constexpr size_t kHashLaneCount = 4;

} // namespace

void BernsteinHashListObjectContext::chunkHashes(std::span<const char *const> chunks, std::span<const qint64> lengths,
                                                 std::span<quint64> hashes)
{
    std::array<HashLane, kHashLaneCount> lanes;
    size_t nextChunk = 0;
    // Puts the next chunk with bytes into the lane; false when none is left.
    const auto refill = [&](HashLane &lane) {
        for (; nextChunk < chunks.size(); ++nextChunk) {
            if (lengths[nextChunk] == 0) {
                hashes[nextChunk] = chunkHash(nullptr, 0);
                continue;
            }
            lane = {reinterpret_cast<const signed char *>(chunks[nextChunk]), lengths[nextChunk], nextChunk, 5381};
            ++nextChunk;
            return true;
        }
        return false;
    };
    size_t busy = 0;
    while (busy < kHashLaneCount && refill(lanes[busy]))
        ++busy;
    // While every lane holds a chunk, all advance together by as many bytes
    // as the shortest has left; a lane that finished takes the next chunk.
    while (busy == kHashLaneCount) {
        qint64 step = lanes[0].remaining;
        for (const HashLane &lane : lanes)
            step = std::min(step, lane.remaining);
        quint64 h0 = lanes[0].hash, h1 = lanes[1].hash, h2 = lanes[2].hash, h3 = lanes[3].hash;
        const signed char *b0 = lanes[0].next, *b1 = lanes[1].next, *b2 = lanes[2].next, *b3 = lanes[3].next;
        // The byte sign-extended, as chunkHash() takes it.
        for (qint64 i = 0; i < step; ++i) {
            h0 = (h0 * 33) ^ quint64(qint64(b0[i]));
            h1 = (h1 * 33) ^ quint64(qint64(b1[i]));
            h2 = (h2 * 33) ^ quint64(qint64(b2[i]));
            h3 = (h3 * 33) ^ quint64(qint64(b3[i]));
        }
        lanes[0].hash = h0, lanes[1].hash = h1, lanes[2].hash = h2, lanes[3].hash = h3;
        for (HashLane &lane : lanes) {
            lane.next += step;
            lane.remaining -= step;
        }
        for (size_t i = 0; i < busy;) {
            HashLane &lane = lanes[i];
            if (lane.remaining > 0) {
                ++i;
                continue;
            }
            hashes[lane.index] = lane.hash;
            if (!refill(lane))
                std::swap(lane, lanes[--busy]);
        }
    }
    // Fewer chunks than lanes are left: each finishes on its own.
    for (size_t i = 0; i < busy; ++i) {
        const HashLane &lane = lanes[i];
        quint64 hash = lane.hash;
        for (qint64 j = 0; j < lane.remaining; ++j)
            hash = (hash * 33) ^ quint64(qint64(lane.next[j]));
        hashes[lane.index] = hash;
    }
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
