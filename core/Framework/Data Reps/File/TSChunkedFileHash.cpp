#include "TSChunkedFileHash.h"

#include "TSActivityCounter.h"
#include "TSActivityManager.h"
#include "TSFileReadRing.h"
#include "TSNonCryptoHashValue.h"
#include "TSRolePool.h"

#include "TSCoreAdditions.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

static TSRolePool &readPool()
{
    static TSRolePool pool(QStringLiteral("TSChunkedFileHash.readQueue"),
                           TSActivityManager::machineBasedConcurrencyMultiplierForIOBoundActivities());
    return pool;
}

// One chunk's worth of memory per worker thread, page-aligned, reused by every
// read it does; one byte more, so that a read of a whole chunk can tell
// whether the file grew.
static constexpr size_t kPageSize = 4096;

static char *threadChunkBuffer()
{
    struct AlignedBuffer
    {
        AlignedBuffer()
            : data(static_cast<char *>(
                std::aligned_alloc(kPageSize, size_t(BernsteinHashListObjectContext::ChunkSize) + kPageSize)))
        {
        }
        ~AlignedBuffer() { std::free(data); }
        char *const data;
    };
    static thread_local AlignedBuffer buffer;
    return buffer.data;
}

// Reads a file expected to hold expected bytes, asking for one more: a
// regular file's read comes back short only at its end, so one read tells
// the whole file, and one more byte tells that it grew. The count read
// (expected + 1 for a file that grew), or -1 on an error.
static qint64 readExpected(int descriptor, char *buffer, qint64 expected)
{
    qint64 count = 0;
    while (count <= expected) {
        const ssize_t read = ::read(descriptor, buffer + count, size_t(expected + 1 - count));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return -1;
        count += read;
        if (read == 0 || count >= expected)
            break;
    }
    return count;
}

static int readSlotsPerFile()
{
    return TSActivityManager::machineBasedConcurrencyMultiplierForIOBoundActivities();
}

static qint64 chunkLength(quint64 fileSize, qint64 index)
{
    const quint64 offset = quint64(index) * BernsteinHashListObjectContext::ChunkSize;
    return qint64(qMin<quint64>(BernsteinHashListObjectContext::ChunkSize, fileSize - offset));
}

// A file that ends before its reported size changed while it was read; its
// hash would stand for content that never existed as a whole.
static PLError shrunkFileError()
{
    return PLError(TSDispatchIOErrorDomain, 0,
                   {{PLError::LocalizedDescriptionKey, QStringLiteral("The file changed while it was read.")}});
}

void TSChunkedFileHash::start(const QUrl &url, CompletionHandler completionHandler, AbortQuery shouldAbortQuery)
{
    TSActivityCounter::sharedCounter().beginTaskOfType(TSActivityTaskTypeNonCryptoHash);
    auto hash = std::make_shared<TSChunkedFileHash>(url, std::move(completionHandler), std::move(shouldAbortQuery));
    TSNonCryptoHashValue::nonCryptoHashValueWorkQueue().start([hash] { hash->open(); });
}

void TSChunkedFileHash::startOnThisThread(const QUrl &url, CompletionHandler completionHandler,
                                          AbortQuery shouldAbortQuery)
{
    TSActivityCounter::sharedCounter().beginTaskOfType(TSActivityTaskTypeNonCryptoHash);
    std::make_shared<TSChunkedFileHash>(url, std::move(completionHandler), std::move(shouldAbortQuery))->open();
}

// The hash of a listed file read whole, or nothing when what was read is not
// the size the listing found (the file changed, or the read failed).
// The hash of a file read whole in one chunk, from that chunk's hash.
static quint64 hashOfSingleChunkFile(qint64 length, quint64 chunkHash)
{
    if (length == 0)
        return BernsteinHashListObjectContext::foldedChunkHashes({});
    return BernsteinHashListObjectContext::foldedChunkHashes({&chunkHash, 1});
}

static std::optional<quint64> hashOfWholeRead(const char *bytes, qint64 count, quint64 listedSize)
{
    if (count != qint64(listedSize))
        return std::nullopt;
    return hashOfSingleChunkFile(count, BernsteinHashListObjectContext::chunkHash(bytes, count));
}

