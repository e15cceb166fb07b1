#include "FileTestSupport.h"
#include "FolderComparisonTestSupport.h"
#include "TSFileHashCache.h"
#include "TSNonCryptoHashValue.h"
#include "TSUnprivilegedTestCase.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <latch>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace {

constexpr auto kContent = FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;

// Where the comparison and `diff -rq` are meant to disagree, by relative path:
// files at or above the large-file limit are compared by size alone (the row
// says so), and hidden entries are not scanned unless the user asks.
const QSet<QString> kIntendedDivergences = {QStringLiteral("/big"), QStringLiteral("/.hidden")};

// A tree on each side with every kind of change `diff -rq` reports.
void makeChangedTrees(const FolderFixture &a, const FolderFixture &b)
{
    for (const FolderFixture *side : {&a, &b}) {
        const bool isA = side == &a;
        side->writeFile("same.txt", "the same on both sides\n");
        side->writeFile("content.txt", isA ? "abcd" : "abce");
        side->writeFile("size.txt", isA ? "abc" : "abcdef");
        side->writeFile("touched.txt", "only the date differs");
        side->setModifiedAfterCreation("touched.txt", isA ? 0 : 5000);
        side->writeFile(isA ? "old-name" : "new-name", "renamed");
        side->makeFolder("empty");
        side->makeFolder("nested/deep/deeper");
        side->writeFile("nested/deep/deeper/changed", isA ? "1" : "2");
        side->writeFile("nested/deep/same", "s");
        side->makeFolder("nested/other");
        side->writeFile("nested/other/same", "o");
        // Equal children on each side, other children on the other.
        side->makeFolder("pair");
        side->writeFile("pair/a", isA ? "XXXX" : "YYYY");
        side->writeFile("pair/b", isA ? "XXXX" : "YYYY");
        side->makeFolder("swapped");
        side->writeFile("swapped/x", isA ? "X" : "Y");
        side->writeFile("swapped/y", isA ? "Y" : "X");
        side->writeFile("big", QByteArray(1048576 + 1, isA ? 'a' : 'b'));
        side->writeFile(".hidden", isA ? "1" : "2");
    }
    a.writeFile("onlyA.txt", "a");
    a.makeFolder("dirOnlyA/sub");
    a.writeFile("dirOnlyA/x", "x");
    a.writeFile("dirOnlyA/sub/y", "y");
    b.writeFile("onlyB.txt", "b");
    b.makeFolder("dirOnlyB");
    a.writeFile("kind", "a file here");
    b.makeFolder("kind");
    b.writeFile("kind/inside", "a folder there");
}

struct Differences
{
    QSet<QString> entries;
    QSet<QString> folders;
};

// Entries that exist on one side only or differ, without looking below them,
// and the folders on both sides whose contents differ.
void collectDifferences(const TSFolderScopeRowData::Rows &rows, Differences &differences)
{
    for (const auto &row : rows) {
        if (row->isUnchanged())
            continue;
        // A folder that cannot be listed is one entry, as `diff -rq` reports it.
        const auto listedFolder = [](const auto &item) { return item && item->isDirectory() && item->isReadable(); };
        const bool bothFolders = listedFolder(row->fileRepA()) && listedFolder(row->fileRepB());
        if (!bothFolders) {
            differences.entries.insert(rowPath(*row));
            continue;
        }
        differences.folders.insert(rowPath(*row));
        collectDifferences(row->contents().value_or(TSFolderScopeRowData::Rows()), differences);
    }
}

