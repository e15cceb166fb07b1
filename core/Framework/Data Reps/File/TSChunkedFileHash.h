#pragma once

#include "BernsteinHashListObjectContext.h"
#include "PLError.h"
#include "TSReadableFile.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One asynchronous chunked hash of a file (see BernsteinHashListObjectContext
// for the value). Reads of 1 MiB at chunk boundaries run on the read pool, at
// most the IO-bound concurrency multiplier of them per file at a time; each
// chunk is hashed on the chunk pool as soon as it is read, and its buffer goes
// before the next read of the file is issued, so a file holds at most that many
// buffers. Opening and the final fold run on TSNonCryptoHashValue's work
// queue. No thread waits for another: every step starts the next one.
// Used through TSNonCryptoHashValue::hashFile; owned by its own tasks.
class TSChunkedFileHash : public std::enable_shared_from_this<TSChunkedFileHash>
{
public:
    using CompletionHandler = std::function<void(quint64 hash, const PLError &error)>;
    using AbortQuery = std::function<bool()>;

    static void start(const QUrl &url, CompletionHandler completionHandler, AbortQuery shouldAbortQuery);

    // The same value read chunk after chunk on the calling thread; 0 and the error on failure.
    static quint64 hashSynchronously(const QUrl &url, PLError *error);

    TSChunkedFileHash(const QUrl &url, CompletionHandler completionHandler, AbortQuery shouldAbortQuery);

private:
    void open();
    // Issues reads while slots are free; true when nothing is left in flight
    // and no read will follow, so the hash can finish.
    bool issueReadsLocked();
    void readChunk(qint64 index);
    void chunkDidFinish(const PLError &error);
    void finish();
    void complete(quint64 hash, const PLError &error);

    const QUrl m_url;
    const CompletionHandler m_completionHandler;
    const AbortQuery m_shouldAbortQuery;
    std::optional<TSReadableFile> m_file;
    quint64 m_size = 0;
    std::unique_ptr<BernsteinHashListObjectContext> m_context;

    std::mutex m_mutex;
    qint64 m_nextChunk = 0;
    int m_readsInFlight = 0;
    bool m_aborted = false;
    PLError m_error;
};
