/*
 * Checks the file hash that reads chunks in parallel against the single-threaded chunked hash of
 * the same file. asyncChunkedHash starts the hash and blocks until its callback has delivered a
 * value or an error. The tests cover content around chunk borders, aborts before and during the
 * reads, files that cannot be read, and the moment at which the activity count drops. An abort or
 * a failure has to give hash 0 together with an error, so a partial value cannot pass for a real
 * one.
 */
#include "BernsteinHashListObjectContext.h"
#include "FileTestSupport.h"
#include "TSActivityCounter.h"
#include "TSNonCryptoHashValue.h"

#include <gtest/gtest.h>

static constexpr qint64 kChunk = BernsteinHashListObjectContext::ChunkSize;

// Starts the hash and waits for its callback. The result and the semaphore are shared with the
// callback, so one that runs after the deadline does not touch a dead stack frame. The type passed
// here is FNV1a although the expected values come from chunkedHashOfFile, which takes no type.
static HashResult asyncChunkedHash(const QUrl &url, TSNonCryptoHashValue::AbortQuery shouldAbort = {})
{
    auto result = std::make_shared<HashResult>();
    auto completed = std::make_shared<std::binary_semaphore>(0);
    TSNonCryptoHashValue::hashFile(
        url, TSNonCryptoHashValueTypeFNV1a,
        [result, completed](quint64 hash, const PLError &error) {
            result->hash = hash;
            result->error = error;
            completed->release();
        },
        std::move(shouldAbort));
    EXPECT_TRUE(completed->try_acquire_for(kGenerousDeadline)) << "the hash never completed";
    return *result;
}

// Bytes that differ from chunk to chunk and cover every value.
static QByteArray patternBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // 131 is odd, so i * 131 runs through all 256 byte values in any 256 positions in a row within
    // a chunk. The second term adds one more for each chunk, so chunks folded in the wrong order
    // can show up in the hash.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / kChunk) & 0xff);
    return bytes;
}

// The asynchronous hash reads chunks in parallel and folds them in file order:
// it must give the value of the chunk-by-chunk reading on one thread, whatever
// the type asked for.
TEST(TSChunkedFileHash, GivesTheChunkedValueOfTheWholeFile)
{
    FolderFixture folder;
    struct Case
    {
        const char *name;
        QByteArray content;
        quint64 hash;
    };
    const QByteArray manyChunks = patternBytes(21 * kChunk + 3);
    // A hash of 0 in this table means that no value is fixed and the expected one is computed by
    // chunkedHashOfFile. The fixed values also catch a change that alters both ways of hashing
    // alike.
    const Case cases[] = {
        {"empty", "", 5381},
        {"abc", "abc", 193300256},
        {"0xFF", "\xff", 0xfffffffffffffffeULL},
        {"one whole chunk", QByteArray(kChunk, 'x'), 0},
        {"a second chunk of one byte", QByteArray(kChunk, 'x') + 'y', 0},
        {"more chunks than read slots", manyChunks, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folder.writeFile("file", c.content);
        PLError error;
        const quint64 expected = c.hash ? c.hash : TSNonCryptoHashValue::chunkedHashOfFile(folder.url("file"), &error);
        const HashResult result = asyncChunkedHash(folder.url("file"));
        EXPECT_TRUE(result.error.isNull());
        EXPECT_EQ(result.hash, expected);
    }
}

TEST(TSChunkedFileHash, AnAbortBeforeTheFirstReadIsAnError)
{
    FolderFixture folder;
    folder.writeFile("file", "content");
    const HashResult result = asyncChunkedHash(folder.url("file"), [] { return true; });
    EXPECT_EQ(result.hash, 0u);
    EXPECT_EQ(result.error, PLError(TSDispatchIOErrorDomain, 0));
}

TEST(TSChunkedFileHash, AnAbortDuringTheReadsIsAnErrorNeverAPartialHash)
{
    FolderFixture folder;
    folder.writeFile("file", QByteArray(40 * kChunk, 'z'));
    // The counter is atomic because the query may be called from several threads. Calls 1 to 20
    // let the reading go on; call 21 and all later ones abort it.
    auto asked = std::make_shared<std::atomic<int>>(0);
    // Abort once the reads are under way: after the first slots were filled.
    const HashResult result = asyncChunkedHash(folder.url("file"), [asked] { return ++*asked > 20; });
    EXPECT_EQ(result.hash, 0u);
    EXPECT_EQ(result.error, PLError(TSDispatchIOErrorDomain, 0));
}

TEST(TSChunkedFileHash, FilesThatCannotBeReadAreErrors)
{
    FolderFixture folder;
    folder.makeFolder("folder");
    struct Case
    {
        const char *name;
        QUrl url;
        QString domain;
        qint64 code;
    };
    const Case cases[] = {
        {"no URL", QUrl(), PLError::CocoaDomain, 0},
        {"missing file", folder.url("missing"), TSDispatchIOErrorDomain, ENOENT},
        // Opens, but reading fails.
        {"a folder", folder.url("folder"), TSDispatchIOErrorDomain, EISDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HashResult result = asyncChunkedHash(c.url);
        EXPECT_EQ(result.hash, 0u);
        EXPECT_EQ(result.error.domain(), c.domain);
        EXPECT_EQ(result.error.code(), c.code);
    }
}

TEST(TSChunkedFileHash, EndsItsActivityBeforeItCompletes)
{
    FolderFixture folder;
    folder.writeFile("file", "abc");
    TSActivityCounter &counter = TSActivityCounter::sharedCounter();
    // Adding 0 reads the count without changing it. The counter is shared by the whole process, so
    // the test compares with this earlier value and not with zero.
    const qint64 before = counter.updateValueForKey(TSActivityTaskTypeNonCryptoHash, 0);
    // Starts at a value that the count is not expected to have, so a callback that stored nothing
    // would not pass for a match.
    auto countAtCompletion = std::make_shared<qint64>(-100);
    auto completed = std::make_shared<std::binary_semaphore>(0);
    TSNonCryptoHashValue::hashFile(folder.url("file"), TSNonCryptoHashValueTypeDJB2XOR,
                                   [countAtCompletion, completed, &counter](quint64, const PLError &) {
                                       *countAtCompletion
                                           = counter.updateValueForKey(TSActivityTaskTypeNonCryptoHash, 0);
                                       // Released only after the count is stored, so the waiting
                                       // thread reads a finished value.
                                       completed->release();
                                   },
                                   {});
    ASSERT_TRUE(completed->try_acquire_for(kGenerousDeadline));
    EXPECT_EQ(*countAtCompletion, before);
}
