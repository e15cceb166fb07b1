/*
 * Exercises the shared resource manager against real files: who owns a resource, how it is found
 * by URL, which URLs and bookmarks are accepted, when a change on disk is told, and which cached
 * hashes are dropped. One manager serves all the tests, so a resource made in one would still be
 * in its set during the next. Tests that make resources therefore end by removing them or by
 * giving up their last owner. Notices of changes are waited for rather than expected at once.
 */
#include "TSResourceManager.h"
#include "PLFileBookmark.h"
#include "PLPrivateTemporaryDirectory.h"
#include "TSFileHashCache.h"
#include "TSFileSystemItemRep.h"

#include "DataModelTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Each test gets a new fixture and so an empty folder, which QTemporaryDir deletes with its
// content afterwards; the manager alone carries over from test to test.
class TSResourceManagerTest : public testing::Test
{
protected:
    // Creates the parent folders first, so a name may be a path such as "tree/d/f0/file0". Using a
    // name again replaces the content of that file.
    QString makeFile(const QString &name, const QByteArray &content = "content\n")
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path, content);
        return path;
    }

    TSResourceManager &manager = TSResourceManager::sharedManager();
    QTemporaryDir folder;
};

// The tests only take the addresses of these two, to tell one owner from the other; the zeros
// carry no meaning.
int ownerA = 0;
int ownerB = 0;

} // namespace

TEST_F(TSResourceManagerTest, ResourceLivesUntilItsLastOwnerGoes)
{
    const auto resource
        = manager
              .lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(makeFile("owned.txt"))}, false, TSOrigin::FileOpen)
              .first();
    manager.registerResource(resource, &ownerA);
    manager.registerResource(resource, &ownerB);
    ASSERT_NE(manager.tokenForResource(resource.get()), nullptr);
    // Two owners are registered, so the first release must leave the resource in the set and only
    // the second takes it out. The local shared pointer keeps the object alive throughout: the
    // checks are about membership in the manager, not about the object's lifetime.
    manager.unregisterResource(resource, &ownerA);
    EXPECT_TRUE(manager.containsResource(resource.get()));
    manager.unregisterResource(resource, &ownerB);
    EXPECT_FALSE(manager.containsResource(resource.get()));
    EXPECT_EQ(manager.tokenForResource(resource.get()), nullptr);
}

TEST_F(TSResourceManagerTest, ResourceWithoutOwnersGoesAtOnce)
{
    const auto resource
        = manager
              .lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(makeFile("added.txt"))}, false, TSOrigin::FileOpen)
              .first();
    // ownerA was never registered for this resource. Releasing it still leaves the resource with
    // no owner, and that is enough to remove it.
    manager.unregisterResource(resource, &ownerA);
    EXPECT_FALSE(manager.containsResource(resource.get()));
}

