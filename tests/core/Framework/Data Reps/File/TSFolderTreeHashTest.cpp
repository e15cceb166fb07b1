/*
 * Checks the hashes that decide whether two folder trees count as the same. Most tests fill one or
 * two FolderFixture folders on disk, take a root item from each, run hashItem on it at some
 * granularity and then read hashes, sizes and flags back from the items below that root. Basic
 * looks at the top level, the next granularity walks the whole tree by metadata, and the third
 * also reads the files. File hashes go through a process-wide cache, so a test that changes its
 * limit or its read hook has to put it back. The later tests cover failures, stops, open
 * descriptors, cache invalidation, progress and activity counts.
 */
#include "TSFileSystemItemRep.h"

#include "FileTestSupport.h"
#include "TSActivityCounter.h"
#include "TSFileHashCache.h"
#include "TSNonCryptoHashValue.h"

#include <QDirIterator>
#include <QFile>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Ordered from the shallowest look to the deepest; the tests also rely on the values rising in
// that order when they compare with < and >.
static constexpr FileSystemItemRepHashGranularity kGranularities[]
    = {FileSystemItemRepHashGranularityBasic, FileSystemItemRepHashGranularityIncludesDirectoryContent,
       FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent};

// The tree both sides of most tests start from.
static void makeTree(const FolderFixture &folder)
{
    // Other tests count on these sizes: 5 bytes at the top, 4 + 5 below docs and 4 + 4 below pair,
    // 22 in total. The two files in pair have equal sizes, so swapping their contents leaves all
    // metadata as it was.
    folder.makeFolder("docs/deep");
    folder.makeFolder("empty");
    folder.makeFolder("pair");
    folder.writeFile("a.txt", "alpha");
    folder.writeFile("docs/b.txt", "beta");
    folder.writeFile("docs/deep/c.txt", "gamma");
    folder.writeFile("pair/x", "XXXX");
    folder.writeFile("pair/y", "YYYY");
}

