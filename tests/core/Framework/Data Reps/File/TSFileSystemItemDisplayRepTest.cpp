/*
 * Checks that a display rep keeps its own snapshot of a scan item, with a difference state and a
 * content type added, and that URLs sort by display name. It also checks that a watcher carries
 * changes from a settings store to the static scan settings of TSFileSystemItemRep. To tell a
 * change passed on from one held back, the watcher test first sets the static value by hand to
 * something else and then looks whether it was overwritten.
 */
#include "TSFileSystemItemDisplayRep.h"

#include "FileTestSupport.h"
#include "PLUserDefaults.h"
#include "TSContentClassification.h"
#include "TSFileSystemItemRepPrefsWatcher.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Links are not followed, so an item made for a link describes the link itself. With the fixture's
// folder as base, relative paths start with a slash.
static std::shared_ptr<TSFileSystemItemRep> itemAt(const FolderFixture &folder, const QString &relativePath)
{
    return TSFileSystemItemRep::makeWithURL(folder.url(relativePath), folder.url(), false, false);
}

TEST(TSFileSystemItemDisplayRep, CopiesTheItemAndStartsWithUnknownState)
{
    FolderFixture folder;
    folder.writeFile("notes.txt", "some words\n");
    folder.makeSymbolicLink("notes.txt", "link");
    const auto item = itemAt(folder, "notes.txt");
    item->setFileSize(11);
    const TSFileSystemItemDisplayRep displayRep(*item);
    EXPECT_EQ(displayRep.url(), item->url());
    EXPECT_EQ(displayRep.fileName(), "notes.txt");
    EXPECT_EQ(displayRep.relativePath(), "/notes.txt");
    EXPECT_EQ(displayRep.fileSize(), 11u);
    EXPECT_FALSE(displayRep.isDirectory());
    EXPECT_FALSE(displayRep.isLink());
    // Unknown is a value of its own and not 0, which has the name "Uninitialized".
    EXPECT_EQ(displayRep.type(), TSFileSystemItemDiffTypeUnknown);
    EXPECT_EQ(NSStringFromTSFileSystemItemDiffType(displayRep.type()), "Unknown");
    EXPECT_EQ(displayRep.flags(), 0);
    EXPECT_TRUE(displayRep.description().contains("FileName: notes.txt\n"));
    EXPECT_TRUE(displayRep.description().contains("Type: Unknown\nFileSize: 11\n}"));

    EXPECT_TRUE(TSFileSystemItemDisplayRep(*itemAt(folder, "link")).isLink());
    // A later size of the item does not reach the snapshot.
    item->setFileSize(99);
    EXPECT_EQ(displayRep.fileSize(), 11u);
}

TEST(TSFileSystemItemDisplayRep, StateNames)
{
    // The values 1 to 4 and the Unknown constant have names of their own. 0 and numbers outside
    // the range, such as 5 and -1, share the fallback name.
    const std::pair<TSFileSystemItemDiffType, const char *> names[]
        = {{0, "Uninitialized"},  {1, "Equal"},
           {2, "Different"},      {3, "Insert"},
           {4, "Delete"},         {5, "Uninitialized"},
           {-1, "Uninitialized"}, {TSFileSystemItemDiffTypeUnknown, "Unknown"}};
    for (const auto &[type, name] : names) {
        SCOPED_TRACE(type);
        EXPECT_EQ(NSStringFromTSFileSystemItemDiffType(type), name);
    }
}

TEST(TSFileSystemItemDisplayRep, ClassifiesTheContentOnceOnFirstRequest)
{
    FolderFixture folder;
    folder.writeFile("notes.txt", "some words\n");
    folder.makeFolder("dir");
    TSFileSystemItemDisplayRep text(*itemAt(folder, "notes.txt"));
    TSFileSystemItemDisplayRep dir(*itemAt(folder, "dir"));
    EXPECT_EQ(text.contentType(), TSContentClassificationText);
    EXPECT_EQ(dir.contentType(), TSContentClassificationFolder);
    // Once classified, the file is not read again.
    folder.remove("notes.txt");
    // A folder now stands at the same path, so looking again would give Folder. The answer Text
    // can come from nothing but the stored result.
    folder.makeFolder("notes.txt");
    EXPECT_EQ(text.contentType(), TSContentClassificationText);
    text.setContentType(TSContentClassificationBinary);
    EXPECT_EQ(text.contentType(), TSContentClassificationBinary);
}