// A resource is found by the URL it reads now: after its file moved, by the
// new URL and not the old (a file made at the old place is another
// resource), and not at all once it is gone from the set.
TEST_F(TSResourceManagerTest, AResourceIsFoundByItsCurrentURLUntilItIsRemoved)
{
    using Class = TSResourceManager::ResourceClass;
    const QString before = makeFile(QStringLiteral("before.txt"));
    const QString other = makeFile(QStringLiteral("other.txt"));
    // The answer keeps the order of the request: first() is the resource of before.txt and at(1)
    // that of other.txt, which the checks further down rely on.
    const auto made = manager.lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(before), QUrl::fromLocalFile(other)},
                                                             false, TSOrigin::FileOpen);
    ASSERT_EQ(made.size(), 2);
    const auto resource = made.first();
    EXPECT_EQ(manager.lookupResourceForURL(QUrl::fromLocalFile(before), Class::Resource, true), resource);
    // The lookup cleans the path it is given.
    EXPECT_EQ(manager.lookupResourceForURL(QUrl::fromLocalFile(folder.path() + QStringLiteral("/./before.txt")),
                                           Class::Resource, true),
              resource);
    // The class is part of the match, so the same URL asked for as a temporary resource finds
    // nothing.
    EXPECT_EQ(manager.lookupResourceForURL(QUrl::fromLocalFile(before), Class::TemporaryResource, true), nullptr);

    const QString after = folder.filePath(QStringLiteral("after.txt"));
    ASSERT_TRUE(QFile::rename(before, after));
    // Makes the resource follow its file now, so that the checks below need not wait for an event
    // about the rename.
    resource->updatePathImmediatelyWithoutDirtying();
    ASSERT_EQ(resource->dataURL(), QUrl::fromLocalFile(after));
    EXPECT_EQ(manager.lookupResourceForURL(QUrl::fromLocalFile(after), Class::Resource, true), resource);
    EXPECT_EQ(manager.lookupResourceForURL(QUrl::fromLocalFile(before), Class::Resource, true), nullptr);
    // Puts a different file at the old path. Were the moved resource still listed under that URL,
    // the request below would answer it instead of making a new one.
    writeFile(before, "a new file where the old one was\n");
    const auto renewed
        = manager.lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(before)}, false, TSOrigin::FileOpen);
    ASSERT_EQ(renewed.size(), 1);
    EXPECT_NE(renewed.first(), resource);
    EXPECT_EQ(manager.lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(after)}, false, TSOrigin::FileOpen),
              QList<std::shared_ptr<TSResource>>{resource});

    // Set directly, as a save to a new place does.
    resource->setDataURL(QUrl::fromLocalFile(other));
    // Setting the URL must move the resource's entry at once, without any change on disk:
    // after.txt still exists but no resource reads it now.
    EXPECT_EQ(manager.lookupResourceForURL(QUrl::fromLocalFile(after), Class::Resource, true), nullptr);
    // Two resources at one URL: the one added first is answered.
    EXPECT_EQ(manager.lookupResourceForURL(QUrl::fromLocalFile(other), Class::Resource, true), resource);
    // With the first resource moved away again, other.txt must answer the second one. Its entry
    // has to survive the time in which both shared the URL.
    resource->setDataURL(QUrl::fromLocalFile(after));
    EXPECT_EQ(manager.lookupResourceForURL(QUrl::fromLocalFile(other), Class::Resource, true), made.at(1));

    // made holds the moved resource and that of other.txt, renewed the one at the old path, so the
    // set has none left for the three paths checked next.
    manager.removeResources(made);
    manager.removeResources(renewed);
    for (const QString &path : {before, after, other})
        EXPECT_EQ(manager.lookupResourceForURL(QUrl::fromLocalFile(path), Class::Resource, false), nullptr)
            << qPrintable(path);
    EXPECT_FALSE(manager.containsResource(resource.get()));
    // A resource no longer in the set is not indexed again when its URL changes.
    resource->setDataURL(QUrl::fromLocalFile(before));
    EXPECT_EQ(manager.lookupResourceForURL(QUrl::fromLocalFile(before), Class::Resource, false), nullptr);
}

TEST_F(TSResourceManagerTest, ValidationRejectsMissingAndTrashedFilesWithTheURL)
{
    // The trash folder lies below XDG_DATA_HOME, so the test needs that variable to be set: were
    // it empty, the path would start at the root, as "/Trash/files/gone.txt".
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString trashed = dataHome + QStringLiteral("/Trash/files/gone.txt");
    QDir().mkpath(QFileInfo(trashed).absolutePath());
    writeFile(trashed, "in the trash\n");
    // A name that merely contains ".Trash" is no trash folder.
    const QString lookalike = makeFile(QStringLiteral("my.Trash/kept.txt"));
    struct Row
    {
        QString path;
        bool allowTrash;
        bool valid;
    };
    // The trashed file stands here twice, so that allowTrash alone makes the difference between
    // refusal and acceptance. The lookalike has to pass even with trash refused.
    for (const Row &row : {Row{folder.filePath("missing.txt"), false, false}, Row{trashed, false, false},
                           Row{trashed, true, true}, Row{lookalike, false, true}}) {
        SCOPED_TRACE(row.path.toStdString());
        PLError error;
        const QUrl url = QUrl::fromLocalFile(row.path);
        EXPECT_EQ(TSResourceManager::validateURLForResourceCreation(url, row.allowTrash, &error), row.valid);
        if (row.valid)
            continue;
        // A refusal names the URL in its user info, so a caller can tell which file was meant.
        EXPECT_EQ(error.domain(), PLError::CocoaDomain);
        EXPECT_EQ(error.code(), TSResourceManager::FileReadNoSuchFileErrorCode);
        EXPECT_EQ(error.userInfo().value(TSResourceManager::NSURLErrorKey).toUrl(), url);
    }
}