// Moves every file's modification date onto its creation date: files that
// were written later than they were made must not bring dates into the test.
static void settleDates(const FolderFixture &folder)
{
    // Hidden files are listed only on request; without the flag they would keep their dates.
    QDirIterator files(QString::fromUtf8(folder.nativePath()), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    // The extra one skips the separator after the folder's path: with a folder of "/tmp/t",
    // "/tmp/t/docs/b.txt" is cut at 7 and leaves "docs/b.txt", the relative form the fixture
    // takes.
    const qsizetype baseLength = folder.nativePath().size() + 1;
    while (files.hasNext())
        folder.setModifiedAfterCreation(files.next().mid(baseLength), 0);
}

// Gives the expected value of a file's content hash by writing the same bytes to a file in a
// folder of its own and hashing that directly, without any tree walk.
static quint64 chunkedHash(const QByteArray &content)
{
    FolderFixture folder;
    folder.writeFile("file", content);
    PLError error;
    return TSNonCryptoHashValue::chunkedHashOfFile(folder.url("file"), &error);
}

// Keeps the shared file hash cache's large-file limit for the test.
class LargeFileLimitGuard
{
public:
    // The limit belongs to the one cache shared by the whole process, so a value left behind by
    // one test would change how later tests compare files.
    LargeFileLimitGuard()
        : m_limit(TSFileHashCache::sharedCache().largeFileSizeLimit())
    {
    }
    ~LargeFileLimitGuard() { TSFileHashCache::sharedCache().setLargeFileSizeLimit(m_limit); }

private:
    qint64 m_limit;
};

// GoogleTest builds a new fixture object for each test and destroys it afterwards, so the guards
// also restore their values when an ASSERT leaves the test early.
class TSFolderTreeHashTest : public testing::Test
{
protected:
    ScanSettingsGuard settings;
    LargeFileLimitGuard limit;
};

TEST_F(TSFolderTreeHashTest, EachGranularityHashesAsDeepAsItLooks)
{
    for (const auto granularity : kGranularities) {
        SCOPED_TRACE(granularity);
        FolderFixture folder;
        makeTree(folder);
        const auto root = folder.root();
        const HashResult result = hashItem(root, granularity);
        ASSERT_TRUE(result.error.isNull());
        EXPECT_EQ(root->granularity(), granularity);
        EXPECT_EQ(root->contentOnlyHash(), result.hash);
        // The composite hash is a separate value from the content-only one: it also takes in the
        // item's place in the tree, as the empty folder test below shows.
        EXPECT_NE(root->compositeHash(), TSHashNotComputed);
        const auto docs = findItem(root, "/docs");
        const auto file = findItem(root, "/docs/b.txt");
        ASSERT_TRUE(docs && file);

        if (granularity == FileSystemItemRepHashGranularityBasic) {
            EXPECT_EQ(result.hash, root->contentOnlyHash());
            EXPECT_EQ(docs->contentOnlyHash(), TSHashNotComputed);
            // The folder docs/deep is itself found as a child of docs, but its own contents were
            // never listed, hence no value rather than an empty list.
            EXPECT_FALSE(findItem(root, "/docs/deep")->contents().has_value()) << "listed one level below the top";
            EXPECT_EQ(root->fileSize(), 5u) << "folders without a size add nothing";
        } else {
            EXPECT_NE(docs->contentOnlyHash(), TSHashNotComputed);
            // 4 bytes of b.txt plus 5 of deep/c.txt.
            EXPECT_EQ(docs->fileSize(), 9u);
            // 5 for a.txt, 9 for docs, 8 for pair and nothing for the empty folder.
            EXPECT_EQ(root->fileSize(), 22u);
        }
        if (granularity == FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent)
            EXPECT_EQ(file->contentOnlyHash(), chunkedHash("beta"));
        else
            EXPECT_EQ(file->contentOnlyHash(), TSHashNotComputed) << "no file is read";
    }
}

TEST_F(TSFolderTreeHashTest, IdenticalTreesHashAlike)
{
    for (const auto granularity : kGranularities) {
        SCOPED_TRACE(granularity);
        // Both folders exist at once and so have different paths; equal hashes therefore also show
        // that the location of the root does not enter them.
        FolderFixture a;
        FolderFixture b;
        makeTree(a);
        makeTree(b);
        // Equal names stored in two normal forms are the same name.
        a.writeFile(QStringLiteral("caf\u00e9"), "c");
        // Here the accent is a combining character after a plain e, while the other side stores
        // one composed character.
        b.writeFile(QStringLiteral("cafe\u0301"), "c");
        // Dates count for files at the two lower granularities, so the sides would differ by
        // chance if they were left as written.
        settleDates(a);
        settleDates(b);
        const auto rootA = a.root();
        const auto rootB = b.root();
        ASSERT_TRUE(hashItem(rootA, granularity).error.isNull());
        ASSERT_TRUE(hashItem(rootB, granularity).error.isNull());
        EXPECT_EQ(rootA->contentOnlyHash(), rootB->contentOnlyHash());
        EXPECT_EQ(rootA->compositeHash(), rootB->compositeHash());
        for (const auto &item : rootA->flatContents()) {
            SCOPED_TRACE(item->relativePath().toStdString());
            // The path comes from the first tree, so for the accented file the lookup must succeed
            // although the second tree stores the name in the other form.
            const auto other = findItem(rootB, item->relativePath());
            ASSERT_TRUE(other);
            EXPECT_EQ(item->compositeHash(), other->compositeHash());
        }
    }
}

// Each row changes the trees and says at which granularities the roots must
// tell them apart. Sums of mixed hashes keep equal children from cancelling
// and tie every content to its name, so nothing below a folder goes unseen.
TEST_F(TSFolderTreeHashTest, ChangesShowAtTheGranularitiesThatLookAtThem)
{
    struct Case
    {
        const char *name;
        std::function<void(const FolderFixture &a, const FolderFixture &b)> change;
        // Indexed by granularity - 1, so the entries stand for Basic, directory content, and file
        // and directory content in that order.
        bool differs[3];
    };
    // A failed ASSERT returns from the lambda only; the test itself goes on with the unrenamed
    // tree and its own expectations.
    const auto rename = [](const FolderFixture &folder, const QString &from, const QString &to) {
        ASSERT_EQ(::rename(folder.nativePath(from).constData(), folder.nativePath(to).constData()), 0);
    };
    // Changes that keep the size, such as "alpha" to "ALPHA", can show only where files are read,
    // while "alpha!" grows from 5 to 6 bytes and shows everywhere. A renamed deep file is out of
    // sight at Basic, but the empty folder is a top-level child whose name counts at each
    // granularity.
    const Case cases[] = {
        {"no change", [](const auto &, const auto &) {}, {false, false, false}},
        {"size of a top-level file",
         [](const auto &, const auto &b) { b.writeFile("a.txt", "alpha!"); },
         {true, true, true}},
        {"content of a top-level file",
         [](const auto &, const auto &b) { b.writeFile("a.txt", "ALPHA"); },
         {false, false, true}},
        {"content of a deep file",
         [](const auto &, const auto &b) { b.writeFile("docs/deep/c.txt", "GAMMA"); },
         {false, false, true}},
        {"a deep file renamed",
         [&](const auto &, const auto &b) { rename(b, "docs/deep/c.txt", "docs/deep/d.txt"); },
         {false, true, true}},
        {"an empty folder renamed",
         [&](const auto &, const auto &b) { rename(b, "empty", "void"); },
         {true, true, true}},
        {"contents swapped between two files",
         [](const auto &, const auto &b) {
             // The folder still holds the same two contents under the same two names and sizes.
             // Only a hash that binds each content to its name can tell the sides apart.
             b.writeFile("pair/x", "YYYY");
             b.writeFile("pair/y", "XXXX");
         },
         {false, false, true}},
        {"equal children on each side, other on the other",
         [](const auto &a, const auto &b) {
             // One side now holds XXXX twice and the other YYYY twice. If equal contents were
             // combined by a plain exclusive or, both pairs would come to 0 and the sides would
             // look alike.
             a.writeFile("pair/y", "XXXX");
             b.writeFile("pair/x", "YYYY");
         },
         {false, false, true}},
    };
    for (const Case &c : cases) {
        for (const auto granularity : kGranularities) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(granularity));
            FolderFixture a;
            FolderFixture b;
            makeTree(a);
            makeTree(b);
            c.change(a, b);
            // This has to follow the change, since rewriting a file gives it a new modification
            // date.
            settleDates(a);
            settleDates(b);
            const auto rootA = a.root();
            const auto rootB = b.root();
            ASSERT_TRUE(hashItem(rootA, granularity).error.isNull());
            ASSERT_TRUE(hashItem(rootB, granularity).error.isNull());
            const bool differs = rootA->compositeHash() != rootB->compositeHash();
            EXPECT_EQ(differs, c.differs[granularity - 1]);
            // Both roots have the same place in their trees, so a difference in the composite hash
            // must come from the content and show in the content-only hash as well.
            EXPECT_EQ(rootA->contentOnlyHash() != rootB->contentOnlyHash(), differs);
        }
    }
}

