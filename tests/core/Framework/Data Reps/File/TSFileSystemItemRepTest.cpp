/*
 * Runs scan items against real files in a temporary folder and checks listing, names, links,
 * ignore rules, caching, comparison and copying. Listing tests write files, take the fixture's
 * root item, have it calculate its contents and compare the relative paths of the flattened
 * result. makeWithURL is used where a new item is wanted, while itemRepWithURL can return an item
 * that is already cached. Scan settings, the item cache and the hash cache's ignore list are
 * shared by the whole process, so tests set the values they depend on before scanning.
 */
#include "TSFileSystemItemRep.h"

#include "FileTestSupport.h"
#include "TSCoreAdditions.h"
#include "TSDataType.h"
#include "TSFileHashCache.h"
#include "TSFileSystemItemNotificationCenter.h"
#include "TSIgnoredNameRegex.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>

using Contents = TSFileSystemItemRep::Contents;

// Sorted so that a comparison does not depend on the order of the listing. The order is by
// character code, which puts "/.hidden" before "/shown".
static QStringList relativePaths(const Contents &items)
{
    QStringList paths;
    for (const auto &item : items)
        paths.append(item->relativePath());
    paths.sort();
    return paths;
}

// Works on the given root and adds to what it already holds, so a second call on the same root may
// reach one level deeper than the first.
static QStringList listedPaths(const std::shared_ptr<TSFileSystemItemRep> &root,
                               FileSystemItemRepHashGranularity granularity)
{
    root->calculateContents(granularity);
    return relativePaths(root->flatContents());
}

class TSFileSystemItemRepTest : public testing::Test
{
protected:
    ScanSettingsGuard settings;
    FolderFixture folder;
};

TEST_F(TSFileSystemItemRepTest, RelativePathsStartBelowTheComparedFolder)
{
    folder.makeFolder("docs");
    folder.writeFile("a.txt", "a");
    folder.writeFile("docs/b.txt", "b");
    const auto root = folder.root();

    // The root's own relative path is a dot, while paths below it start with a slash and leave out
    // the name of the compared folder.
    EXPECT_EQ(root->relativePath(), QStringLiteral("."));
    EXPECT_EQ(listedPaths(root, FileSystemItemRepHashGranularityIncludesDirectoryContent),
              QStringList({"/a.txt", "/docs", "/docs/b.txt"}));
    const auto file = findItem(root, "/docs/b.txt");
    EXPECT_EQ(file->fileName(), QStringLiteral("b.txt"));
    EXPECT_EQ(file->fileSize(), 1u);
    EXPECT_EQ(file->url(), folder.url("docs/b.txt"));
    EXPECT_EQ(file->baseURL(), folder.url());
    EXPECT_FALSE(file->isDirectory());
    EXPECT_TRUE(findItem(root, "/docs")->isDirectory());
    // Even after a full listing a folder's size holds this marker, so it must not be taken for a
    // number of bytes.
    EXPECT_EQ(findItem(root, "/docs")->fileSize(), TSHashNotComputed);
    EXPECT_EQ(root->representedDataType(), TSDataTypeTSFileSystemItemRep);
}

TEST_F(TSFileSystemItemRepTest, NamesArePrecomposed)
{
    // The name is given as an e followed by the combining accent U+0301 and expected back as the
    // single character U+00E9. The two look alike but are different strings, so without composing
    // them equal names could fail to match.
    folder.writeFile(QStringLiteral("cafe\u0301.txt"), "x");
    const auto root = folder.root();
    EXPECT_EQ(listedPaths(root, FileSystemItemRepHashGranularityBasic),
              QStringList({QStringLiteral("/caf\u00e9.txt")}));
    EXPECT_EQ(findItem(root, QStringLiteral("/caf\u00e9.txt"))->fileName(), QStringLiteral("caf\u00e9.txt"));
}