TEST(TSFileSystemItemDisplayRep, SortsURLsByDisplayNameWithoutDuplicates)
{
    // Sorting by path would put /a/Banana first, and so would comparing names by character code,
    // since capitals come before small letters. The expected order starts with apple, so it goes
    // by name and disregards case.
    const QUrl first = QUrl::fromLocalFile("/x/apple");
    const QUrl second = QUrl::fromLocalFile("/a/Banana");
    const QUrl third = QUrl::fromLocalFile("/b/zeta");
    EXPECT_EQ(TSFileSystemItemDisplayRep::ts_sortAndDeduplicateURLArray({third, second, first, third, first}),
              (QList<QUrl>{first, second, third}));
    EXPECT_LT(TSSortAppURLsByName(first, second), 0);
    // The comparison looks at the name alone: 0 means equal names, not equal URLs.
    EXPECT_EQ(TSSortAppURLsByName(first, QUrl::fromLocalFile("/elsewhere/apple")), 0);
}

// The settings file of a test's own, in a temporary folder.
class TSFileSystemItemRepPrefsWatcherTest : public testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse. The folder has to exist before the
    // defaults ask it for a path, and it outlives them.
    ScanSettingsGuard settings;
    QTemporaryDir folder;
    PLUserDefaults defaults{folder.filePath("settings.ini")};
};

TEST_F(TSFileSystemItemRepPrefsWatcherTest, PassesOnChangesOnly)
{
    // Stored before the watcher exists, so that setting true further down is a real change from
    // false.
    defaults.setObject(false, TSFileSystemItemRepScanHiddenFilesKey);
    TSFileSystemItemRepPrefsWatcher watcher(defaults);
    TSFileSystemItemRep::setScanHiddenFiles(false);

    defaults.setObject(true, TSFileSystemItemRepScanHiddenFilesKey);
    EXPECT_TRUE(TSFileSystemItemRep::scanHiddenFiles());
    // Setting the same value again passes nothing on.
    TSFileSystemItemRep::setScanHiddenFiles(false);
    defaults.setObject(true, TSFileSystemItemRepScanHiddenFilesKey);
    EXPECT_FALSE(TSFileSystemItemRep::scanHiddenFiles());

    const QStringList names = {QStringLiteral("^build$"), QStringLiteral("\\.o$")};
    defaults.setObject(names, TSFileSystemItemRepScanIgnoredFileNamesKey);
    EXPECT_EQ(TSFileSystemItemRep::ignoredNames(), names);
    // Emptied by hand so that a list passed on would show. Storing the same two patterns again has
    // to leave it empty.
    TSFileSystemItemRep::setIgnoredNames({});
    defaults.setObject(names, TSFileSystemItemRepScanIgnoredFileNamesKey);
    EXPECT_TRUE(TSFileSystemItemRep::ignoredNames().isEmpty());
    // A removed value is no new list.
    defaults.removeObjectForKey(TSFileSystemItemRepScanIgnoredFileNamesKey);
    EXPECT_TRUE(TSFileSystemItemRep::ignoredNames().isEmpty());

    // Once the watcher is detached, even a real change from true to false does not arrive, and the
    // value set by hand stays.
    watcher.removeKVO();
    TSFileSystemItemRep::setScanHiddenFiles(true);
    defaults.setObject(false, TSFileSystemItemRepScanHiddenFilesKey);
    EXPECT_TRUE(TSFileSystemItemRep::scanHiddenFiles());
}