TEST_F(TSFolderTreeHashTest, DatesCountBelowGranularityThreeForFilesModifiedLater)
{
    struct Case
    {
        const char *name;
        qint64 millisecondsA;
        qint64 millisecondsB;
        bool differsBelowThree;
    };
    // The first pair differs by whole seconds and has to be noticed. In the second pair, 0 ms and
    // 900 ms are both too close to creation to count as a later modification.
    const Case cases[] = {{"modified 10 s and 20 s after creation", 10000, 20000, true},
                          {"modified within a second of creation", 0, 900, false}};
    for (const Case &c : cases) {
        for (const auto granularity : kGranularities) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(granularity));
            FolderFixture a;
            FolderFixture b;
            for (const FolderFixture *side : {&a, &b}) {
                side->makeFolder("dir");
                side->writeFile("top.txt", "same");
                side->writeFile("dir/inner.txt", "same");
                const qint64 milliseconds = side == &a ? c.millisecondsA : c.millisecondsB;
                // Set after the files are written, because a later write would replace the date.
                side->setModifiedAfterCreation("top.txt", milliseconds);
                side->setModifiedAfterCreation("dir/inner.txt", milliseconds);
            }
            const auto rootA = a.root();
            const auto rootB = b.root();
            ASSERT_TRUE(hashItem(rootA, granularity).error.isNull());
            ASSERT_TRUE(hashItem(rootB, granularity).error.isNull());
            const bool datesCount
                = c.differsBelowThree && granularity < FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;
            // Both files hold "same" at the same path, so the date is the one thing that can
            // separate their hashes. Where content is read, the date has to drop out.
            EXPECT_EQ(findItem(rootA, "/top.txt")->compositeHash() != findItem(rootB, "/top.txt")->compositeHash(),
                      datesCount);
            // At "Basic" nothing below the top level is hashed.
            if (granularity > FileSystemItemRepHashGranularityBasic) {
                // A date inside the folder has to reach the folder's own hash, not just that of
                // the file.
                EXPECT_EQ(findItem(rootA, "/dir")->compositeHash() != findItem(rootB, "/dir")->compositeHash(),
                          datesCount);
            }
        }
    }
}