TEST_F(TSFileSystemItemRepTest, NamesThatAreNotUTF8AreListedAndStillReachTheirFile)
{
    // The byte 0xFF does not occur in valid UTF-8, so this name cannot be decoded as such.
    const QByteArray name("bad\xff"
                          "name");
    const QByteArray path = folder.nativePath() + '/' + name;
    // Created under a plain name first and then renamed, because the odd name has to reach the
    // file system as raw bytes without passing through a QString.
    QFile file(QString::fromUtf8(folder.nativePath()) + QStringLiteral("/placeholder"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    ASSERT_EQ(::rename(QFile::encodeName(file.fileName()).constData(), path.constData()), 0);

    const auto root = folder.root();
    root->calculateContents(FileSystemItemRepHashGranularityBasic);
    const Contents children = *root->contents();
    ASSERT_EQ(children.size(), 1);
    // The URL and the native path both have to give back the exact bytes, since the decoded name
    // may have lost them. That the item is readable and 5 bytes long shows that the path still
    // leads to the file.
    EXPECT_EQ(TSNativePathOfFileURL(children.first()->url()), path);
    EXPECT_EQ(children.first()->nativePath(), path);
    EXPECT_EQ(children.first()->nativeFileName(), name);
    EXPECT_EQ(children.first()->fileName(), QFile::decodeName(name));
    EXPECT_TRUE(children.first()->isReadable());
    EXPECT_EQ(children.first()->fileSize(), 5u);
}

TEST_F(TSFileSystemItemRepTest, HiddenEntriesAreSkippedCountedAndIgnoredUntilScanned)
{
    TSFileSystemItemRep::setScanHiddenFiles(false);
    folder.makeFolder("sub");
    folder.writeFile(".hidden", "h");
    folder.writeFile("shown", "s");
    folder.writeFile("sub/.hidden2", "h");
    const auto root = folder.root();

    EXPECT_EQ(listedPaths(root, FileSystemItemRepHashGranularityIncludesDirectoryContent),
              QStringList({"/shown", "/sub"}));
    // The first number counts the root's own level, which is .hidden. The total adds what was
    // skipped further down, here sub/.hidden2, and comes to 2.
    EXPECT_EQ(root->numberOfIgnoredContentItems(), 1u);
    EXPECT_EQ(root->totalIgnoredContentItemsCount(), 2u);
    EXPECT_TRUE(TSFileHashCache::sharedCache().isOnIgnoreList(folder.url(".hidden")));

    TSFileSystemItemRep::setScanHiddenFiles(true);
    // Asks for the root anew, because the earlier item still holds the listing and the counts made
    // under the old setting.
    const auto rescanned = folder.root();
    EXPECT_NE(rescanned, root) << "changing the scan settings empties the item cache";
    EXPECT_EQ(listedPaths(rescanned, FileSystemItemRepHashGranularityIncludesDirectoryContent),
              QStringList({"/.hidden", "/shown", "/sub", "/sub/.hidden2"}));
    EXPECT_EQ(rescanned->totalIgnoredContentItemsCount(), 0u);
    // The file was put on the ignore list by the first scan and has to be off it after the second.
    EXPECT_FALSE(TSFileHashCache::sharedCache().isOnIgnoreList(folder.url(".hidden")));
}

TEST_F(TSFileSystemItemRepTest, IgnoredPatternsMatchThePathBelowTheComparedFolderInAnyCase)
{
    // The compared folder itself lies below a folder whose name matches.
    folder.makeFolder("Build/project/src");
    folder.makeFolder("Build/project/BUILD");
    folder.writeFile("Build/project/src/main.c", "m");
    folder.writeFile("Build/project/src/rebuild.sh", "r");
    folder.writeFile("Build/project/BUILD/out.o", "o");
    // The pattern has no anchors, so it is found inside "/src/rebuild.sh" and, as case does not
    // matter, in "/BUILD". "/src/main.c" does not contain it and stays.
    TSFileSystemItemRep::setIgnoredNames({"build"});
    const QUrl projectURL = folder.url("Build/project");
    const auto root = TSFileSystemItemRep::itemRepWithURL(projectURL, projectURL, true, true);

    EXPECT_EQ(listedPaths(root, FileSystemItemRepHashGranularityIncludesDirectoryContent),
              QStringList({"/src", "/src/main.c"}));
    // The two are the BUILD folder and rebuild.sh. out.o adds nothing to the count, yet the ignore
    // list has to answer for it as well because it lies below an ignored folder.
    EXPECT_EQ(root->totalIgnoredContentItemsCount(), 2u);
    EXPECT_TRUE(TSFileHashCache::sharedCache().isOnIgnoreList(folder.url("Build/project/BUILD/out.o")));
}

TEST_F(TSFileSystemItemRepTest, ScanSettingsStartFromTheUsersSettings)
{
    // This test sets nothing beforehand, so these are the values the settings start with. The name
    // of the second file below has to match one of the startup patterns.
    EXPECT_EQ(TSFileSystemItemRep::ignoredNames(), kStartupIgnoredNames);
    EXPECT_FALSE(TSFileSystemItemRep::scanHiddenFiles());
    folder.writeFile("kept.txt", "k");
    folder.writeFile("dropped.startup-ignored", "d");
    EXPECT_EQ(listedPaths(folder.root(), FileSystemItemRepHashGranularityBasic), QStringList({"/kept.txt"}));
}

TEST_F(TSFileSystemItemRepTest, PatternsThatDoNotCompileAreLeftOut)
{
    // "(" opens a group without closing it and does not compile. The list of names keeps it as
    // entered while the list of regexes leaves it out, so the two can differ in length and must
    // not be paired by index.
    TSFileSystemItemRep::setIgnoredNames({"(", "\\.o$"});
    EXPECT_EQ(TSFileSystemItemRep::ignoredNames(), QStringList({"(", "\\.o$"}));
    const auto regexes = TSFileSystemItemRep::ignoredNamesRegexes();
    ASSERT_EQ(regexes.size(), 1);
    EXPECT_EQ(regexes.first()->pattern(), QStringLiteral("\\.o$"));

    PLError error;
    // Compiling directly shows how the failure is reported: a null result together with an error
    // that has a description.
    EXPECT_EQ(TSIgnoredNameRegex::compile("(", &error), nullptr);
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

TEST_F(TSFileSystemItemRepTest, APatternThatRunsOutOfTimeSkipsNothing)
{
    // Nested repetition backtracks exponentially on a near miss.
    TSFileSystemItemRep::setIgnoredNames({"(a+)+b"});
    // The two repetitions can share out 40 letters in 2^39 ways, and none of them succeeds because
    // a c follows where the pattern wants a b.
    const QString name = QString(40, QLatin1Char('a')) + QLatin1Char('c');
    folder.writeFile(name, "x");
    // A search that gives up counts as no match, so the file stays in the listing.
    EXPECT_EQ(listedPaths(folder.root(), FileSystemItemRepHashGranularityBasic), QStringList({"/" + name}));

    PLError error;
    // A plain miss returns false too; the error is what tells the two apart.
    EXPECT_FALSE(TSFileSystemItemRep::ignoredNamesRegexes().first()->isFoundIn("/" + name, &error));
    EXPECT_FALSE(error.isNull());
}

TEST_F(TSFileSystemItemRepTest, ALinkToAFileOfTheSameNameElsewhereIsResolved)
{
    FolderFixture elsewhere;
    elsewhere.writeFile("notes.txt", "far away");
    // The link has the same name as its target, which is what lets it be resolved.
    // OtherLinksStayLinks covers the links that do not qualify.
    folder.makeSymbolicLink(elsewhere.nativePath("notes.txt"), "notes.txt");
    struct Notification
    {
        QString name;
        std::shared_ptr<TSFileSystemItemRep> object;
        QVariantMap userInfo;
    };
    QList<Notification> posted;
    TSFileSystemItemNotificationCenter &center = TSFileSystemItemRep::fileSystemItemNotificationCenter();
    // Kept so that it can be cut again: the lambda refers to the local list, which must not be
    // reached once the test has returned.
    const QMetaObject::Connection connection
        = QObject::connect(&center, &TSFileSystemItemNotificationCenter::notificationPosted,
                           [&posted](const QString &name, const std::shared_ptr<TSFileSystemItemRep> &object,
                                     const QVariantMap &userInfo) {
                               posted.append({name, object, userInfo});
                           });

    // The notification has to arrive during this call, as the connection is cut right after it.
    const auto item = TSFileSystemItemRep::itemRepWithURL(folder.url("notes.txt"), folder.url(), true, false);
    QObject::disconnect(connection);

    EXPECT_FALSE(item->isSymbolicLink());
    // The URL moves to the target, but the relative path stays that of the link, so the item keeps
    // its place in the compared folder. The size, 8, is the length of "far away" and thus the
    // target's.
    EXPECT_EQ(item->url(), elsewhere.url("notes.txt"));
    EXPECT_EQ(item->relativePath(), QStringLiteral("/notes.txt"));
    EXPECT_EQ(item->fileSize(), 8u);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().name, TSFileSystemItemDidResolveSymbolicLink);
    EXPECT_EQ(posted.first().object, item);
    const QVariantMap userInfo = posted.first().userInfo;
    EXPECT_EQ(userInfo.value(TSFileSystemItemBaseURLKey).toUrl(), folder.url());
    EXPECT_EQ(userInfo.value(TSFileSystemItemOriginalURLKey).toUrl(), folder.url("notes.txt"));
    EXPECT_EQ(userInfo.value(TSFileSystemItemResolvedURLKey).toUrl(), elsewhere.url("notes.txt"));
    EXPECT_EQ(userInfo.value(TSFileSystemItemIsDirectoryKey).toBool(), false);
}

TEST_F(TSFileSystemItemRepTest, OtherLinksStayLinks)
{
    FolderFixture elsewhere;
    elsewhere.writeFile("target.txt", "t");
    elsewhere.makeFolder("dir");
    folder.makeSymbolicLink(elsewhere.nativePath("target.txt"), "renamed.txt");
    folder.makeSymbolicLink(elsewhere.nativePath("dir"), "dir");
    folder.makeSymbolicLink(folder.nativePath("nowhere"), "dangling");
    folder.makeSymbolicLink(elsewhere.nativePath("target.txt"), "target.txt");
    struct Case
    {
        const char *name;
        bool follow;
    };
    // Each case misses one condition for being resolved. The first link has another name than its
    // target, the second leads to a folder, the third leads nowhere, and the last would qualify
    // but is not asked to follow.
    const Case cases[] = {{"renamed.txt", true}, {"dir", true}, {"dangling", true}, {"target.txt", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = TSFileSystemItemRep::makeWithURL(folder.url(c.name), folder.url(), c.follow, false);
        EXPECT_TRUE(item->isSymbolicLink());
        EXPECT_FALSE(item->isDirectory());
        EXPECT_EQ(item->url(), folder.url(c.name));
    }
    EXPECT_FALSE(TSFileSystemItemRep::makeWithURL(folder.url("dangling"), folder.url(), true, false)->isReadable());
}

TEST_F(TSFileSystemItemRepTest, CreationDateIsTheBirthTimeNeverTheChangeTime)
{
    folder.writeFile("file", "x");
    const QByteArray path = folder.nativePath("file");
    // The keyword struct is needed here because statx is the name of a function as well.
    struct statx status;
    ASSERT_EQ(::statx(AT_FDCWD, path.constData(), 0, STATX_BTIME, &status), 0);
    // statx can succeed without delivering a birth time, so the mask has to be checked before
    // stx_btime is used.
    if (!(status.stx_mask & STATX_BTIME))
        GTEST_SKIP() << "the file system keeps no birth times";
    // Setting the modification date moves the change time to now.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    // Sets access and modification time to a fixed past second. The birth time was read before
    // this call, so an item that reported the change time as its creation date would not match it.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);

    const auto item = TSFileSystemItemRep::makeWithURL(folder.url("file"), folder.url(), true, false);
    // The nanoseconds are cut to whole milliseconds and not rounded: 1 s and 999999500 ns give
    // 1999.
    EXPECT_EQ(item->contentCreationDate().toMSecsSinceEpoch(),
              qint64(status.stx_btime.tv_sec) * 1000 + status.stx_btime.tv_nsec / 1000000);
    EXPECT_EQ(item->contentModificationDate().toSecsSinceEpoch(), 1000000000);
}

TEST_F(TSFileSystemItemRepTest, FilePackagesAreAppComponentsLongerThanFourCharacters)
{
    // These paths are not created, so the check goes by the text of the URL. A component counts
    // when it ends in .app, in any case, with something before the dot, and it may stand further
    // up, as in /x/MyApp.app/Contents/y. ".app" has exactly four characters and fails.
    const std::pair<const char *, bool> cases[]
        = {{"/x/Tools.app", true}, {"/x/MyApp.app/Contents/y", true}, {"/x/TOOLS.APP", true}, {"/x/.app", false},
           {"/x/app", false},      {"/x/Tools.apps", false}};
    for (const auto &[path, isPackage] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(TSFileSystemItemRep::filePackageCheck(QUrl::fromLocalFile(path)), isPackage);
    }
    folder.makeFolder("Tools.app/Contents");
    const QUrl bundle = folder.url("Tools.app");
    EXPECT_TRUE(TSFileSystemItemRep::makeWithURL(bundle, bundle, true, true)->isFilePackage());
    // The URL of this folder runs through Tools.app and would pass filePackageCheck, as the
    // Contents/y case shows. Below the bundle as base folder the item is still no package, so the
    // two answers cannot stand in for each other.
    EXPECT_FALSE(
        TSFileSystemItemRep::makeWithURL(folder.url("Tools.app/Contents"), bundle, true, false)->isFilePackage());
}

TEST_F(TSFileSystemItemRepTest, ItemsOfOneURLDifferByDirectoryAndRootFlags)
{
    const auto root = TSFileSystemItemRep::makeWithURL(folder.url(), folder.url(), true, true);
    const auto plain = TSFileSystemItemRep::makeWithURL(folder.url(), folder.url(), true, false);
    EXPECT_FALSE(root->isEqual(plain.get()));
    // An XOR of 1 means that the hashes differ in the lowest bit alone, which is where the root
    // flag shows.
    EXPECT_EQ(root->hash() ^ plain->hash(), 1u);
    EXPECT_TRUE(root->isEqual(root->copy().get()));
    EXPECT_TRUE(root->isEqual(root.get()));
}

TEST_F(TSFileSystemItemRepTest, TheFactoryReusesCachedItemsUntilInvalidated)
{
    folder.writeFile("a", "a");
    const auto first = TSFileSystemItemRep::itemRepWithURL(folder.url("a"), folder.url(), true, false);
    // Asks with the follow flag turned off and still gets the first item, so that flag plays no
    // part in finding a cached one.
    EXPECT_EQ(TSFileSystemItemRep::itemRepWithURL(folder.url("a"), folder.url(), false, false), first);
    TSFileSystemItemRep::invalidateCachedFileRepsForURL(folder.url("a"), false);
    EXPECT_NE(TSFileSystemItemRep::itemRepWithURL(folder.url("a"), folder.url(), true, false), first);
}

// A listing files its items under paths it never builds: the factory must
// find them by URL, and listing the folder again must give back the same items.
TEST_F(TSFileSystemItemRepTest, ListedItemsAreFoundAgainByURLAndByAnotherListing)
{
    folder.makeFolder("sub");
    folder.writeFile("sub/a.txt", "a");
    folder.writeFile(QStringLiteral("sub/\u00e9t\u00e9"), "b");
    const auto root = folder.root();
    root->calculateContents(FileSystemItemRepHashGranularityIncludesDirectoryContent);
    const auto sub = findItem(root, "/sub");
    // contents() is empty as an optional when a folder was not listed. value_or turns that into an
    // empty list, which then fails the size check instead of being read.
    const Contents listed = sub->contents().value_or(Contents());
    ASSERT_EQ(listed.size(), 2);
    for (const auto &item : listed)
        EXPECT_EQ(TSFileSystemItemRep::itemRepWithURL(item->url(), folder.url(), true, false), item)
            << item->nativePath().constData();

    quint64 ignored = 0;
    const Contents relisted
        = sub->recreateDirectoryContentsForGranularity(FileSystemItemRepHashGranularityBasic, &ignored);
    using Items = std::set<std::shared_ptr<TSFileSystemItemRep>>;
    // Sets leave the order of the two listings aside and compare pointers, so a new item made for
    // a path already listed would fail here.
    EXPECT_EQ(Items(relisted.cbegin(), relisted.cend()), Items(listed.cbegin(), listed.cend()));
}

TEST_F(TSFileSystemItemRepTest, DifferenceFlagsCompareNameDateSizeAndContent)
{
    folder.writeFile("a", "a");
    const auto item = TSFileSystemItemRep::makeWithURL(folder.url("a"), folder.url(), true, false);
    // With nothing to compare against the result is 0, the same as for an equal item, so a caller
    // cannot detect a missing counterpart by the flags.
    EXPECT_EQ(item->compareWithFileSystemItemRep(nullptr), 0);
    EXPECT_EQ(item->compareWithFileSystemItemRep(item->copy().get()), 0);

    const auto bigger = item->copy();
    // The copy agrees in name, date and content hash, so the size flag has to stand alone.
    bigger->setFileSize(item->fileSize() + 1);
    EXPECT_EQ(item->compareWithFileSystemItemRep(bigger.get()), TSFileSystemItemDifferenceFileSize);

    folder.writeFile("b", "b");
    const auto older = TSFileSystemItemRep::makeWithURL(folder.url("b"), folder.url(), true, false);
    // Both files are one byte long, which keeps the size flag out. The date is set back by 60
    // seconds and the hash by hand, so that these differences do not depend on when the files were
    // written.
    older->setContentModificationDate(item->contentModificationDate().addSecs(-60));
    older->setContentOnlyHash(12345);
    EXPECT_EQ(item->compareWithFileSystemItemRep(older.get()),
              TSFileSystemItemDifferenceFileName | TSFileSystemItemDifferenceModificationDate
                  | TSFileSystemItemDifferenceContent | TSFileSystemItemDifferenceNewer);
    // The newer flag describes the item on which the comparison is called, so it is missing the
    // other way round. The mask picks out this one bit, as other flags may be set.
    EXPECT_EQ(older->compareWithFileSystemItemRep(item.get()) & TSFileSystemItemDifferenceNewer, 0);
}

TEST_F(TSFileSystemItemRepTest, BasicListsOneLevelAndEveryListingOneMore)
{
    folder.makeFolder("a/b/c");
    const auto root = folder.root();
    EXPECT_EQ(listedPaths(root, FileSystemItemRepHashGranularityBasic), QStringList({"/a"}));
    // /a is known but not yet listed, which is an unset optional and not an empty list. The next
    // basic listing of the same root goes into it and brings up /a/b.
    EXPECT_FALSE(findItem(root, "/a")->contents().has_value());
    EXPECT_EQ(listedPaths(root, FileSystemItemRepHashGranularityBasic), QStringList({"/a", "/a/b"}));
    EXPECT_EQ(listedPaths(root, FileSystemItemRepHashGranularityIncludesDirectoryContent),
              QStringList({"/a", "/a/b", "/a/b/c"}));
}

TEST_F(TSFileSystemItemRepTest, ContentsSortByNameAndFlattenLevelByLevel)
{
    folder.makeFolder("dir");
    folder.writeFile("Zeta", "");
    folder.writeFile("alpha", "");
    folder.writeFile("dir/inner", "");
    const auto root = folder.root();
    root->calculateContents(FileSystemItemRepHashGranularityIncludesDirectoryContent);

    QStringList sortedNames;
    const Contents sorted = root->nameSortedContentsAscending().value();
    for (const auto &item : sorted)
        sortedNames.append(item->fileName());
    // By character code Zeta would come first, so the order disregards case. The folder stands
    // among the files and is not grouped apart.
    EXPECT_EQ(sortedNames, QStringList({"alpha", "dir", "Zeta"}));

    const Contents flat = root->flatContents();
    ASSERT_EQ(flat.size(), 4);
    // The three entries of the upper level come before anything below them, so the file inside dir
    // is the fourth.
    EXPECT_EQ(flat.last()->relativePath(), QStringLiteral("/dir/inner"));

    // The sorted contents were already asked for above. They have to follow the new contents, from
    // three entries to one, and must not be served from an earlier result.
    root->setContents(Contents{findItem(root, "/alpha")});
    EXPECT_EQ(root->nameSortedContentsAscending()->size(), 1);
    EXPECT_FALSE(findItem(root, "/alpha")->nameSortedContentsAscending().has_value()) << "a file is never listed";
}

TEST_F(TSFileSystemItemRepTest, CopiesAreDeepAndNotCached)
{
    folder.makeFolder("dir");
    folder.writeFile("dir/a", "a");
    const auto root = folder.root();
    root->calculateContents(FileSystemItemRepHashGranularityIncludesDirectoryContent);
    // Set by hand, so that finding 77 in the copy shows the stored hash being carried over.
    root->setCompositeHash(77);

    const auto copy = root->copy();
    EXPECT_EQ(copy->compositeHash(), 77u);
    EXPECT_EQ(relativePaths(copy->flatContents()), relativePaths(root->flatContents()));
    // The paths are equal but the children are separate objects, so changing an item below the
    // copy leaves the original's item alone.
    EXPECT_NE(copy->flatContents().first(), root->flatContents().first());
    // The copy has the root's URL, yet asking for the root again gives the original: the copy did
    // not take its place in the cache.
    EXPECT_EQ(folder.root(), root);
}

TEST_F(TSFileSystemItemRepTest, DescriptionsNameThePathAndState)
{
    folder.writeFile("a.txt", "abc");
    const auto item = TSFileSystemItemRep::makeWithURL(folder.url("a.txt"), folder.url(), true, false);
    const QString description = item->description();
    // The address differs from run to run, so just the part before it is compared. The check below
    // stops at "Modified:" for the same reason.
    EXPECT_TRUE(description.startsWith(QStringLiteral("<TSFileSystemItemRep: 0x"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("path:'/a.txt', isDir:NO, FileSize:3, Modified:")));
    // The item has not been listed, so its granularity is still 0, which has the name "Unknown".
    EXPECT_TRUE(description.contains(QStringLiteral("Granularity:Unknown")));
    // The short form puts spaces where the long one has commas and leaves out the modification
    // date between size and granularity.
    EXPECT_TRUE(
        item->shortDescription().contains(QStringLiteral("path:'/a.txt' isDir:NO FileSize:3 Granularity:Unknown")));
}

TEST(TSFileSystemItemRepGranularity, NamesTheFourGranularities)
{
    EXPECT_EQ(NSStringFromFileSystemItemRepHashGranularity(0), QStringLiteral("Unknown"));
    EXPECT_EQ(NSStringFromFileSystemItemRepHashGranularity(1), QStringLiteral("Basic"));
    EXPECT_EQ(NSStringFromFileSystemItemRepHashGranularity(2), QStringLiteral("IncludesDirectoryContent"));
    EXPECT_EQ(NSStringFromFileSystemItemRepHashGranularity(3), QStringLiteral("IncludesFileAndDirectoryContent"));
    // A number past the last granularity gives a null string and not "Unknown", so a caller can
    // tell it from 0.
    EXPECT_TRUE(NSStringFromFileSystemItemRepHashGranularity(4).isNull());
}