// What `diff -rq` reports, as relative paths, and the folders above them.
Differences diffRecursiveBrief(const FolderFixture &a, const FolderFixture &b)
{
    const QString rootA = QString::fromUtf8(a.nativePath());
    const QString rootB = QString::fromUtf8(b.nativePath());
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-rq"), rootA, rootB});
    EXPECT_TRUE(diff.waitForFinished(60000));
    // 2: some entries could not be read, which it reports on its error output.
    EXPECT_TRUE(diff.exitCode() == 1 || diff.exitCode() == 2) << diff.exitCode();
    const auto relative = [&](const QString &path) {
        for (const QString &root : {rootA, rootB}) {
            if (path == root)
                return QString();
            if (path.startsWith(root + '/'))
                return path.mid(root.size());
        }
        ADD_FAILURE() << "outside both trees: " << path.toStdString();
        return path;
    };
    Differences differences;
    QStringList lines = QString::fromUtf8(diff.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    lines += QString::fromUtf8(diff.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        QString path;
        // "diff: PATH: Permission denied", the program named as it was found.
        static const QRegularExpression unreadable(QStringLiteral("^(?:\\S*/)?diff: (.*): Permission denied$"));
        if (const QRegularExpressionMatch match = unreadable.match(line); match.hasMatch())
            path = relative(match.captured(1));
        else if (line.startsWith("Files ") && line.endsWith(" differ"))
            path = relative(line.mid(6, line.indexOf(" and " + rootB) - 6));
        else if (line.startsWith("Only in "))
            path = relative(line.mid(8, line.indexOf(": ") - 8)) + '/' + line.mid(line.indexOf(": ") + 2);
        else if (line.startsWith("File ") && line.contains(" while file "))
            path = relative(line.mid(5, line.indexOf(" is a ") - 5));
        else
            ADD_FAILURE() << "unexpected line: " << line.toStdString();
        differences.entries.insert(path);
        for (qsizetype slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/', slash - 1))
            differences.folders.insert(path.left(slash));
    }
    return differences;
}

// Runs with the limit that makes "/big" a size-only comparison.
class TSFolderComparisonTest : public testing::Test
{
protected:
    void SetUp() override { TSFileHashCache::sharedCache().setLargeFileSizeLimit(1); }
    void TearDown() override { TSFileHashCache::sharedCache().setLargeFileSizeLimit(m_limit); }

    ScanSettingsGuard settings;

private:
    const qint64 m_limit = TSFileHashCache::sharedCache().largeFileSizeLimit();
};

} // namespace

TEST_F(TSFolderComparisonTest, AgreesWithDiffOnWhatDiffers)
{
    FolderFixture a;
    FolderFixture b;
    makeChangedTrees(a, b);
    TSFileSystemItemRep::setScanHiddenFiles(false);
    const auto rows = compareFolders(a.root(), b.root(), kContent);
    Differences ours;
    collectDifferences(rows, ours);
    const Differences theirs = diffRecursiveBrief(a, b);

    for (const QString &path : kIntendedDivergences)
        EXPECT_TRUE(theirs.entries.contains(path)) << "no longer a divergence: " << path.toStdString();
    EXPECT_EQ(ours.entries, theirs.entries - kIntendedDivergences);
    EXPECT_EQ(ours.folders, theirs.folders);
    EXPECT_TRUE(ours.entries.contains("/pair/a") && ours.entries.contains("/pair/b"));

    const auto big = findRow(rows, "/big");
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->isUnchanged());
    EXPECT_TRUE(big->fileRepA()->isContentComparedBySizeOnly());
    EXPECT_FALSE(findRow(rows, "/same.txt")->fileRepA()->isContentComparedBySizeOnly());
    EXPECT_FALSE(findRow(rows, "/.hidden"));
}

// diff -rq never reads a pair of files whose sizes differ, nor a file on one
// side only; neither does the comparison for files larger than
// ReadWithoutLookingSize, and it still agrees with diff on every entry.
// Smaller files are read whatever the other side holds (cheaper than
// looking); files of equal size are read, also two empty ones.
TEST_F(TSFolderComparisonTest, ReadsOnlyFilesTheOtherSideHoldsAFileOfTheSameSizeFor)
{
    const auto large = [](qsizetype beyond) {
        return QByteArray(qsizetype(TSFileSystemItemRep::ReadWithoutLookingSize) + beyond, 'x');
    };
    struct Entry
    {
        const char *name;
        std::optional<QByteArray> contentA;
        std::optional<QByteArray> contentB;
        int reads;
    };
    const Entry entries[] = {
        {"same", "equal\n", "equal\n", 2},
        {"same size, other bytes", "abcd", "abce", 2},
        {"both empty", "", "", 2},
        {"large, same size, other bytes", large(1) + 'a', large(1) + 'b', 2},
        {"small, other sizes", "abc", "abcdef", 2},
        {"large, other sizes", large(1), large(2), 0},
        {"empty against large", "", large(1), 1},
        {"large only in A", large(1), std::nullopt, 0},
        {"small only in B", std::nullopt, "b", 1},
        // A folder on the other side: nothing there is a file of any size.
        {"kind", large(1), std::nullopt, 0},
    };
    int expectedReads = 0;
    for (const Entry &entry : entries)
        expectedReads += entry.reads;
    FolderFixture a;
    FolderFixture b;
    for (const FolderFixture *side : {&a, &b})
        side->makeFolder("sub");
    for (const Entry &entry : entries) {
        if (entry.contentA)
            a.writeFile(QStringLiteral("sub/") + entry.name, *entry.contentA);
        if (entry.contentB)
            b.writeFile(QStringLiteral("sub/") + entry.name, *entry.contentB);
    }
    b.makeFolder("sub/kind");
    b.writeFile("sub/kind/inside", large(1));

    std::atomic<int> reads = 0;
    TSFileHashCache::setBeforeFileReadHookForTesting([&reads] { ++reads; });
    const auto rows = compareFolders(a.root(), b.root(), kContent);
    TSFileHashCache::setBeforeFileReadHookForTesting(nullptr);

    EXPECT_EQ(reads, expectedReads);
    Differences ours;
    collectDifferences(rows, ours);
    const Differences theirs = diffRecursiveBrief(a, b);
    EXPECT_EQ(ours.entries, theirs.entries);
    EXPECT_EQ(ours.folders, theirs.folders);
    EXPECT_EQ(ours.entries.size(), 8);
}