TEST_F(TSFolderTreeHashTest, AnEmptyFolderHashesToItsPath)
{
    // Basic is left out because a folder below the root gets no content hash there.
    for (const auto granularity : {FileSystemItemRepHashGranularityIncludesDirectoryContent,
                                   FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent}) {
        SCOPED_TRACE(granularity);
        FolderFixture folder;
        folder.makeFolder("empty");
        const auto root = folder.root();
        ASSERT_TRUE(hashItem(root, granularity).error.isNull());
        const auto empty = findItem(root, "/empty");
        // Zero is a real result here, the sum over no children, and is distinct from
        // TSHashNotComputed.
        EXPECT_EQ(empty->contentOnlyHash(), 0u);
        EXPECT_EQ(empty->fileSize(), 0u);
        // With a content hash of 0, nothing but the hash of the relative path remains in the
        // composite.
        EXPECT_EQ(empty->compositeHash(), TSStringHash("/empty"));
    }
}

TEST_F(TSFolderTreeHashTest, FilesAtTheLargeFileLimitAreComparedBySizeAndSaySo)
{
    struct Case
    {
        qint64 limit;
        bool bySize;
    };
    // A limit of 1 takes in the file of 1048576 bytes but not the one of 4 bytes, so it is not
    // counted in bytes. A limit of 0 switches the comparison by size off.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.limit);
        TSFileHashCache::sharedCache().setLargeFileSizeLimit(c.limit);
        FolderFixture a;
        FolderFixture b;
        for (const FolderFixture *side : {&a, &b}) {
            side->makeFolder("dir");
            // Same size, different bytes throughout: the sides are equal by size and unequal by
            // content.
            side->writeFile("dir/big", QByteArray(1048576, side == &a ? 'a' : 'b'));
            side->writeFile("small", "same");
        }
        settleDates(a);
        settleDates(b);
        const auto rootA = a.root();
        const auto rootB = b.root();
        ASSERT_TRUE(hashItem(rootA, FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent).error.isNull());
        ASSERT_TRUE(hashItem(rootB, FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent).error.isNull());
        // The hashes agree just when the contents were not read, although the big files differ.
        EXPECT_EQ(rootA->compositeHash() == rootB->compositeHash(), c.bySize);
        // The mark travels from the file to its folder and up to the root, so that a match higher
        // up still says it rests on sizes. The small file beside them stays unmarked.
        EXPECT_EQ(findItem(rootA, "/dir/big")->isContentComparedBySizeOnly(), c.bySize);
        EXPECT_EQ(findItem(rootA, "/dir")->isContentComparedBySizeOnly(), c.bySize);
        EXPECT_EQ(rootA->isContentComparedBySizeOnly(), c.bySize);
        EXPECT_FALSE(findItem(rootA, "/small")->isContentComparedBySizeOnly());
    }
}

