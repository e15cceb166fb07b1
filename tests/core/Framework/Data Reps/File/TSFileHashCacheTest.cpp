/*
 * Tests the cache that keeps content hashes of files, asked for by path, for a whole listing at
 * once, or synchronously. The usual method is to ask for a file, rewrite it behind the cache's
 * back and ask again: the old hash proves that it was stored, the hash of the new content that the
 * file was read again. Expected values come from chunkedHash, which does not go through the cache.
 * askCache and askCacheForListed turn the callbacks into blocking calls, and each fixture test
 * starts with an empty cache and folder.
 */
#include "TSFileHashCache.h"

#include "FileTestSupport.h"
#include "TSNonCryptoHashValue.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

// The size limit is set in these units, so a limit of 30 means 30 * 1048576 = 31457280 bytes.
static constexpr qint64 kMiB = 1048576;

// One completed request: the hash, whether it stands for the size alone, and the error, which is
// null on success.
struct CacheAnswer
{
    quint64 hash = 0;
    bool comparedBySizeOnly = false;
    PLError error;
};

// Blocks until the cache has called back, so a stop flag passed in has to live only as long as
// this call. The answer is shared with the callback, which may still write to it after a missed
// deadline.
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
    // Extends the empty file to its full size without writing data; the bytes not written read as
    // zero.
    ASSERT_EQ(::ftruncate(descriptor, size), 0);
    // The marker must lie below the size, or this write would make the file longer.
    ASSERT_EQ(::pwrite(descriptor, "!", 1, marker), 1);
    ::close(descriptor);
}

// The value that a correct read of the file's present content gives. The error is dropped, so
// callers use it on files that they have just written.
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
    // The limit is inclusive: a file of exactly 30 MiB is compared by size, and one that is a
    // single byte shorter is read.
    cache.setLargeFileSizeLimit(30);
    makeSparseFile(folder, "limit", 30 * kMiB, 1);
    makeSparseFile(folder, "limit2", 30 * kMiB, 2);
    makeSparseFile(folder, "below", 30 * kMiB - 1, 1);

    const CacheAnswer limit = askCache(cache, folder.url("limit"));
    EXPECT_TRUE(limit.comparedBySizeOnly);
    EXPECT_TRUE(limit.error.isNull());
    // The two files differ in where their marker byte lies, so equal hashes show that the content
    // was not read.
    EXPECT_EQ(askCache(cache, folder.url("limit2")).hash, limit.hash) << "equal sizes, whatever the content";

    const CacheAnswer below = askCache(cache, folder.url("below"));
    EXPECT_FALSE(below.comparedBySizeOnly);
    EXPECT_EQ(below.hash, chunkedHash(folder.url("below")));

    // Zero and negative limits both turn the comparison by size off. The file was already answered
    // by size above, so this also shows that such an answer is not served once the limit has
    // changed.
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
    // Opens the user settings under the running program's organization and application names,
    // where a new cache looks for its limit.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                       QCoreApplication::applicationName());
    settings.setValue(TSFolderScopeHashLargeFileLimitKey, 7);
    settings.sync();
    // The limit is read when a cache is constructed, so a new cache is needed to see the value.
    EXPECT_EQ(TSFileHashCache().largeFileSizeLimit(), 7);
    // Taken out again so that caches made by later tests start from the default.
    settings.remove(TSFolderScopeHashLargeFileLimitKey);
}

TEST_F(TSFileHashCacheTest, AFileIsReadOnceUntilItsHashIsInvalidated)
{
    // With the limit off, the answers come from the content.
    cache.setLargeFileSizeLimit(0);
    folder.makeFolder("dir");
    folder.writeFile("dir/file", "first");
    const quint64 first = askCache(cache, folder.url("dir/file")).hash;
    EXPECT_EQ(first, chunkedHash(folder.url("dir/file")));

    folder.writeFile("dir/file", "second");
    EXPECT_EQ(askCache(cache, folder.url("dir/file")).hash, first) << "the stored hash";
    // The synchronous call without an error argument answers from the same store.
    EXPECT_EQ(cache.contentHashForFileURL(folder.url("dir/file")), first);

    // The flag extends the invalidation to what lies below the folder, though only the file itself
    // has a stored hash.
    cache.invalidateContentHashForFileURL(folder.url("dir"), true);
    EXPECT_EQ(askCache(cache, folder.url("dir/file")).hash, chunkedHash(folder.url("dir/file")));
}