// The kind of tree a user compares, with what the user may not read and links
// that lead elsewhere on each side: every entry `diff -rq` reports (it reads
// through links) is one that differs here, and nothing more. Permissions bind
// only an unprivileged user, so the case runs as one.
TEST_F(TSFolderComparisonTest, AgreesWithDiffOnUnreadableEntriesAndLinks)
{
    if (TSRerunsAsUnprivilegedUser())
        return;
    FolderFixture a;
    FolderFixture b;
    makeChangedTrees(a, b);
    for (const FolderFixture *side : {&a, &b}) {
        const bool isA = side == &a;
        side->makeFolder("docs");
        side->writeFile("docs/doc01.txt", "the first document\n");
        side->writeFile("docs/doc02.txt", "the second document\n");
        side->makeSymbolicLink(isA ? "docs/doc01.txt" : "docs/doc02.txt", "latest.txt");
        side->makeSymbolicLink("docs/doc01.txt", "stable.txt");
        side->makeFolder("src/core");
        side->writeFile("src/core/secret.key", isA ? "nine byte" : "nineteen bytes long");
        side->writeFile("src/core/same.key", "the same bytes");
        side->writeFile("src/core/open.txt", "readable");
        side->makeFolder("locked");
        side->writeFile("locked/inside", "the same");
        for (const char *path : {"src/core/secret.key", "src/core/same.key", "locked"})
            ASSERT_EQ(::chmod(side->nativePath(path).constData(), 0), 0);
    }
    TSFileSystemItemRep::setScanHiddenFiles(false);
    const auto rows = compareFolders(a.root(), b.root(), kContent);
    Differences ours;
    collectDifferences(rows, ours);
    const Differences theirs = diffRecursiveBrief(a, b);
    for (const FolderFixture *side : {&a, &b})
        ASSERT_EQ(::chmod(side->nativePath("locked").constData(), 0700), 0);

    EXPECT_EQ(ours.entries, theirs.entries - kIntendedDivergences);
    EXPECT_EQ(ours.folders, theirs.folders);
    for (const char *path : {"/latest.txt", "/src/core/secret.key", "/src/core/same.key", "/locked"})
        EXPECT_TRUE(ours.entries.contains(path)) << path;
    EXPECT_TRUE(findRow(rows, "/stable.txt")->isUnchanged());
    EXPECT_TRUE(findRow(rows, "/src/core/open.txt")->isUnchanged());
}

// Three comparisons, each hashing both its sides, started together: under two
// processors too, none may wait for another's pool threads.
TEST_F(TSFolderComparisonTest, ThreeComparisonsAtOnceAllFinishAlike)
{
    constexpr int kComparisons = 3;
    std::vector<std::unique_ptr<FolderFixture>> folders;
    for (int i = 0; i < 2 * kComparisons; ++i)
        folders.push_back(std::make_unique<FolderFixture>());
    for (int i = 0; i < kComparisons; ++i)
        makeChangedTrees(*folders[2 * i], *folders[2 * i + 1]);

    std::vector<Differences> results(kComparisons);
    std::latch start(kComparisons);
    std::vector<std::thread> threads;
    for (int i = 0; i < kComparisons; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            collectDifferences(compareFolders(folders[2 * i]->root(), folders[2 * i + 1]->root(), kContent),
                               results[i]);
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    const Differences expected = diffRecursiveBrief(*folders[0], *folders[1]);
    for (int i = 0; i < kComparisons; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i].entries, expected.entries - kIntendedDivergences);
        EXPECT_EQ(results[i].folders, expected.folders);
    }
}