// A file that fails stops the walk: the hash is an error, the caller's stop
// flag is set, and the folders above it store nothing.
TEST_F(TSFolderTreeHashTest, AFileThatCannotBeReadFailsTheHash)
{
    struct Case
    {
        const char *name;
        std::function<void(const FolderFixture &)> breakFile;
        qint64 code;
        // Marks the case that depends on the mode bits of the file being enforced for the user who
        // runs the tests.
        bool needsPermissions;
    };
    const Case cases[] = {
        {"removed after listing", [](const FolderFixture &f) { f.remove("docs/b.txt"); }, ENOENT, false},
        {"replaced by a folder after listing",
         [](const FolderFixture &f) {
             // The path still exists afterwards, so this case fails with EISDIR from reading a
             // directory as a file and not with ENOENT.
             f.remove("docs/b.txt");
             f.makeFolder("docs/b.txt");
         },
         EISDIR, false},
        {"made unreadable after listing",
         [](const FolderFixture &f) { ASSERT_EQ(::chmod(f.nativePath("docs/b.txt").constData(), 0), 0); }, EACCES,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsPermissions && ::geteuid() == 0)
            continue; // permissions do not stop the superuser from reading
        FolderFixture folder;
        makeTree(folder);
        const auto root = folder.root();
        // Listing comes first so that the walk still expects docs/b.txt to be a readable file.
        // Broken before the listing, the tree would simply be listed in its new state and nothing
        // would fail.
        root->calculateContents(FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent);
        c.breakFile(folder);

        // Starts out false and is set by the failing hash itself, which is how other work sharing
        // the flag learns that it should end.
        std::atomic<bool> stop = false;
        const HashResult result
            = hashItem(root, FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, &stop);
        EXPECT_EQ(result.hash, 0u);
        EXPECT_EQ(result.error.domain(), TSDispatchIOErrorDomain);
        EXPECT_EQ(result.error.code(), c.code);
        EXPECT_TRUE(stop);
        // The folders on the path from the failed file up to the root must not keep a partial sum,
        // which would later pass for a finished hash.
        EXPECT_EQ(root->contentOnlyHash(), TSHashNotComputed);
        EXPECT_EQ(findItem(root, "/docs")->contentOnlyHash(), TSHashNotComputed);
        // The granularity is recorded with success only, so the root does not claim to be hashed.
        EXPECT_EQ(root->granularity(), FileSystemItemRepHashGranularityUnknown);
    }
}

TEST_F(TSFolderTreeHashTest, UnreadableItemsAndLinksAreHashedByTheirMetadata)
{
    FolderFixture folder;
    folder.writeFile("target", "t");
    // Links are made with absolute paths, so the text stored in each link is the full native path
    // of its target.
    folder.makeSymbolicLink(folder.nativePath("target"), "link");
    folder.makeSymbolicLink(folder.nativePath("nowhere"), "dangling");
    const auto root = folder.root();
    ASSERT_TRUE(hashItem(root, FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent).error.isNull());

    // A link's content is what it says, read from the link: its target is never opened.
    for (const auto &[name, target] : {std::pair{"/link", "target"}, std::pair{"/dangling", "nowhere"}}) {
        SCOPED_TRACE(name);
        const auto item = findItem(root, name);
        // The expected value is built from the path text alone. For the dangling link there is no
        // file whose content could be hashed, yet it gets a content hash all the same.
        EXPECT_EQ(item->contentOnlyHash(), TSBytesHash(folder.nativePath(target)));
        const quint64 metadataHash = item->calculateMetadataHashForDiffingWithGranularity(1);
        EXPECT_NE(metadataHash, TSStringHash(name)) << "the target counts, not the place alone";
        EXPECT_EQ(item->calculateMetadataHashForDiffingWithGranularity(3), metadataHash) << "no date counts";
        // Hashing the link as an item in its own right, at the granularity that reads files, still
        // gives the metadata hash.
        EXPECT_EQ(hashItem(item, FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent).hash, metadataHash);
    }
    // The composite carries the hash of the item's path by exclusive or, so applying the same hash
    // again removes it. What is left must still differ, which shows that the targets count and not
    // just the two names.
    EXPECT_NE(findItem(root, "/link")->compositeHash() ^ TSStringHash("/link"),
              findItem(root, "/dangling")->compositeHash() ^ TSStringHash("/dangling"));
}

TEST_F(TSFolderTreeHashTest, AStopEndsTheHashAsCancelledAndStoresNothing)
{
    FolderFixture folder;
    makeTree(folder);
    const auto root = folder.root();
    // Set before the hash begins, so the walk is cancelled from the start.
    std::atomic<bool> stop = true;
    const HashResult stopped = hashItem(root, FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, &stop);
    EXPECT_EQ(stopped.hash, 0u);
    EXPECT_EQ(stopped.error, PLError(PLError::CocoaDomain, TSUserCancelledErrorCode));
    EXPECT_EQ(root->contentOnlyHash(), TSHashNotComputed);

    // Stopped by the caller while the top-level children are under way.
    stop = false;
    std::atomic<bool> *flag = &stop;
    // Shared with the callback because the waiting test may wake and leave while release() is
    // still running on the other thread.
    auto completed = std::make_shared<std::binary_semaphore>(0);
    PLError error;
    // The first progress report raises the stop flag, so the cancellation arrives in the middle of
    // the work. The error is written before the semaphore is released and read only after it is
    // acquired.
    root->calculateHashWithGranularity(
        FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, [flag](double) { *flag = true; }, &stop,
        [&error, completed](quint64, const PLError &e) {
            error = e;
            completed->release();
        });
    ASSERT_TRUE(completed->try_acquire_for(kGenerousDeadline));
    EXPECT_EQ(error, PLError(PLError::CocoaDomain, TSUserCancelledErrorCode));
    EXPECT_EQ(root->contentOnlyHash(), TSHashNotComputed);
}