// The stored path goes with its hash, whichever way the hash is forgotten,
// and the file is stored again at the next read.
TEST_F(TSFileHashCacheTest, EveryWayOfForgettingAHashHasTheFileReadAgain)
{
    // The overload with a flag takes one file or a folder with its contents; the one with a list
    // takes a folder and the URLs to leave alone. The spared path here does not exist, so it must
    // not keep the file's hash alive.
    const std::vector<std::pair<const char *, std::function<void(TSFileHashCache &, FolderFixture &)>>> ways = {
        {"the file",
         [](TSFileHashCache &cache, FolderFixture &folder) {
             cache.invalidateContentHashForFileURL(folder.url("dir/file"), false);
         }},
        {"its folder",
         [](TSFileHashCache &cache, FolderFixture &folder) {
             cache.invalidateContentHashForFileURL(folder.url("dir"), true);
         }},
        {"its folder, sparing another",
         [](TSFileHashCache &cache, FolderFixture &folder) {
             cache.invalidateContentHashForFileURL(folder.url("dir"), {folder.url("dir/spared")});
         }},
        {"everything", [](TSFileHashCache &cache, FolderFixture &) { cache.resetCache(); }},
    };
    folder.makeFolder("dir");
    int round = 0;
    for (const auto &[way, forget] : ways) {
        SCOPED_TRACE(way);
        TSFileHashCache freshCache;
        freshCache.setLargeFileSizeLimit(0);
        // The number makes the content new in each round, so the hash of an earlier round cannot
        // pass for this one's.
        const QByteArray content = "content " + QByteArray::number(++round);
        folder.writeFile("dir/file", content);
        const quint64 read = askCache(freshCache, folder.url("dir/file")).hash;
        EXPECT_EQ(read, chunkedHash(folder.url("dir/file")));
        folder.writeFile("dir/file", content + " changed");
        EXPECT_EQ(askCache(freshCache, folder.url("dir/file")).hash, read) << "the stored hash";

        forget(freshCache, folder);
        const quint64 again = askCache(freshCache, folder.url("dir/file")).hash;
        EXPECT_EQ(again, chunkedHash(folder.url("dir/file")));
        // Without this check, two contents that happened to share a hash would hide a file that
        // was not read again.
        EXPECT_NE(again, read);
        // Puts the first content back. Had the second read not been stored, the next request would
        // give the value in read instead of again.
        folder.writeFile("dir/file", content);
        EXPECT_EQ(askCache(freshCache, folder.url("dir/file")).hash, again) << "stored again";
    }
}

// One hash function per cache: the synchronous path stores the same chunked
// value that the asynchronous one computes.
TEST_F(TSFileHashCacheTest, BothPathsStoreTheChunkedValue)
{
    folder.writeFile("file", "abc");
    PLError error;
    // The synchronous request comes first here and the asynchronous one finds its hash; for the
    // second file the order is reversed. The number is the chunked hash of \"abc\".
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
    // A missing file gives hash 0 and ENOENT on both paths, and the size query gives 0 without an
    // error to look at.
    CacheAnswer missing = askCache(cache, folder.url("file"));
    EXPECT_EQ(missing.hash, 0u);
    EXPECT_EQ(missing.error.code(), ENOENT);
    PLError error;
    EXPECT_EQ(cache.contentHashForFileURL(folder.url("file"), &error), 0u);
    EXPECT_EQ(error.code(), ENOENT);
    EXPECT_EQ(TSFileHashCache::fileSizeOfURL(folder.url("file")), 0u);

    folder.writeFile("file", "abc");
    // Had the failure been stored, the file made in the meantime would still be answered with 0.
    EXPECT_EQ(askCache(cache, folder.url("file")).hash, 193300256u);
}

