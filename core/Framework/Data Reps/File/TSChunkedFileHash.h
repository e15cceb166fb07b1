#pragma once

#include "BernsteinHashListObjectContext.h"
#include "PLError.h"
#include "TSReadableFile.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

// One asynchronous chunked hash of a file (see BernsteinHashListObjectContext
// for the value). A file of one chunk (1 MiB) or less, which is most files of
// a folder tree, is opened, read, hashed and completed by one task on
// TSNonCryptoHashValue's work queue: one hand-off per file. A larger file is
// opened there, and its chunks are read and hashed on the read pool, one task
// per chunk, at most the IO-bound concurrency multiplier of them per file at a
// time; the task that ends the last chunk folds the hash and completes. No
// thread waits for another: every step starts the next one. Reads go into a
// buffer of the worker thread, so no file costs an allocation of its size.
// Used through TSNonCryptoHashValue::hashFile; owned by its own tasks.
class TSChunkedFileHash : public std::enable_shared_from_this<TSChunkedFileHash>
{
public:
    using CompletionHandler = std::function<void(quint64 hash, const PLError &error)>;
    using AbortQuery = std::function<bool()>;

    static void start(const QUrl &url, CompletionHandler completionHandler, AbortQuery shouldAbortQuery);
    // The same, opened on the calling thread, which must be one of
    // TSNonCryptoHashValue's work queue; a file of one chunk or less is also
    // read, hashed and completed there before this returns.
    static void startOnThisThread(const QUrl &url, CompletionHandler completionHandler, AbortQuery shouldAbortQuery);

    // The hash of a file of at most one chunk that a folder listing found,
    // opened by its name relative to an open folder and read in one go with
    // the size the listing found: no look-up of its path and no second
    // examination of the file. Nothing when it no longer opens or has another
    // size now; hashing it by its path then tells what went wrong.
    static std::optional<quint64> hashOfListedFile(int folderDescriptor, const char *name, quint64 listedSize);
    // The same for many such files of one folder, read together through the
    // thread's TSFileReadRing when it has one (a few system calls for them
    // all), else one by one; hashes[i] is the hash of names[i].
    static void hashListedFiles(int folderDescriptor, std::span<const char *const> names,
                                std::span<const quint64> listedSizes, std::span<std::optional<quint64>> hashes);

    // The same value read chunk after chunk on the calling thread; 0 and the error on failure.
    static quint64 hashSynchronously(const QUrl &url, PLError *error);

    TSChunkedFileHash(const QUrl &url, CompletionHandler completionHandler, AbortQuery shouldAbortQuery);

private:
    void open();
    void hashSingleChunk();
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