TEST_F(TSResourceManagerTest, ListValidationKeepsTheValidURLs)
{
    // An empty list is valid, yet the optional comes back without a value. A caller must check
    // has_value() even after the answer true.
    std::optional<QList<QUrl>> empty = QList<QUrl>();
    EXPECT_TRUE(TSResourceManager::validateURLsForResourceCreation(&empty, false));
    EXPECT_FALSE(empty.has_value());

    const QUrl present = QUrl::fromLocalFile(makeFile("present.txt"));
    std::optional<QList<QUrl>> urls = QList<QUrl>{QUrl::fromLocalFile(folder.filePath("absent.txt")), present};
    PLError error;
    // One bad URL makes the answer false, but the list is still cut down to the good ones:
    // absent.txt and present.txt go in, present.txt comes out. False therefore does not mean that
    // nothing is left to open.
    EXPECT_FALSE(TSResourceManager::validateURLsForResourceCreation(&urls, false, &error));
    EXPECT_EQ(urls, std::optional<QList<QUrl>>(QList<QUrl>{present}));
    EXPECT_FALSE(error.isNull());
}

TEST_F(TSResourceManagerTest, OrderingByDateThenName)
{
    // Three files share this time, so only their names can order them. old.txt is a day older and
    // must come first, although it is last both in the given list and by name.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    QList<QUrl> given;
    for (const char *name : {"c.txt", "a.txt", "b.txt", "old.txt"}) {
        const QString path = makeFile(QString::fromLatin1(name));
        QFile file(path);
        // setFileTime() works only on an open file, and ReadWrite opens it without cutting off its
        // content.
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QString::fromLatin1(name) == "old.txt" ? when.addDays(-1) : when,
                         QFileDevice::FileModificationTime);
        given.append(QUrl::fromLocalFile(path));
    }
    std::optional<QList<QUrl>> urls = given;
    EXPECT_TRUE(TSResourceManager::validateAndReorderURLsForResourceCreation(&urls, false));
    ASSERT_TRUE(urls.has_value());
    QStringList names;
    for (const QUrl &url : *urls)
        names.append(url.fileName());
    EXPECT_EQ(names, (QStringList{"old.txt", "a.txt", "b.txt", "c.txt"}));
}

TEST_F(TSResourceManagerTest, OnlySnapshotsAVersionControlToolMadeBecomeTemporaryResources)
{
    const QString runtime = PLPrivateTemporaryDirectory::path();
    // With an empty folder path the file below would be written to the root of the file system.
    ASSERT_FALSE(runtime.isEmpty());
    const QString privatePath = runtime + QStringLiteral("/handed-over.txt");
    writeFile(privatePath, "old side\n");
    // This file lies in the same test folder as plain.txt; the folder name beginning with
    // "git-blob-" is what sets it apart.
    const QString blobPath = makeFile(QStringLiteral("git-blob-Ab12/x.txt"));
    // The test's folder lies in the system's temporary folder, where users keep their own files.
    const QString plainPath = makeFile(QStringLiteral("plain.txt"));
    // The private path is given twice on purpose. Four URLs must give four resources in the same
    // order, without joining the two equal ones.
    const auto made
        = manager.lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(privatePath), QUrl::fromLocalFile(privatePath),
                                                  QUrl::fromLocalFile(blobPath), QUrl::fromLocalFile(plainPath)},
                                                 TSOrigin::TSDiff);
    ASSERT_EQ(made.size(), 4);
    EXPECT_TRUE(made.at(0)->isTemporaryResource());
    // Every request for a temporary resource makes a new one.
    EXPECT_NE(made.at(0), made.at(1));
    EXPECT_TRUE(made.at(2)->isTemporaryResource());
    EXPECT_FALSE(made.at(3)->isTemporaryResource());
    EXPECT_EQ(made.at(3)->dataURL(), QUrl::fromLocalFile(plainPath));
    manager.removeResources(made);
}

