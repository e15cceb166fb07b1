#include "TSFileSystemItemRep.h"

#include "FileTestSupport.h"
#include "TSActivityCounter.h"
#include "TSFileHashCache.h"
#include "TSNonCryptoHashValue.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

static constexpr auto kContentGranularity = FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;

// More top-level folders than the enumeration pool has threads, each with
// enough files to keep several hashes in flight, and a file above 1 MiB that
// takes several reads.
static void makeWideTree(const FolderFixture &folder)
{
    for (int top = 0; top < 4; ++top) {
        const QString dir = QStringLiteral("top%1").arg(top);
        folder.makeFolder(dir + "/nested");
        for (int i = 0; i < 30; ++i)
            folder.writeFile(QStringLiteral("%1/file%2").arg(dir).arg(i), QByteArray::number(i * 7919 + top));
        folder.writeFile(dir + "/nested/deep", "deep");
    }
    folder.writeFile("large", QByteArray(3 * 1048576 + 11, 'L'));
    folder.writeFile("small", "s");
}

// Hashes every root on a thread of its own, all started together, like the
// importers of several comparisons at once; returns what each completed with.
static std::vector<HashResult> hashAtOnce(const std::vector<std::shared_ptr<TSFileSystemItemRep>> &roots,
                                          const std::vector<std::atomic<bool> *> &stops)
{
    std::vector<HashResult> results(roots.size());
    std::latch start(std::ptrdiff_t(roots.size()));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < roots.size(); ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            results[i] = hashItem(roots[i], kContentGranularity, stops[i]);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    return results;
}

class TSFolderHashConcurrencyTest : public testing::Test
{
protected:
    void SetUp() override { TSFileHashCache::sharedCache().setLargeFileSizeLimit(0); }
    void TearDown() override { TSFileHashCache::sharedCache().setLargeFileSizeLimit(m_limit); }

private:
    const qint64 m_limit = TSFileHashCache::sharedCache().largeFileSizeLimit();
};

// Five comparisons' roots at once: more than the process-wide enumeration
// threads, so every root must move on with its own thread.
TEST_F(TSFolderHashConcurrencyTest, SeveralFolderHashesAtOnceAllFinishAlike)
{
    std::vector<std::unique_ptr<FolderFixture>> folders;
    std::vector<std::shared_ptr<TSFileSystemItemRep>> roots;
    for (int i = 0; i < 5; ++i) {
        folders.push_back(std::make_unique<FolderFixture>());
        makeWideTree(*folders.back());
        roots.push_back(folders.back()->root());
    }
    const std::vector<HashResult> results = hashAtOnce(roots, std::vector<std::atomic<bool> *>(roots.size(), nullptr));
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(results[i].error.isNull());
        EXPECT_EQ(results[i].hash, results[0].hash);
        EXPECT_EQ(roots[i]->compositeHash(), roots[0]->compositeHash());
        EXPECT_EQ(roots[i]->fileSize(), roots[0]->fileSize());
    }
}

// Two comparisons of one folder share its cached items and hash them at once.
TEST_F(TSFolderHashConcurrencyTest, OneFolderHashedByThreeComparisonsAtOnce)
{
    FolderFixture shared;
    FolderFixture reference;
    makeWideTree(shared);
    makeWideTree(reference);
    const auto root = shared.root();
    const std::vector<HashResult> results = hashAtOnce({root, root, root}, {nullptr, nullptr, nullptr});
    const HashResult expected = hashItem(reference.root(), kContentGranularity);
    for (const HashResult &result : results) {
        EXPECT_TRUE(result.error.isNull());
        EXPECT_EQ(result.hash, expected.hash);
    }
    EXPECT_EQ(root->contentOnlyHash(), expected.hash);
}

TEST_F(TSFolderHashConcurrencyTest, StoppingOneComparisonLeavesTheOthersWhole)
{
    std::vector<std::unique_ptr<FolderFixture>> folders;
    std::vector<std::shared_ptr<TSFileSystemItemRep>> roots;
    for (int i = 0; i < 3; ++i) {
        folders.push_back(std::make_unique<FolderFixture>());
        makeWideTree(*folders.back());
        roots.push_back(folders.back()->root());
    }
    std::atomic<bool> stopped = true;
    std::atomic<bool> running = false;
    const std::vector<HashResult> results = hashAtOnce(roots, {&stopped, &running, nullptr});
    EXPECT_EQ(results[0].error, PLError(PLError::CocoaDomain, TSUserCancelledErrorCode));
    EXPECT_TRUE(results[1].error.isNull());
    EXPECT_TRUE(results[2].error.isNull());
    EXPECT_EQ(results[1].hash, results[2].hash);
    EXPECT_FALSE(running);
}

TEST(TSActivityCounterConcurrency, CountsFromManyThreadsAreExact)
{
    TSActivityCounter counter;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&counter] {
            for (int i = 0; i < 1000; ++i) {
                counter.beginTaskOfType(TSActivityTaskTypeFolderImport);
                counter.beginTaskOfType(TSActivityTaskTypeNonCryptoHash);
                counter.endTaskOfType(TSActivityTaskTypeFolderImport);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(counter.updateValueForKey(TSActivityTaskTypeFolderImport, 0), 0);
    EXPECT_EQ(counter.updateValueForKey(TSActivityTaskTypeNonCryptoHash, 0), 4000);
}

// A comparison stopped while its files are read: each file read waits a
// little (as a slow disk would), and the stop comes at the 20th read. The
// hashing must report the cancellation and nothing else, store no hash, and
// read no more than the files already being read when the stop came: not go
// on through the tree.
TEST_F(TSFolderHashConcurrencyTest, AStopWhileFilesAreReadEndsTheWalkPromptlyAndReportsNothing)
{
    constexpr int kFolders = 20;
    constexpr int kFilesPerFolder = 20;
    constexpr int kReadsBeforeStop = 20;
    FolderFixture folder;
    for (int f = 0; f < kFolders; ++f) {
        folder.makeFolder(QStringLiteral("d%1").arg(f));
        for (int i = 0; i < kFilesPerFolder; ++i)
            folder.writeFile(QStringLiteral("d%1/f%2").arg(f).arg(i), QByteArray::number(i));
    }
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0;
    std::atomic<int> readsAfterStop = 0;
    TSFileHashCache::setBeforeFileReadHookForTesting([&] {
        if (stop)
            ++readsAfterStop;
        if (++reads == kReadsBeforeStop)
            stop = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    const auto root = folder.root();
    const HashResult result = hashItem(root, kContentGranularity, &stop);
    TSFileHashCache::setBeforeFileReadHookForTesting(nullptr);

    EXPECT_EQ(result.hash, 0u);
    EXPECT_EQ(result.error, PLError(PLError::CocoaDomain, TSUserCancelledErrorCode));
    EXPECT_EQ(root->contentOnlyHash(), TSHashNotComputed);
    EXPECT_EQ(root->granularity(), FileSystemItemRepHashGranularityUnknown);
    // Reads already started when the stop came may finish, one per hashing thread at most.
    EXPECT_LE(readsAfterStop.load(), TSNonCryptoHashValue::nonCryptoHashValueWorkQueue().maxThreadCount());
    EXPECT_LT(reads.load(), kFolders * kFilesPerFolder / 2);
}
