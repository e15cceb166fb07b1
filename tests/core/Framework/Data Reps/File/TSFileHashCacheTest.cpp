#include "TSFileHashCache.h"

#include "FileTestSupport.h"
#include "TSNonCryptoHashValue.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

static constexpr qint64 kMiB = 1048576;

struct CacheAnswer {
    quint64 hash = 0;
    bool comparedBySizeOnly = false;
    PLError error;
};

static CacheAnswer askCache(TSFileHashCache &cache, const QUrl &url, std::atomic<bool> *stop = nullptr)
{
    auto answer = std::make_shared<CacheAnswer>();
    auto completed = std::make_shared<std::binary_semaphore>(0);
    cache.contentHashForFileURL(url, stop, [answer, completed](quint64 hash, bool bySize, const PLError &error) {
        *answer = {hash, bySize, error};
        completed->release();
    });
    EXPECT_TRUE(completed->try_acquire_for(kGenerousDeadline)) << "the request never completed";
    return *answer;
}

// A file of that size without writing its bytes; one byte at `marker` tells
// files of one size apart.
static void makeSparseFile(const FolderFixture &folder, const QString &name, qint64 size, qint64 marker)
{
    const int descriptor = ::open(folder.nativePath(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::ftruncate(descriptor, size), 0);
    ASSERT_EQ(::pwrite(descriptor, "!", 1, marker), 1);
    ::close(descriptor);
}

static quint64 chunkedHash(const QUrl &url)
{
    PLError error;
    return TSNonCryptoHashValue::chunkedHashOfFile(url, &error);
}

class TSFileHashCacheTest : public testing::Test
{
protected:
    TSFileHashCache cache;
    FolderFixture folder;
};

TEST_F(TSFileHashCacheTest, FilesAtOrAboveTheLimitAreComparedBySize)
{
    cache.setLargeFileSizeLimit(30);
    makeSparseFile(folder, "limit", 30 * kMiB, 1);
    makeSparseFile(folder, "limit2", 30 * kMiB, 2);
    makeSparseFile(folder, "below", 30 * kMiB - 1, 1);

    const CacheAnswer limit = askCache(cache, folder.url("limit"));
    EXPECT_TRUE(limit.comparedBySizeOnly);
    EXPECT_TRUE(limit.error.isNull());
    EXPECT_EQ(askCache(cache, folder.url("limit2")).hash, limit.hash) << "equal sizes, whatever the content";

    const CacheAnswer below = askCache(cache, folder.url("below"));
    EXPECT_FALSE(below.comparedBySizeOnly);
    EXPECT_EQ(below.hash, chunkedHash(folder.url("below")));

    for (const qint64 off : {0, -1}) {
        SCOPED_TRACE(off);
        cache.setLargeFileSizeLimit(off);
        const CacheAnswer read = askCache(cache, folder.url("limit2"));
        EXPECT_FALSE(read.comparedBySizeOnly);
        EXPECT_EQ(read.hash, chunkedHash(folder.url("limit2")));
    }
}

TEST_F(TSFileHashCacheTest, TheLimitStartsFromTheUsersSettings)
{
    EXPECT_EQ(cache.largeFileSizeLimit(), TSFolderScopeHashLargeFileLimitDefault);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                       QCoreApplication::applicationName());
    settings.setValue(TSFolderScopeHashLargeFileLimitKey, 7);
    settings.sync();
    EXPECT_EQ(TSFileHashCache().largeFileSizeLimit(), 7);
    settings.remove(TSFolderScopeHashLargeFileLimitKey);
}

TEST_F(TSFileHashCacheTest, AFileIsReadOnceUntilItsHashIsInvalidated)
{
    cache.setLargeFileSizeLimit(0);
    folder.makeFolder("dir");
    folder.writeFile("dir/file", "first");
    const quint64 first = askCache(cache, folder.url("dir/file")).hash;
    EXPECT_EQ(first, chunkedHash(folder.url("dir/file")));

    folder.writeFile("dir/file", "second");
    EXPECT_EQ(askCache(cache, folder.url("dir/file")).hash, first) << "the stored hash";
    EXPECT_EQ(cache.contentHashForFileURL(folder.url("dir/file")), first);

    cache.invalidateContentHashForFileURL(folder.url("dir"), true);
    EXPECT_EQ(askCache(cache, folder.url("dir/file")).hash, chunkedHash(folder.url("dir/file")));
}