// Files below the top level are examined and read together, by name through
// their folder; every kind of entry must come out as a read of its own path
// would have it, whatever the kind, size or access, and a named pipe must not
// hold the comparison.
TEST(TSFolderComparisonEntryKindsTest, ListedEntriesCompareAsTheyAre)
{
    using Side = std::function<void(const FolderFixture &)>;
    struct Case
    {
        const char *name;
        Side makeA;
        Side makeB;
        bool unchanged;
    };
    const auto file
        = [](QByteArray content) { return [content](const FolderFixture &side) { side.writeFile("sub/x", content); }; };
    const auto unreadableFile = [](QByteArray content) {
        return [content](const FolderFixture &side) {
            side.writeFile("sub/x", content);
            ASSERT_EQ(::chmod(side.nativePath("sub/x").constData(), 0), 0);
        };
    };
    const auto link = [](const FolderFixture &side) { side.makeSymbolicLink("elsewhere", "sub/x"); };
    const auto special = [](unsigned fileType, dev_t device = 0) {
        return [fileType, device](const FolderFixture &side) {
            ASSERT_TRUE(side.makeSpecialEntry("sub/x", fileType, device)) << std::strerror(errno);
        };
    };
    const auto pipe = special(S_IFIFO);
    const auto socket = special(S_IFSOCK);
    const QByteArray large(1048576 + 1, 'l');
    QByteArray largeChangedAtEnd = large;
    largeChangedAtEnd.back() = 'm';
    const Case cases[] = {
        {"equal bytes", file("same"), file("same"), true},
        {"equal sizes, other bytes", file("abcd"), file("abce"), false},
        {"other sizes", file("abc"), file("abcd"), false},
        {"both empty", file(""), file(""), true},
        {"larger than a batch takes, changed at its end", file(large), file(largeChangedAtEnd), false},
        {"a link on both sides", link, link, true},
        {"a link against a file", link, file("elsewhere"), false},
        // As diff has it: what passes through a pipe or socket cannot be
        // compared, and a device is the same as another of its number.
        {"a named pipe on both sides", pipe, pipe, false},
        {"a socket on both sides", socket, socket, false},
        {"a named pipe against a socket", pipe, socket, false},
        {"a named pipe against an empty file", pipe, file(""), false},
        {"the same device on both sides", special(S_IFCHR, makedev(1, 3)), special(S_IFCHR, makedev(1, 3)), true},
        {"other devices", special(S_IFCHR, makedev(1, 3)), special(S_IFCHR, makedev(1, 5)), false},
        {"no access on both sides, equal bytes", unreadableFile("same"), unreadableFile("same"), true},
        {"no access on one side, other bytes", unreadableFile("abcd"), file("abce"), false},
    };
    ScanSettingsGuard settings;
    const qint64 limit = TSFileHashCache::sharedCache().largeFileSizeLimit();
    TSFileHashCache::sharedCache().setLargeFileSizeLimit(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FolderFixture a;
        FolderFixture b;
        for (const FolderFixture *side : {&a, &b}) {
            side->makeFolder("sub");
            side->writeFile("sub/neighbour", "read in the same batch");
        }
        c.makeA(a);
        c.makeB(b);
        const auto rows = compareFolders(a.root(), b.root(), kContent);
        const auto row = findRow(rows, "/sub/x");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->isUnchanged(), c.unchanged);
        EXPECT_TRUE(findRow(rows, "/sub/neighbour")->isUnchanged());
    }
    TSFileHashCache::sharedCache().setLargeFileSizeLimit(limit);
}

// More files in one folder than one read of them takes, each with other
// content and size: every file's hash is the one a read of its own path gives.
TEST(TSFolderComparisonEntryKindsTest, ManyFilesOfAFolderEachGetTheirOwnHash)
{
    ScanSettingsGuard settings;
    FolderFixture folder;
    folder.makeFolder("many");
    constexpr int kFiles = 150;
    for (int i = 0; i < kFiles; ++i)
        folder.writeFile(QStringLiteral("many/f%1").arg(i),
                         QByteArray(i * 7, char('a' + i % 26)) + QByteArray::number(i));
    const auto root = folder.root();
    ASSERT_TRUE(hashItem(root, kContent).error.isNull());
    for (int i = 0; i < kFiles; ++i) {
        const QString path = QStringLiteral("/many/f%1").arg(i);
        SCOPED_TRACE(path.toStdString());
        PLError error;
        const quint64 expected = TSNonCryptoHashValue::chunkedHashOfFile(folder.url(path.mid(1)), &error);
        ASSERT_TRUE(error.isNull());
        const auto item = findItem(root, path);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->contentOnlyHash(), expected);
    }
}