TEST_F(TSResourceManagerTest, RenameThenModifyGivesOneDirtyNotice)
{
    const QString path = makeFile(QStringLiteral("watched.txt"));
    const auto resource
        = manager.lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(path)}, false, TSOrigin::FileOpen).first();
    int notices = 0;
    // The manager reports on every resource it watches, so the slot counts only this one: the
    // comparison adds 1 when it matches and 0 otherwise.
    const auto connection
        = QObject::connect(&manager, &TSResourceManager::resourceDidBecomeDirty,
                           [&](const std::shared_ptr<TSResource> &dirty) { notices += dirty == resource; });
    const auto token = manager.tokenForResource(resource.get());
    ASSERT_NE(token, nullptr);
    // Both notifications are queued before the event loop runs again, so the second arrives while
    // the first is still pending and the two can be joined.
    manager.fileStatusQueueNotification(token, 1, false);
    manager.fileStatusQueueNotification(token, 3, false);
    EXPECT_TRUE(spinUntil([&] { return notices > 0; }, 3000));
    // Waits on after the first notice, since a second one would come late. Checking the count at
    // once would pass even if the two had not been joined.
    spinFor(800);
    EXPECT_EQ(notices, 1);
    // The slot refers to local variables, and the manager outlives them. Left connected, it would
    // write to a dead counter on the next notice.
    QObject::disconnect(connection);
    manager.removeResource(resource);
}

TEST_F(TSResourceManagerTest, ExternalChangeMarksTheResourceDirty)
{
    const QString path = makeFile(QStringLiteral("edited.txt"));
    const auto resource
        = manager.lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(path)}, false, TSOrigin::FileOpen).first();
    int notices = 0;
    const auto connection
        = QObject::connect(&manager, &TSResourceManager::resourceDidBecomeDirty,
                           [&](const std::shared_ptr<TSResource> &dirty) { notices += dirty == resource; });
    // This process writes the file itself, but without announcing it to the resource, so the
    // change counts as one from outside.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("more\n");
    file.close();
    EXPECT_TRUE(spinUntil([&] { return notices > 0; }));
    QObject::disconnect(connection);
    manager.removeResource(resource);
}

TEST_F(TSResourceManagerTest, BookmarksBecomeOpenRecentResources)
{
    const QString kept = makeFile(QStringLiteral("kept.txt"));
    const QString gone = makeFile(QStringLiteral("gone.txt"));
    // Both bookmarks are made while their files exist; gone.txt is deleted only afterwards, which
    // leaves a bookmark that leads nowhere.
    const QByteArray keptBookmark = PLFileBookmark::dataForPath(kept);
    const QByteArray goneBookmark = PLFileBookmark::dataForPath(gone);
    QFile::remove(gone);

    std::optional<QList<QByteArray>> bookmarks = QList<QByteArray>{goneBookmark, keptBookmark};
    PLError error;
    // One usable bookmark is enough for the answer true, unlike the list of URLs, where one bad
    // entry gives false. The error still tells of the dropped one, so it can be set on success
    // too.
    EXPECT_TRUE(TSResourceManager::validateSecurityScopedBookmarksForResourceCreation(&bookmarks, false, &error));
    EXPECT_EQ(bookmarks, std::optional<QList<QByteArray>>(QList<QByteArray>{keptBookmark}));
    EXPECT_FALSE(error.isNull());

    // With no usable bookmark left the answer is false, and the optional loses its value instead
    // of holding an empty list.
    std::optional<QList<QByteArray>> none = QList<QByteArray>{goneBookmark};
    EXPECT_FALSE(TSResourceManager::validateSecurityScopedBookmarksForResourceCreation(&none, false));
    EXPECT_FALSE(none.has_value());

    // The dead bookmark is passed over without an error, so the result can be shorter than the
    // list given.
    const auto made = manager.lookupOrCreateResourcesForSecurityScopedBookmarks({goneBookmark, keptBookmark});
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first()->origin(), TSOrigin::OpenRecent);
    EXPECT_EQ(made.first()->dataURL(), QUrl::fromLocalFile(kept));
    manager.removeResources(made);
}