// One hash function per cache: the synchronous path stores the same chunked
// value that the asynchronous one computes.
TEST_F(TSFileHashCacheTest, BothPathsStoreTheChunkedValue)
{
    folder.writeFile("file", "abc");
    PLError error;
    EXPECT_EQ(cache.contentHashForFileURL(folder.url("file"), &error), 193300256u);
    folder.writeFile("file", "changed");
    EXPECT_EQ(askCache(cache, folder.url("file")).hash, 193300256u);

    folder.writeFile("other", "abc");
    EXPECT_EQ(askCache(cache, folder.url("other")).hash, 193300256u);
    folder.writeFile("other", "changed");
    EXPECT_EQ(cache.contentHashForFileURL(folder.url("other"), &error), 193300256u);
}

TEST_F(TSFileHashCacheTest, FailuresAreErrorsAndAreNotStored)
{
    CacheAnswer missing = askCache(cache, folder.url("file"));
    EXPECT_EQ(missing.hash, 0u);
    EXPECT_EQ(missing.error.code(), ENOENT);
    PLError error;
    EXPECT_EQ(cache.contentHashForFileURL(folder.url("file"), &error), 0u);
    EXPECT_EQ(error.code(), ENOENT);
    EXPECT_EQ(TSFileHashCache::fileSizeOfURL(folder.url("file")), 0u);

    folder.writeFile("file", "abc");
    EXPECT_EQ(askCache(cache, folder.url("file")).hash, 193300256u);
}

TEST_F(TSFileHashCacheTest, AStoppedRequestIsCancelledAndStoresNothing)
{
    folder.writeFile("file", "before");
    std::atomic<bool> stop = true;
    const CacheAnswer stopped = askCache(cache, folder.url("file"), &stop);
    EXPECT_EQ(stopped.hash, 0u);
    EXPECT_EQ(stopped.error, PLError(PLError::CocoaDomain, TSUserCancelledErrorCode));

    folder.writeFile("file", "after");
    stop = false;
    EXPECT_EQ(askCache(cache, folder.url("file"), &stop).hash, chunkedHash(folder.url("file")));
}

TEST_F(TSFileHashCacheTest, IgnoredURLsAndWhatLiesBelowThemAreNotInvalidated)
{
    folder.makeFolder("dir");
    folder.writeFile("dir/file", "first");
    const quint64 first = askCache(cache, folder.url("dir/file")).hash;
    folder.writeFile("dir/file", "second");

    cache.addToIgnoreList(folder.url("dir"));
    EXPECT_TRUE(cache.isOnIgnoreList(folder.url("dir/file")));
    EXPECT_FALSE(cache.isOnIgnoreList(folder.url("dirt")));
    cache.invalidateContentHashForFileURL(folder.url("dir/file"), false);
    cache.invalidateContentHashForFileURL(folder.url("dir"), QList<QUrl>());
    EXPECT_EQ(askCache(cache, folder.url("dir/file")).hash, first);

    cache.addToIgnoreList(folder.url("dir/file"));
    cache.removeFromIgnoreList(folder.url("dir"));
    EXPECT_TRUE(cache.isOnIgnoreList(folder.url("dir/file"))) << "listed itself";
    cache.removeFromIgnoreList(folder.url("dir/file"));
    cache.invalidateContentHashForFileURL(folder.url("dir/file"), false);
    EXPECT_NE(askCache(cache, folder.url("dir/file")).hash, first);
}