TEST_F(TSFileHashCacheTest, AStoppedRequestIsCancelledAndStoresNothing)
{
    folder.writeFile("file", "before");
    // Set before the request starts, so the cancellation does not depend on timing.
    std::atomic<bool> stop = true;
    const CacheAnswer stopped = askCache(cache, folder.url("file"), &stop);
    EXPECT_EQ(stopped.hash, 0u);
    EXPECT_EQ(stopped.error, PLError(PLError::CocoaDomain, TSUserCancelledErrorCode));

    folder.writeFile("file", "after");
    stop = false;
    // The same flag, now cleared, lets the request through. The new content shows that the stopped
    // request stored nothing.
    EXPECT_EQ(askCache(cache, folder.url("file"), &stop).hash, chunkedHash(folder.url("file")));
}

TEST_F(TSFileHashCacheTest, IgnoredURLsAndWhatLiesBelowThemAreNotInvalidated)
{
    folder.makeFolder("dir");
    folder.writeFile("dir/file", "first");
    const quint64 first = askCache(cache, folder.url("dir/file")).hash;
    folder.writeFile("dir/file", "second");

    cache.addToIgnoreList(folder.url("dir"));
    // An entry covers what lies below it but not \"dirt\", which only begins with the same
    // letters.
    EXPECT_TRUE(cache.isOnIgnoreList(folder.url("dir/file")));
    EXPECT_FALSE(cache.isOnIgnoreList(folder.url("dirt")));
    cache.invalidateContentHashForFileURL(folder.url("dir/file"), false);
    // Both forms of invalidation are tried, one on the file below the ignored folder and one on
    // the folder itself, and neither may drop the hash.
    cache.invalidateContentHashForFileURL(folder.url("dir"), QList<QUrl>());
    EXPECT_EQ(askCache(cache, folder.url("dir/file")).hash, first);

    // The file gets an entry of its own before the folder's is removed, so it stays covered
    // without a gap, and removing one entry must not take the other along.
    cache.addToIgnoreList(folder.url("dir/file"));
    cache.removeFromIgnoreList(folder.url("dir"));
    EXPECT_TRUE(cache.isOnIgnoreList(folder.url("dir/file"))) << "listed itself";
    cache.removeFromIgnoreList(folder.url("dir/file"));
    cache.invalidateContentHashForFileURL(folder.url("dir/file"), false);
    // With no entry left the invalidation takes effect, and the file is read with its second
    // content.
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

    // Only the hash below the spared subfolder survives, although both files have changed on disk.
    cache.invalidateContentHashForFileURL(folder.url("a"), QList<QUrl>{folder.url("a/kept")});
    EXPECT_NE(askCache(cache, folder.url("a/dropped")).hash, dropped);
    EXPECT_EQ(askCache(cache, folder.url("a/kept/file")).hash, kept);

    // A full reset spares nothing, so the file kept above is now read again.
    cache.resetCache();
    EXPECT_NE(askCache(cache, folder.url("a/kept/file")).hash, kept);
}