// What the program does on the changes a folder watch reports inside a
// compared tree (a file appended, a folder replaced by a file, a file
// deleted): it forgets the changed entries and the listings above them,
// nothing else. Hashing the tree again reads only what changed, and gives
// what hashing it from nothing gives.
TEST_F(TSResourceManagerTest, AChangeInsideAComparedTreeIsAllThatIsReadAgain)
{
    for (int folderIndex = 0; folderIndex < 4; ++folderIndex) {
        for (int fileIndex = 0; fileIndex < 5; ++fileIndex)
            makeFile(QStringLiteral("tree/d/f%1/file%2").arg(folderIndex).arg(fileIndex),
                     QByteArray::number(fileIndex));
    }
    const QString base = folder.filePath(QStringLiteral("tree"));
    const QUrl baseURL = QUrl::fromLocalFile(base);
    // Builds a new root item on each call, so whatever a later pass need not read again comes from
    // the caches and not from an item kept here.
    const auto hashTree = [&baseURL] {
        const auto root = TSFileSystemItemRep::itemRepWithURL(baseURL, baseURL, true, true);
        root->calculateHashWithGranularity(FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent, nullptr,
                                           nullptr, [](quint64, const PLError &error) { EXPECT_TRUE(error.isNull()); });
        return root;
    };
    // Fills the caches. Without this pass the counted one below would have to read every file.
    hashTree();

    const QString appended = makeFile(QStringLiteral("tree/d/f0/file0"), "0 and more\n");
    const QString replaced = base + QStringLiteral("/d/f1");
    ASSERT_TRUE(QDir(replaced).removeRecursively());
    makeFile(QStringLiteral("tree/d/f1"), "a file where a folder was\n");
    const QString deleted = base + QStringLiteral("/d/f2/file0");
    ASSERT_TRUE(QFile::remove(deleted));
    // The replaced folder is reported by its own path alone; the five files that were in it are
    // not named one by one.
    for (const QString &path : {appended, replaced, deleted})
        manager.invalidateCachesForURL(QUrl::fromLocalFile(path), baseURL, true);

    // An atomic count stays right even if the hook is called from several threads.
    std::atomic<int> reads = 0;
    TSFileHashCache::setBeforeFileReadHookForTesting([&reads] { ++reads; });
    const quint64 changed = hashTree()->contentOnlyHash();
    // Takes the hook away before the last pass, whose reads are not meant to count, and before the
    // counter it refers to is gone.
    TSFileHashCache::setBeforeFileReadHookForTesting(nullptr);
    // Of the 20 files, the replaced folder took 5 and the deletion 1, and the new file f1 makes
    // 15. Only f0/file0 and f1 are read; the other 13 come from the cache, and the deleted file
    // leaves nothing to read.
    EXPECT_EQ(reads, 2);

    // Both caches have to be emptied, or the comparison would set cached values against
    // themselves. Equal hashes then show that no stale entry went into the counted pass.
    TSFileSystemItemRep::resetFileRepCache();
    TSFileHashCache::sharedCache().resetCache();
    EXPECT_EQ(changed, hashTree()->contentOnlyHash());
}