TEST_F(TSFileHashCacheTest, InvalidationCanSpareSubfolders)
{
    folder.makeFolder("a/kept");
    folder.writeFile("a/dropped", "1");
    folder.writeFile("a/kept/file", "1");
    const quint64 dropped = askCache(cache, folder.url("a/dropped")).hash;
    const quint64 kept = askCache(cache, folder.url("a/kept/file")).hash;
    folder.writeFile("a/dropped", "2");
    folder.writeFile("a/kept/file", "2");

    cache.invalidateContentHashForFileURL(folder.url("a"), QList<QUrl>{folder.url("a/kept")});
    EXPECT_NE(askCache(cache, folder.url("a/dropped")).hash, dropped);
    EXPECT_EQ(askCache(cache, folder.url("a/kept/file")).hash, kept);

    cache.resetCache();
    EXPECT_NE(askCache(cache, folder.url("a/kept/file")).hash, kept);
}

// Asks for several files at once; the answers in the order of the URLs.
static std::vector<CacheAnswer> askCacheForAll(TSFileHashCache &cache, const QList<QUrl> &urls,
                                               std::atomic<bool> *stop = nullptr)
{
    auto answers = std::make_shared<std::vector<CacheAnswer>>(urls.size());
    auto completed = std::make_shared<std::counting_semaphore<>>(0);
    QList<TSFileHashCache::CompletionBlock> blocks;
    for (qsizetype i = 0; i < urls.size(); ++i) {
        blocks.append([answers, completed, i](quint64 hash, bool bySize, const PLError &error) {
            (*answers)[size_t(i)] = {hash, bySize, error};
            completed->release();
        });
    }
    cache.contentHashesForFileURLs(urls, stop, blocks);
    for (qsizetype i = 0; i < urls.size(); ++i)
        EXPECT_TRUE(completed->try_acquire_for(kGenerousDeadline)) << "a request never completed";
    return *answers;
}

// Small files go in batches, larger ones alone: every answer must be the one
// a request for that file alone gives, errors and quick hashes included.
TEST_F(TSFileHashCacheTest, RequestsForSeveralFilesAnswerEachAsAlone)
{
    cache.setLargeFileSizeLimit(30);
    QList<QUrl> urls;
    for (int i = 0; i < 40; ++i) {
        folder.writeFile(QStringLiteral("small%1").arg(i), QByteArray(i * 37, char('a' + i % 26)));
        urls.append(folder.url(QStringLiteral("small%1").arg(i)));
    }
    folder.writeFile("one chunk", QByteArray(kMiB, 'c'));
    folder.writeFile("one chunk and a byte", QByteArray(kMiB + 1, 'd'));
    makeSparseFile(folder, "large", 30 * kMiB, 3);
    folder.makeFolder("folder");
    urls << folder.url("one chunk") << folder.url("missing") << folder.url("one chunk and a byte")
         << folder.url("large") << folder.url("folder");

    const std::vector<CacheAnswer> together = askCacheForAll(cache, urls);
    TSFileHashCache alone;
    alone.setLargeFileSizeLimit(30);
    for (qsizetype i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls.at(i).fileName().toStdString());
        const CacheAnswer expected = askCache(alone, urls.at(i));
        EXPECT_EQ(together[size_t(i)].hash, expected.hash);
        EXPECT_EQ(together[size_t(i)].comparedBySizeOnly, expected.comparedBySizeOnly);
        EXPECT_EQ(together[size_t(i)].error, expected.error);
    }
    EXPECT_EQ(together.front().hash, chunkedHash(urls.front())) << "an empty file";
    EXPECT_EQ(askCache(cache, urls.at(5)).hash, together[5].hash) << "stored for the next request";
}

TEST_F(TSFileHashCacheTest, AStoppedRequestForSeveralFilesCancelsEachAndStoresNothing)
{
    QList<QUrl> urls;
    for (int i = 0; i < 20; ++i) {
        folder.writeFile(QStringLiteral("f%1").arg(i), QByteArray::number(i));
        urls.append(folder.url(QStringLiteral("f%1").arg(i)));
    }
    std::atomic<bool> stop = true;
    for (const CacheAnswer &answer : askCacheForAll(cache, urls, &stop)) {
        EXPECT_EQ(answer.hash, 0u);
        EXPECT_EQ(answer.error, PLError(PLError::CocoaDomain, TSUserCancelledErrorCode));
    }
    folder.writeFile("f0", "changed");
    EXPECT_EQ(askCache(cache, urls.front()).hash, chunkedHash(urls.front()));
}