// How many of this process's descriptors are open on something in the folder.
static qsizetype descriptorsOpenBelow(const QByteArray &folderPath)
{
    // Each entry below /proc/self/fd is a link from a descriptor to what it has open, so reading
    // the links shows what the process holds.
    qsizetype count = 0;
    for (const auto &descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor may be closed between the listing and this read. The error code overload
        // turns that into a skipped entry where the other one would throw.
        const std::string target = std::filesystem::read_symlink(descriptor.path(), error).string();
        count += !error && QByteArray::fromStdString(target).startsWith(folderPath);
    }
    return count;
}

// None of the folder's descriptors open, waiting for the last batch, which
// lets go of its folder just after reporting.
static bool leavesNothingOpenBelow(const QByteArray &folderPath)
{
    // Checks every 10 ms up to the deadline, so a descriptor closed slightly late passes and a
    // leaked one fails after the full wait.
    const auto deadline = std::chrono::steady_clock::now() + kGenerousDeadline;
    while (descriptorsOpenBelow(folderPath) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Counted afresh, since the loop also ends when time runs out.
    return descriptorsOpenBelow(folderPath) == 0;
}

// Each listed folder hands its descriptor on to the reading of its files:
// whether the walk reads files there, finds none, or is stopped first,
// every one is closed once the hash is done.
TEST_F(TSFolderTreeHashTest, HashingATreeLeavesNoFolderOpen)
{
    FolderFixture folder;
    makeTree(folder);
    // The folder outer has a subfolder but no file of its own, which gives the case of a listed
    // folder where nothing is read.
    folder.makeFolder("outer/inner");
    folder.writeFile("outer/inner/z", "zeta");
    const auto root = folder.root();
    const HashResult hashed = hashItem(root, FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, nullptr);
    ASSERT_TRUE(hashed.error.isNull());
    EXPECT_EQ(findItem(root, "/outer/inner/z")->contentOnlyHash(), chunkedHash("zeta"));
    EXPECT_EQ(findItem(root, "/docs/deep/c.txt")->contentOnlyHash(), chunkedHash("gamma"));
    EXPECT_TRUE(leavesNothingOpenBelow(folder.nativePath()));

    // Stopped at the first file read: the folders walked after the stop read nothing.
    FolderFixture other;
    makeTree(other);
    other.makeFolder("outer/inner");
    other.writeFile("outer/inner/z", "zeta");
    std::atomic<bool> stop = false;
    // The hook runs just before a file is read, so the stop falls after folders have been listed
    // and opened. A second folder is used because files hashed above may come from the cache, and
    // then no read would call the hook.
    TSFileHashCache::setBeforeFileReadHookForTesting([&stop] { stop = true; });
    const HashResult stopped
        = hashItem(other.root(), FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, &stop);
    // The hook refers to a local flag but is kept outside this test, so it must be gone before the
    // flag is.
    TSFileHashCache::setBeforeFileReadHookForTesting(nullptr);
    EXPECT_EQ(stopped.error, PLError(PLError::CocoaDomain, TSUserCancelledErrorCode));
    EXPECT_TRUE(leavesNothingOpenBelow(other.nativePath()));
}

// Without a stop flag of the caller's, the hash is stored like any other.
TEST_F(TSFolderTreeHashTest, WithoutAStopFlagHashesAreStored)
{
    FolderFixture folder;
    makeTree(folder);
    const auto root = folder.root();
    const HashResult result = hashItem(root, FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, nullptr);
    ASSERT_TRUE(result.error.isNull());
    EXPECT_EQ(root->contentOnlyHash(), result.hash);
    EXPECT_EQ(findItem(root, "/docs/deep/c.txt")->contentOnlyHash(), chunkedHash("gamma"));
}

TEST_F(TSFolderTreeHashTest, AnEditShowsOnceTheFilesHashIsInvalidated)
{
    FolderFixture folder;
    makeTree(folder);
    constexpr auto granularity = FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;
    const quint64 before = hashItem(folder.root(), granularity).hash;

    // "BETA" has the 4 bytes of "beta", and dates do not count at this granularity. Nothing but a
    // fresh read of the file can reveal the edit.
    folder.writeFile("docs/b.txt", "BETA");
    EXPECT_EQ(hashItem(folder.root(), granularity).hash, before) << "the file's hash is still cached";

    TSFileHashCache::sharedCache().invalidateContentHashForFileURL(folder.url("docs/b.txt"), false);
    EXPECT_NE(hashItem(folder.root(), granularity).hash, before);
    // No hash is started on this line; the file's value has to be available from the hash just
    // above.
    EXPECT_EQ(findItem(folder.root(), "/docs/b.txt")->contentOnlyHash(), chunkedHash("BETA"));
}

// A hidden file edited while hidden files were not scanned sat on the ignore
// list, so its invalidation was skipped; scanning it again must not bring
// back its old hash.
TEST_F(TSFolderTreeHashTest, ChangingTheScanSettingsDropsHashesKeptWhileIgnored)
{
    constexpr auto granularity = FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;
    FolderFixture folder;
    folder.writeFile(".hidden", "one");
    TSFileSystemItemRep::setScanHiddenFiles(true);
    ASSERT_TRUE(hashItem(folder.root(), granularity).error.isNull());
    EXPECT_EQ(findItem(folder.root(), "/.hidden")->contentOnlyHash(), chunkedHash("one"));

    TSFileSystemItemRep::setScanHiddenFiles(false);
    // Runs with hidden files switched off, so .hidden is already being ignored when it is edited
    // below.
    ASSERT_TRUE(hashItem(folder.root(), granularity).error.isNull());
    folder.writeFile(".hidden", "two");
    TSFileHashCache::sharedCache().invalidateContentHashForFileURL(folder.url(".hidden"), false);

    // Switching the setting has to drop the hash of "one". The invalidation above had no effect on
    // it, and "two" is just as long, so a stale value would go unnoticed.
    TSFileSystemItemRep::setScanHiddenFiles(true);
    ASSERT_TRUE(hashItem(folder.root(), granularity).error.isNull());
    EXPECT_EQ(findItem(folder.root(), "/.hidden")->contentOnlyHash(), chunkedHash("two"));
}

TEST_F(TSFolderTreeHashTest, EachTopLevelChildContributesItsShareOfProgress)
{
    FolderFixture folder;
    makeTree(folder);
    folder.makeFolder("many");
    // One child with 250 entries stands beside children with two at most, so reports from a large
    // folder have to add up to its share as exactly as those from small ones.
    for (int i = 0; i < 250; ++i)
        folder.writeFile(QStringLiteral("many/f%1").arg(i), "x");
    for (const auto granularity : {FileSystemItemRepHashGranularityIncludesDirectoryContent,
                                   FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent}) {
        SCOPED_TRACE(granularity);
        auto total = std::make_shared<double>(0);
        auto completed = std::make_shared<std::binary_semaphore>(0);
        // The root hands progress on one report at a time.
        folder.root()->calculateHashWithGranularity(
            granularity, [total](double increment) { *total += increment; }, nullptr,
            [completed](quint64, const PLError &) { completed->release(); });
        ASSERT_TRUE(completed->try_acquire_for(kGenerousDeadline));
        // The reports stop at 0.97, not at 1. The tolerance absorbs the rounding from adding many
        // small fractions.
        EXPECT_NEAR(*total, 0.97, 1e-9);
    }
}

TEST_F(TSFolderTreeHashTest, EveryTopLevelChildEndsItsActivity)
{
    FolderFixture folder;
    makeTree(folder);
    TSActivityCounter &counter = TSActivityCounter::sharedCounter();
    // Adding 0 leaves the counter alone and returns its present value.
    const qint64 before = counter.updateValueForKey(TSActivityTaskTypeFolderContentEnumeration, 0);
    ASSERT_TRUE(
        hashItem(folder.root(), FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent).error.isNull());
    // Read with no further wait, so the activities have to be ended by the time the hash reports
    // completion.
    EXPECT_EQ(counter.updateValueForKey(TSActivityTaskTypeFolderContentEnumeration, 0), before);
}