// Asks for files of the fixture's folder at once, as a folder's hash does:
// each by its name in the folder with the size the listing found (the file's
// own size unless listedSizes says otherwise); a name starting with "../"
// names a file elsewhere, read by its path; a file in the folder is given no
// path, as a folder's hash gives none. The answers in the order of the names.
static std::vector<CacheAnswer> askCacheForListed(TSFileHashCache &cache, const FolderFixture &folder,
                                                  const QList<QByteArray> &names, std::atomic<bool> *stop = nullptr,
                                                  const QHash<QByteArray, quint64> &listedSizes = {})
{
    // The vector has its full size from the start, so each callback writes to its own element and
    // needs no lock. The semaphore is released once per answer.
    auto answers = std::make_shared<std::vector<CacheAnswer>>(names.size());
    auto completed = std::make_shared<std::counting_semaphore<>>(0);
    QList<TSFileHashCache::ListedFile> files;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray &name = names.at(i);
        const bool elsewhere = name.startsWith("../");
        const QByteArray path = folder.nativePath(QString::fromUtf8(elsewhere ? name.mid(3) : name));
        // Zeroed first, so a file that stat cannot find is listed with size 0 unless listedSizes
        // names a size for it.
        struct stat status = {};
        ::stat(path.constData(), &status);
        // Exactly one of path and name is filled in. The name is a bare pointer into the caller's
        // list, which outlives the requests because this function waits for them.
        files.append({elsewhere ? path : QByteArray(), elsewhere ? nullptr : name.constData(),
                      listedSizes.value(name, quint64(status.st_size)),
                      [answers, completed, i](quint64 hash, bool bySize, const PLError &error) {
                          (*answers)[size_t(i)] = {hash, bySize, error};
                          completed->release();
                      }});
    }
    cache.contentHashesForListedFiles(folder.nativePath(), files, stop);
    // One acquire for each file; the deadline starts anew for each of them.
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_TRUE(completed->try_acquire_for(kGenerousDeadline)) << "a request never completed";
    return *answers;
}

// Small files go in batches, larger ones alone: every answer must be the one
// a request for that file alone gives, quick hashes included, also when a
// file's size changed after the listing or the file is gone.
TEST_F(TSFileHashCacheTest, RequestsForListedFilesAnswerEachAsAlone)
{
    cache.setLargeFileSizeLimit(30);
    QList<QByteArray> names;
    for (int i = 0; i < 40; ++i) {
        // The sizes go from 0 for small0 in steps of 37 bytes up to 1443 for small39, so an empty
        // file is among them.
        folder.writeFile(QStringLiteral("small%1").arg(i), QByteArray(i * 37, char('a' + i % 26)));
        names.append("small" + QByteArray::number(i));
    }
    folder.writeFile("one chunk", QByteArray(kMiB, 'c'));
    folder.writeFile("one chunk and a byte", QByteArray(kMiB + 1, 'd'));
    // Exactly at the limit of 30 MiB, so this one must be answered by size even among files that
    // are read.
    makeSparseFile(folder, "large", 30 * kMiB, 3);
    folder.writeFile("grew", "longer than listed");
    folder.writeFile("shrank", "short");
    folder.makeFolder("sub");
    folder.writeFile("sub/elsewhere", "read by its path");
    names << "one chunk"
          << "one chunk and a byte"
          << "large"
          << "grew"
          << "shrank"
          << "../sub/elsewhere";
    // The first file was listed with 4 bytes but holds 18, the second with 500 but holds 5. The
    // answers must follow the files as they are now.
    const QHash<QByteArray, quint64> listedSizes = {{"grew", 4}, {"shrank", 500}};

    const std::vector<CacheAnswer> together = askCacheForListed(cache, folder, names, nullptr, listedSizes);
    // A second cache, because the first one would answer from what it has just stored.
    TSFileHashCache alone;
    alone.setLargeFileSizeLimit(30);
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        const QByteArray &name = names.at(i);
        const CacheAnswer expected
            = askCache(alone, folder.url(QString::fromUtf8(name.startsWith("../") ? name.mid(3) : name)));
        EXPECT_EQ(together[size_t(i)].hash, expected.hash);
        EXPECT_EQ(together[size_t(i)].comparedBySizeOnly, expected.comparedBySizeOnly);
        EXPECT_EQ(together[size_t(i)].error, expected.error);
    }
    EXPECT_EQ(together.front().hash, chunkedHash(folder.url("small0"))) << "an empty file";
    EXPECT_EQ(askCache(cache, folder.url("small5")).hash, together[5].hash) << "stored for the next request";
}