std::optional<quint64> TSChunkedFileHash::hashOfListedFile(int folderDescriptor, const char *name, quint64 listedSize)
{
    // Not blocking: a file that became a named pipe since it was listed must not hold the open.
    const int descriptor = ::openat(folderDescriptor, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    char *buffer = threadChunkBuffer();
    const qint64 count = readExpected(descriptor, buffer, qint64(listedSize));
    ::close(descriptor);
    return hashOfWholeRead(buffer, count, listedSize);
}

void TSChunkedFileHash::hashListedFiles(int folderDescriptor, std::span<const char *const> names,
                                        std::span<const quint64> listedSizes, std::span<std::optional<quint64>> hashes)
{
    TSFileReadRing *const ring = TSFileReadRing::forThisThread();
    if (!ring) {
        for (size_t i = 0; i < names.size(); ++i)
            hashes[i] = hashOfListedFile(folderDescriptor, names[i], listedSizes[i]);
        return;
    }
    // Every file of a read gets its own stretch of one buffer of the thread,
    // each a byte longer than the file, which only grows.
    static thread_local std::vector<char> buffer;
    for (size_t start = 0; start < names.size(); start += TSFileReadRing::kMaximumFiles) {
        const size_t count = std::min(names.size() - start, TSFileReadRing::kMaximumFiles);
        std::array<char *, TSFileReadRing::kMaximumFiles> buffers;
        std::array<qint64, TSFileReadRing::kMaximumFiles> capacities;
        std::array<qint64, TSFileReadRing::kMaximumFiles> counts;
        size_t total = 0;
        for (size_t i = 0; i < count; ++i) {
            capacities[i] = qint64(listedSizes[start + i]) + 1;
            total += size_t(capacities[i]);
        }
        if (buffer.size() < total)
            buffer.resize(total);
        for (size_t i = 0, offset = 0; i < count; offset += size_t(capacities[i]), ++i)
            buffers[i] = buffer.data() + offset;
        ring->read(folderDescriptor, names.subspan(start, count), {buffers.data(), count}, {capacities.data(), count},
                   {counts.data(), count});
        // The files read whole are hashed together; the others get nothing.
        std::array<const char *, TSFileReadRing::kMaximumFiles> whole;
        std::array<qint64, TSFileReadRing::kMaximumFiles> wholeLengths;
        std::array<size_t, TSFileReadRing::kMaximumFiles> wholeIndices;
        size_t wholeCount = 0;
        for (size_t i = 0; i < count; ++i) {
            hashes[start + i] = std::nullopt;
            if (counts[i] != qint64(listedSizes[start + i]))
                continue;
            whole[wholeCount] = buffers[i];
            wholeLengths[wholeCount] = counts[i];
            wholeIndices[wholeCount++] = start + i;
        }
        std::array<quint64, TSFileReadRing::kMaximumFiles> chunks;
        BernsteinHashListObjectContext::chunkHashes({whole.data(), wholeCount}, {wholeLengths.data(), wholeCount},
                                                    {chunks.data(), wholeCount});
        for (size_t i = 0; i < wholeCount; ++i)
            hashes[wholeIndices[i]] = hashOfSingleChunkFile(wholeLengths[i], chunks[i]);
    }
}

TSChunkedFileHash::TSChunkedFileHash(const QUrl &url, CompletionHandler completionHandler, AbortQuery shouldAbortQuery)
    : m_url(url)
    , m_completionHandler(std::move(completionHandler))
    , m_shouldAbortQuery(std::move(shouldAbortQuery))
{
}

void TSChunkedFileHash::open()
{
    PLError error;
    m_file = TSReadableFile::open(m_url, &error);
    if (!m_file->isOpen()) {
        qCritical().noquote() << "Error: could not create io channel for hashing";
        return complete(0, error);
    }
    const std::optional<quint64> size = m_file->size(&error);
    if (!size)
        return complete(0, error);
    m_size = *size;
    if (m_size == 0)
        return complete(BernsteinHashListObjectContext::foldedChunkHashes({}), PLError());
    if (m_size <= quint64(BernsteinHashListObjectContext::ChunkSize))
        return hashSingleChunk();
    m_context = std::make_unique<BernsteinHashListObjectContext>(m_size);

    std::unique_lock lock(m_mutex);
    if (issueReadsLocked()) {
        lock.unlock();
        finish();
    }
}

void TSChunkedFileHash::hashSingleChunk()
{
    if (m_shouldAbortQuery && m_shouldAbortQuery())
        return complete(0, PLError(TSDispatchIOErrorDomain, 0));
    char *buffer = threadChunkBuffer();
    PLError error;
    const qint64 count = m_file->read(0, buffer, qint64(m_size), &error);
    m_file.reset();
    if (count >= 0 && count < qint64(m_size))
        error = shrunkFileError();
    if (!error.isNull()) {
        qCritical().noquote() << QStringLiteral("Error: %1 %2").arg(error.code()).arg(m_url.toString());
        return complete(0, error);
    }
    const quint64 chunk = BernsteinHashListObjectContext::chunkHash(buffer, count);
    complete(BernsteinHashListObjectContext::foldedChunkHashes({&chunk, 1}), PLError());
}

bool TSChunkedFileHash::issueReadsLocked()
{
    while (!m_aborted && m_error.isNull() && m_readsInFlight < readSlotsPerFile() && m_nextChunk < m_context->count()) {
        if (m_shouldAbortQuery && m_shouldAbortQuery()) {
            m_aborted = true;
            break;
        }
        const qint64 index = m_nextChunk++;
        ++m_readsInFlight;
        readPool().start([self = shared_from_this(), index] { self->readChunk(index); });
    }
    return m_readsInFlight == 0;
}

void TSChunkedFileHash::readChunk(qint64 index)
{
    const qint64 length = chunkLength(m_size, index);
    char *buffer = threadChunkBuffer();
    PLError error;
    const qint64 count = m_file->read(index * BernsteinHashListObjectContext::ChunkSize, buffer, length, &error);
    if (count < 0)
        return chunkDidFinish(error);
    if (count < length)
        return chunkDidFinish(shrunkFileError());
    m_context->setChunkHash(index, BernsteinHashListObjectContext::chunkHash(buffer, count));
    chunkDidFinish(PLError());
}

void TSChunkedFileHash::chunkDidFinish(const PLError &error)
{
    std::unique_lock lock(m_mutex);
    --m_readsInFlight;
    if (!error.isNull() && m_error.isNull()) {
        qCritical().noquote() << QStringLiteral("Error: %1 %2").arg(error.code()).arg(m_url.toString());
        m_error = error;
    }
    if (!issueReadsLocked())
        return;
    lock.unlock();
    finish();
}

void TSChunkedFileHash::finish()
{
    m_file.reset();
    // Every read has finished (the caller saw none in flight), so the fields are settled.
    if (!m_error.isNull())
        return complete(0, m_error);
    if (m_aborted)
        return complete(0, PLError(TSDispatchIOErrorDomain, 0));
    complete(m_context->digest(), PLError());
}

void TSChunkedFileHash::complete(quint64 hash, const PLError &error)
{
    TSActivityCounter::sharedCounter().endTaskOfType(TSActivityTaskTypeNonCryptoHash);
    m_completionHandler(hash, error);
}

quint64 TSChunkedFileHash::hashSynchronously(const QUrl &url, PLError *error)
{
    const TSReadableFile file = TSReadableFile::open(url, error);
    if (!file.isOpen())
        return 0;
    std::vector<char> chunk(size_t(BernsteinHashListObjectContext::ChunkSize));
    std::vector<quint64> chunkHashes;
    for (qint64 offset = 0;; offset += BernsteinHashListObjectContext::ChunkSize) {
        const qint64 length = file.read(offset, chunk.data(), BernsteinHashListObjectContext::ChunkSize, error);
        if (length < 0)
            return 0;
        if (length > 0)
            chunkHashes.push_back(BernsteinHashListObjectContext::chunkHash(chunk.data(), length));
        if (length < BernsteinHashListObjectContext::ChunkSize)
            return BernsteinHashListObjectContext::foldedChunkHashes(chunkHashes);
    }
}
