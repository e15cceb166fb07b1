/*
 * Tests helpers for file URLs, symbolic links and remembered folders. The purely path-based checks
 * use made-up absolute paths, while the others build small trees in a QTemporaryDir and need the
 * real file system. Failure shows as an empty URL, a null string or an empty optional, depending
 * on the helper. The settings test keeps its records in an ini file of its own and follows one
 * folder through being shared, taken over and forgotten.
 */
#include "NSURLGRNLAdditions.h"
#include "NSStringSymlinkAdditions.h"
#include "NSUserDefaultsTSLSharedBookmark.h"
#include "PLUserDefaults.h"
#include "TSFileStatusID.h"
#include "TSResolvedSymlink.h"

#include "DataModelTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The paths are made up, so what is expected of them can't rest on files being there.
static QUrl file(const char *path)
{
    return QUrl::fromLocalFile(QString::fromLatin1(path));
}

TEST(NSURLGRNLAdditionsTest, DivergentRelativePaths)
{
    struct Row
    {
        const char *first;
        const char *second;
        std::optional<QStringList> expected;
    };
    // Each result starts at the first component that differs: after the common /p come a/x.txt and
    // b/y.txt. Equal URLs give no value at all. When one path contains the other, the shorter side
    // is an empty string.
    for (const Row &row :
         {Row{"/p/a/x.txt", "/p/b/y.txt", QStringList{"a/x.txt", "b/y.txt"}}, Row{"/p/x.txt", "/p/x.txt", std::nullopt},
          Row{"/r", "/r/src/main.c", QStringList{"", "src/main.c"}}}) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(grnl_relativePathsForDivergentComponentsOfURLs(file(row.first), file(row.second)), row.expected);
    }
    // The root counts as component 0 and p as 1, so a and b differ at 2. When one path is the
    // start of the other, no index is found, although the function above does return a pair for
    // such paths.
    EXPECT_EQ(grnl_divergentPathComponentIndexForURLs(file("/p/a/x"), file("/p/b/x")), 2);
    EXPECT_EQ(grnl_divergentPathComponentIndexForURLs(file("/p/a"), file("/p/a/x")), GRNLNotFound);
}

TEST(NSURLGRNLAdditionsTest, TrailingRelativePathRebasesOnlyWhenItMatches)
{
    // The result must equal the given URL in every case: a full match, a match in the last
    // component only, no match and a null relative path.
    EXPECT_EQ(grnl_URLWithBaseURLForTrailingRelativePath(file("/x/y/a/b/c.txt"), "a/b/c.txt"), file("/x/y/a/b/c.txt"));
    EXPECT_EQ(grnl_URLWithBaseURLForTrailingRelativePath(file("/x/y/a/b/c.txt"), "a/z/c.txt"), file("/x/y/a/b/c.txt"));
    EXPECT_EQ(grnl_URLWithBaseURLForTrailingRelativePath(file("/x/y/c.txt"), "d.txt"), file("/x/y/c.txt"));
    EXPECT_EQ(grnl_URLWithBaseURLForTrailingRelativePath(file("/x/c.txt"), QString()), file("/x/c.txt"));
}

TEST(NSURLGRNLAdditionsTest, StrippingTheQuery)
{
    EXPECT_EQ(grnl_URLByStrippingQuery(QUrl("https://h/p?a=1")), QUrl("https://h/p"));
    EXPECT_EQ(grnl_URLByStrippingQuery(QUrl("https://h/p")), QUrl("https://h/p"));
}

TEST(NSURLGRNLAdditionsTest, RelativeToTheWorkingCopy)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("repo/.git");
    QDir(folder.path()).mkpath("repo/src/deep");
    QDir(folder.path()).mkpath("linked/sub");
    // Here .git is a file pointing to another folder, as in a linked Git worktree. The test
    // creates no /elsewhere, so the entry alone has to mark the root.
    writeFile(folder.filePath("linked/.git"), "gitdir: /elsewhere\n");
    struct Row
    {
        QString path;
        QString root;
        QString relative;
    };
    // The files f.c and g.c are never created; the root is found from the path by way of the
    // folders above. The root itself is given as a dot, not as an empty string.
    for (const Row &row : {Row{folder.filePath("repo/src/deep/f.c"), folder.filePath("repo"), "src/deep/f.c"},
                           Row{folder.filePath("repo"), folder.filePath("repo"), "."},
                           Row{folder.filePath("linked/sub/g.c"), folder.filePath("linked"), "sub/g.c"}}) {
        SCOPED_TRACE(row.path.toStdString());
        const auto found = urlRelativeToGitRepository(QUrl::fromLocalFile(row.path));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->rootURL, QUrl::fromLocalFile(row.root));
        EXPECT_EQ(found->relativePath, row.relative);
    }
    EXPECT_FALSE(urlRelativeToGitRepository(QUrl::fromLocalFile(folder.filePath("outside.txt"))).has_value());
}

TEST(NSURLGRNLAdditionsTest, ReliableCopyOfAVersionControlSnapshotLivesInThePrivateFolder)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("git-blob-Ab12/handed.txt");
    QDir().mkpath(QFileInfo(path).path());
    writeFile(path, "kept\n");
    const QUrl copy = grnl_reliableFileURL(QUrl::fromLocalFile(path));
    EXPECT_NE(copy, QUrl::fromLocalFile(path));
    EXPECT_EQ(copy.fileName(), QStringLiteral("handed.txt"));
    // The copy must outlive the original, which stands for a snapshot that goes away after being
    // handed over.
    QFile::remove(path);
    EXPECT_TRUE(QFileInfo::exists(copy.toLocalFile()));

    EXPECT_TRUE(grnl_reliableFileURL(QUrl::fromLocalFile(folder.filePath("git-blob-Ab12/gone.txt"))).isEmpty())
        << "a snapshot that can be neither linked nor copied gives nothing to compare";
}