// A folder asked for again after some of its files changed: the stored
// hashes answer at once and only the changed files are read, in the same runs
// of the listing; asked many times over, every batch gives its slot back.
TEST_F(TSFileHashCacheTest, AListingWithSomeHashesStoredReadsOnlyTheRest)
{
    QList<QByteArray> names;
    for (int i = 0; i < 40; ++i) {
        folder.writeFile(QStringLiteral("f%1").arg(i), QByteArray::number(i));
        names.append("f" + QByteArray::number(i));
    }
    // Fills the cache, so the rounds below start with every hash stored.
    askCacheForListed(cache, folder, names);
    for (int round = 1; round <= 64; ++round) {
        // Each round changes every third file, starting at round % 3, so changed and stored files
        // alternate in the listing: round 1 takes f1, f4 and so on up to f37.
        for (int i = round % 3; i < 40; i += 3) {
            // The content differs for each round of a file: file 4 holds 4001 in round 1 and 4004
            // in round 4. A hash left from an earlier round would therefore show.
            folder.writeFile(QStringLiteral("f%1").arg(i), QByteArray::number(i * 1000 + round));
            cache.invalidateContentHashForFileURL(folder.url(QStringLiteral("f%1").arg(i)), false);
        }
        const std::vector<CacheAnswer> answers = askCacheForListed(cache, folder, names);
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(answers[size_t(i)].hash, chunkedHash(folder.url(QStringLiteral("f%1").arg(i))))
                << "round " << round << ", file " << i;
        }
    }
}

TEST_F(TSFileHashCacheTest, AListedFileGoneSinceTheListingReportsAnError)
{
    // The file never existed; the size of 4 makes the listing claim that it did.
    const std::vector<CacheAnswer> answers = askCacheForListed(cache, folder, {"gone"}, nullptr, {{"gone", 4}});
    EXPECT_EQ(answers.front().hash, 0u);
    EXPECT_FALSE(answers.front().error.isNull());
}

TEST_F(TSFileHashCacheTest, AStoppedRequestForSeveralFilesCancelsEachAndStoresNothing)
{
    QList<QByteArray> names;
    for (int i = 0; i < 20; ++i) {
        folder.writeFile(QStringLiteral("f%1").arg(i), QByteArray::number(i));
        names.append("f" + QByteArray::number(i));
    }
    // Set before the listing is asked for, so no file may be answered with a hash.
    std::atomic<bool> stop = true;
    for (const CacheAnswer &answer : askCacheForListed(cache, folder, names, &stop)) {
        EXPECT_EQ(answer.hash, 0u);
        EXPECT_EQ(answer.error, PLError(PLError::CocoaDomain, TSUserCancelledErrorCode));
    }
    // The changed content tells a fresh read from a hash stored in spite of the stop.
    folder.writeFile("f0", "changed");
    EXPECT_EQ(askCache(cache, folder.url("f0")).hash, chunkedHash(folder.url("f0")));
}

// A hash stored by one kind of request answers the other: the listing's
// folder and names and a path name the same stored hash.
TEST_F(TSFileHashCacheTest, AHashStoredByPathAnswersAListingAndTheOtherWayRound)
{
    const QList<QByteArray> names = {"by path", "listed"};
    for (const QByteArray &name : names)
        folder.writeFile(QString::fromUtf8(name), name);
    const quint64 byPath = askCache(cache, folder.url("by path")).hash;
    // Stores the second file through its folder and name, while the first one was stored through
    // its full path.
    const quint64 listed = askCacheForListed(cache, folder, {"listed"}).front().hash;
    for (const QByteArray &name : names)
        folder.writeFile(QString::fromUtf8(name), "changed");

    // Both files have changed on disk by now, so the old hashes can only come from the store. Each
    // is asked for in the way it was not stored.
    EXPECT_EQ(askCacheForListed(cache, folder, names).front().hash, byPath);
    EXPECT_EQ(askCache(cache, folder.url("listed")).hash, listed);
    EXPECT_EQ(cache.contentHashForFileURL(folder.url("listed")), listed);
}

// Forgetting a folder reaches every hash at or below it and nothing beside
// it, however the names begin; forgetting a file reaches that file alone.
TEST_F(TSFileHashCacheTest, ForgettingReachesExactlyWhatLiesAtOrBelowThePath)
{
    // The names are chosen to mislead a plain text comparison: \"dirt/file\" and \"dir2\" begin
    // like \"dir\", and \"other/dir\" ends like it.
    const QStringList files
        = {"dir/file", "dir/sub/file", "dir/sub/deeper/file", "dirt/file", "dir2", "other/dir", "top"};
    struct Case
    {
        const char *path;
        bool isDirectory;
        QStringList forgotten;
    };
    // A folder passed as a file drops nothing, since no hash is stored for its own path. A file
    // passed as a folder drops its own hash, because the path itself is included. The empty path
    // names the fixture's folder and so reaches all files.
    const std::vector<Case> cases = {
        {"dir", true, {"dir/file", "dir/sub/file", "dir/sub/deeper/file"}},
        {"dir/sub", true, {"dir/sub/file", "dir/sub/deeper/file"}},
        {"dir/file", false, {"dir/file"}},
        {"dir/sub", false, {}},
        {"dir2", true, {"dir2"}},
        {"other/dir", true, {"other/dir"}},
        {"", true, files},
    };
    for (const Case &forgetting : cases) {
        SCOPED_TRACE(forgetting.path);
        TSFileHashCache freshCache;
        for (const QString &file : files) {
            // Cuts off the last component, so \"dir/sub/file\" has \"dir/sub\" made first.
            if (file.contains('/'))
                folder.makeFolder(file.section('/', 0, -2));
            folder.writeFile(file, file.toUtf8());
            askCache(freshCache, folder.url(file));
            // Changed after its hash was stored, so the later answer tells whether that hash was
            // still there.
            folder.writeFile(file, "changed " + file.toUtf8());
        }
        freshCache.invalidateContentHashForFileURL(folder.url(QString::fromUtf8(forgetting.path)),
                                                   forgetting.isDirectory);
        for (const QString &file : files) {
            const bool readAgain = askCache(freshCache, folder.url(file)).hash == chunkedHash(folder.url(file));
            // Checked for every file, so forgetting too much fails as well as forgetting too
            // little.
            EXPECT_EQ(readAgain, forgetting.forgotten.contains(file)) << file.toStdString();
        }
    }
}

// A stop that comes while a listing is being read: every file reports either
// its hash, which is then stored, or the cancellation, and then nothing is
// stored for it.
TEST_F(TSFileHashCacheTest, AStopWhileAListingIsReadStoresExactlyWhatWasReported)
{
    QList<QByteArray> names;
    for (int i = 0; i < 40; ++i) {
        folder.writeFile(QStringLiteral("f%1").arg(i), QByteArray::number(i));
        names.append("f" + QByteArray::number(i));
    }
    std::atomic<bool> stop = false;
    // Atomic because files may be read on several threads at once; the stop comes as the fifth
    // read begins.
    std::atomic<int> reads = 0;
    TSFileHashCache::setBeforeFileReadHookForTesting([&] {
        if (++reads == 5)
            stop = true;
    });
    const std::vector<CacheAnswer> answers = askCacheForListed(cache, folder, names, &stop);
    // The hook belongs to the class and refers to locals of this test, so it is removed before
    // they go away and before the requests below read files.
    TSFileHashCache::setBeforeFileReadHookForTesting(nullptr);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const QString name = QStringLiteral("f%1").arg(i);
        // Taken while the file still holds its first content, since the file is rewritten below.
        const quint64 original = chunkedHash(folder.url(name));
        // Which files are cancelled depends on timing, so the test takes the reported outcome and
        // checks only that the store agrees with it.
        const bool cancelled = answers[size_t(i)].error == PLError(PLError::CocoaDomain, TSUserCancelledErrorCode);
        if (!cancelled) {
            EXPECT_EQ(answers[size_t(i)].hash, original);
        }
        folder.writeFile(name, "changed");
        const quint64 now = askCache(cache, folder.url(name)).hash;
        // A cancelled file must be read anew and give the hash of \"changed\"; a reported one must
        // still give its first hash.
        EXPECT_EQ(now, cancelled ? chunkedHash(folder.url(name)) : original) << "stored exactly when reported";
    }
}