// The user's own files under /tmp, and every folder, are used where they are.
TEST(NSURLGRNLAdditionsTest, ReliableURLOfAUsersFileOrAFolderIsTheURLItself)
{
    QTemporaryDir folder(QStringLiteral("/tmp/ts-reliable-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("work/a.txt");
    // Named like a snapshot location, yet used in place because it is a folder.
    const QString snapshotFolder = folder.filePath("git-difftool.Q1/left");
    QDir().mkpath(QFileInfo(file).path());
    QDir().mkpath(snapshotFolder);
    writeFile(file, "mine\n");
    for (const QString &path : {file, QFileInfo(file).path(), snapshotFolder}) {
        SCOPED_TRACE(qPrintable(path));
        EXPECT_EQ(grnl_reliableFileURL(QUrl::fromLocalFile(path)), QUrl::fromLocalFile(path));
    }
}

TEST(NSURLGRNLAdditionsTest, ResolvedSymlinksCompareByTheirURLsAlone)
{
    const TSResolvedSymlink first(file("/b/link"), file("/t"), file("/b"));
    TSResolvedSymlink second(file("/b/link"), file("/t"), file("/b"));
    // The token is set on one side only and must affect neither equality nor the hash. Equal
    // objects need equal hashes to work as keys in hash containers.
    second.setFileChangeToken(std::make_shared<TSFileStatusID>(7));
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.hash(), second.hash());
    EXPECT_FALSE(first == TSResolvedSymlink(file("/b/other"), file("/t"), file("/b")));
}

TEST(NSStringSymlinkAdditionsTest, ResolvesLinksComponentByComponent)
{
    QTemporaryDir folder;
    // The temporary folder may itself lie behind a link. Without the canonical path, fully
    // resolved results would not match the expected text.
    const QString root = QFileInfo(folder.path()).canonicalFilePath();
    QDir(root).mkpath("real/t");
    writeFile(root + "/real/t/file.txt", "x");
    QDir(root).mkpath("links");
    // A relative destination resolves against the link's own folder.
    ASSERT_TRUE(QFile::link("../real/t", root + "/links/rel"));
    ASSERT_TRUE(QFile::link(root + "/links/rel", root + "/links/chain"));
    // The two links point at each other, so resolving either must end with a null string and not
    // go round forever.
    ASSERT_TRUE(QFile::link(root + "/links/loop-b", root + "/links/loop-a"));
    ASSERT_TRUE(QFile::link(root + "/links/loop-a", root + "/links/loop-b"));

    EXPECT_EQ(stringByConditionallyResolvingSymlink(root + "/links/rel"), root + "/real/t");
    // For a path that is no link, this variant answers with a null string, while the next one
    // returns the path unchanged.
    EXPECT_TRUE(stringByConditionallyResolvingSymlink(root + "/real").isNull());
    EXPECT_EQ(stringByResolvingSymlink(root + "/real"), root + "/real");
    // Two links are followed in turn, chain to rel and rel to real/t, before file.txt is added.
    EXPECT_EQ(stringByResolvingSymlinksAndAliases(root + "/links/chain/file.txt"), root + "/real/t/file.txt");
    EXPECT_TRUE(stringByResolvingSymlinksAndAliases("links/chain").isNull());
    EXPECT_TRUE(stringByResolvingSymlinksAndAliases(root + "/links/loop-a").isNull());
    EXPECT_TRUE(stringByResolvingSymlinksAndAliases(root + "/links/missing").isNull());
}

TEST(NSUserDefaultsTSLSharedBookmarkTest, HandsAFolderOverAndForgetsIt)
{
    QTemporaryDir folder;
    PLUserDefaults defaults(folder.filePath("suite.ini"));
    const QUrl shared = QUrl::fromLocalFile(folder.filePath("shared"));
    QDir().mkpath(shared.toLocalFile());

    EXPECT_TRUE(resolveSharedAccessBookmark(defaults).isEmpty());
    shareAccessBookmarkWithURL(defaults, shared);
    EXPECT_EQ(resolveSharedAccessBookmark(defaults), shared);
    // The shared folder is taken over into the second record before the first is removed. The
    // checks after that show that the records are independent: one is empty and the other still
    // resolves.
    storeSecurityScopedAccessBookmarkForURL(defaults, resolveSharedAccessBookmark(defaults));
    removeSharedAccessBookmark(defaults);
    EXPECT_TRUE(resolveSharedAccessBookmark(defaults).isEmpty());
    EXPECT_EQ(resolveSecurityScopedAccessBookmark(defaults), shared);

    // A record whose folder is gone resolves to nothing.
    QDir(shared.toLocalFile()).removeRecursively();
    EXPECT_TRUE(resolveSecurityScopedAccessBookmark(defaults).isEmpty());
    removeSecurityScopedAccessBookmark(defaults);
    // Resolving already gave nothing once the folder was gone, so the key itself is read to show
    // that the record was removed.
    EXPECT_FALSE(defaults.objectForKey(TSLDiffResolvedAccessBookmarkKey).isValid());
}
