/*
 * Exercises single resources over real files: which URLs make one, what it shows and where it
 * reads, how a temporary copy lives and ends with it, and how it follows renames, saves and
 * copies. Tests that count change notices get their resource from the manager through
 * WatchedResource; most others make it directly. A save by the program is announced with
 * willWriteToURL() before the file is replaced, and a long one is closed with didWriteToURL(). To
 * show that no notice came, those tests wait for a while before they look at the count.
 */
#include "TSResource.h"
#include "PLFileSystemWatcher.h"
#include "PLUserDefaults.h"
#include "TSResourceManager.h"
#include "TSResourceTypeKeys.h"
#include "TSTemporaryResource.h"

#include "DataModelTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <gtest/gtest.h>

#include <functional>

namespace {

class TSResourceTest : public testing::Test
{
protected:
    QString makeFile(const QString &name, const QByteArray &content = "content\n")
    {
        const QString path = folder.filePath(name);
        writeFile(path, content);
        return path;
    }

    QTemporaryDir folder;
};

// A file's resource as the manager watches it, with the notices that it
// changed on disk counted; it is given back to the manager at the end.
struct WatchedResource
{
    explicit WatchedResource(const QString &path)
        : resource(
            manager.lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(path)}, false, TSOrigin::FileOpen).first())
    {
        // The slot holds this, so a watched resource must stay where it was made: a copy would not
        // be counted for, and its end would remove the resource from the manager.
        connection
            = QObject::connect(&manager, &TSResourceManager::resourceDidBecomeDirty,
                               [this](const std::shared_ptr<TSResource> &dirty) { dirtyNotices += dirty == resource; });
    }
    ~WatchedResource()
    {
        // Disconnects first, so that nothing the removal sets off can reach an object that is
        // being destroyed.
        QObject::disconnect(connection);
        manager.removeResource(resource);
    }

    // Has to stay above resource: members are initialised in the order of declaration, and the
    // constructor uses manager to obtain resource.
    TSResourceManager &manager = TSResourceManager::sharedManager();
    std::shared_ptr<TSResource> resource;
    int dirtyNotices = 0;
    QMetaObject::Connection connection;
};

} // namespace

TEST_F(TSResourceTest, RefusesEmptyAndNonFileURLs)
{
    // A refused URL gives a null pointer, so callers must check the result before they use it.
    EXPECT_EQ(TSResource::resourceWithURL(QUrl(), TSOrigin::FileOpen), nullptr);
    EXPECT_EQ(TSResource::resourceWithURL(QUrl(QStringLiteral("https://example.org/x")), TSOrigin::FileOpen), nullptr);
}

TEST_F(TSResourceTest, SamePathGivesTheSameResource)
{
    const QString path = makeFile(QStringLiteral("same.txt"));
    TSResourceManager &manager = TSResourceManager::sharedManager();
    const auto first = manager.lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(path)}, false, TSOrigin::FileOpen);
    // The path is spelled differently and the origin is another, yet the existing resource is
    // answered. It keeps the origin it was first made with, so the Dropped given here has no
    // effect.
    const auto second = manager.lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(folder.path() + "/./same.txt")},
                                                               false, TSOrigin::Dropped);
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first.first(), second.first());
    EXPECT_EQ(first.first()->origin(), TSOrigin::FileOpen);
    // Both lists hold the same resource, so removing the first list is enough.
    manager.removeResources(first);
}

TEST_F(TSResourceTest, SymbolicLinkIsShownAsTheLinkAndReadThroughItsTarget)
{
    const QString target = makeFile(QStringLiteral("target.txt"));
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    const auto resource = TSResource::makeResource(QUrl::fromLocalFile(link), false, TSOrigin::FileOpen);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->displayURL(), QUrl::fromLocalFile(link));
    EXPECT_EQ(resource->filename(), QStringLiteral("link.txt"));
    // The expected path is the canonical one, because the temporary folder may itself be reached
    // through a link, and then the plain path of the target would not match.
    EXPECT_EQ(resource->dataURL(), QUrl::fromLocalFile(QFileInfo(target).canonicalFilePath()));
}

TEST_F(TSResourceTest, TemporaryCopyKeepsTheNameWithAUniqueStringAndGoesWithTheResource)
{
    struct Row
    {
        const char *name;
        const char *pattern;
    };
    // The unique string, 36 characters long, goes before the last suffix only: archive.tar.gz
    // becomes archive.tar, an underscore, the string and then .gz. Makefile has no suffix and gets
    // it at the end.
    for (const Row &row :
         {Row{"old.c", "^old_[0-9A-F-]{36}\\.c$"}, Row{"archive.tar.gz", "^archive\\.tar_[0-9A-F-]{36}\\.gz$"},
          Row{"Makefile", "^Makefile_[0-9A-F-]{36}$"}}) {
        SCOPED_TRACE(row.name);
        const QString source = makeFile(QString::fromLatin1(row.name), "old side\n");
        auto resource = TSTemporaryResource::temporaryResourceWithURL(QUrl::fromLocalFile(source), TSOrigin::TSDiff,
                                                                      QStringLiteral("HEAD"));
        ASSERT_NE(resource, nullptr);
        // Kept as a plain string, because the path is still needed after the resource is gone.
        const QString copy = resource->dataURL().toLocalFile();
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(row.pattern)).match(QFileInfo(copy).fileName()).hasMatch());
        EXPECT_NE(QFileInfo(copy).absolutePath(), QFileInfo(source).absolutePath());
        // In Qt's permission flags the last two hexadecimal digits stand for the group and for
        // others, so zero means that only the owner can enter the folder of the copy.
        EXPECT_EQ(QFileInfo(QFileInfo(copy).absolutePath()).permissions() & 0x0077, 0);
        EXPECT_EQ(resource->label(), QStringLiteral("HEAD"));
        EXPECT_EQ(resource->displayURL(), QUrl::fromLocalFile(source));
        EXPECT_TRUE(resource->bookmarkData().isEmpty());
        // The caller may delete its file: the copy stays readable.
        QFile::remove(source);
        EXPECT_TRUE(QFileInfo::exists(copy));
        // Drops the only reference; the copy must vanish with it, without a separate call to clean
        // up.
        resource.reset();
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
}

TEST_F(TSResourceTest, TemporaryFolderIsReadInPlaceUnlessACopyIsAsked)
{
    const QString source = folder.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(source));
    writeFile(source + QStringLiteral("/a.txt"), "a\n");
    // No Folder argument is given, so the folder is not copied, whereas a single file is. The data
    // URL is then the source itself.
    auto resource
        = TSTemporaryResource::temporaryResourceWithURL(QUrl::fromLocalFile(source), TSOrigin::TSDiff, QString());
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(resource->isTemporaryResource());
    EXPECT_EQ(resource->dataURL(), QUrl::fromLocalFile(source));
    resource.reset();
    // The folder is the caller's: it stays.
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("/a.txt")));
}

TEST_F(TSResourceTest, TemporaryFolderIsCopiedWholeAndRemovedWithItsResource)
{
    const QString source = folder.filePath(QStringLiteral("left"));
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/sub")));
    writeFile(source + QStringLiteral("/a.txt"), "a\n");
    writeFile(source + QStringLiteral("/sub/b.txt"), "b\n");
    // The link's target is relative, so in the copy it must lead to the copied a.txt. A link
    // turned into an absolute one would still point to the source, which is deleted below.
    ASSERT_TRUE(QFile::link(QStringLiteral("a.txt"), source + QStringLiteral("/link")));
    auto resource = TSTemporaryResource::temporaryResourceWithURL(
        QUrl::fromLocalFile(source), TSOrigin::TSDiff, QString(), nullptr, TSTemporaryResource::Folder::Copy);
    ASSERT_NE(resource, nullptr);
    const QString copy = resource->dataURL().toLocalFile();
    EXPECT_NE(copy, source);
    // The caller may delete its folder: the copy keeps the whole tree.
    QDir(source).removeRecursively();
    QFile copied(copy + QStringLiteral("/sub/b.txt"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "b\n");
    // symLinkTarget() gives an absolute path even for a relative link, hence the comparison with
    // the full path inside the copy.
    EXPECT_EQ(QFileInfo(copy + QStringLiteral("/link")).symLinkTarget(),
              QFileInfo(copy + QStringLiteral("/a.txt")).absoluteFilePath());
    resource.reset();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(TSResourceTest, UnknownTypeBecomesPlainTextOnlyWhenAsked)
{
    // A formula instead of random bytes gives the same content on every run. As 7919 is odd, each
    // run of 256 indices yields every byte value once, zero included: index 0 gives 13, index 1
    // gives 7932 % 256 = 252.
    QByteArray binary;
    for (int index = 0; index < 4096; ++index)
        binary.append(char((index * 7919 + 13) % 256));
    const QString path = makeFile(QStringLiteral("data.zzq"), binary);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    for (const bool interpret : {false, true}) {
        SCOPED_TRACE(interpret);
        // Set before the two resources are made, so that both are typed under the value of this
        // round.
        defaults.setObject(interpret, TSLInterpretUnknownFilesAsTextKey);
        const auto detected = TSResource::makeResource(QUrl::fromLocalFile(path), true, TSOrigin::FileOpen);
        const auto undetected = TSResource::makeResource(QUrl::fromLocalFile(path), false, TSOrigin::FileOpen);
        // The second argument of makeResource() matters only while the setting is off: with it the
        // type is built from the suffix, without it the type stays empty. With the setting on,
        // both become plain text.
        EXPECT_EQ(detected->UTI(), interpret ? QStringLiteral("public.plain-text") : QStringLiteral("dyn.ext.zzq"));
        EXPECT_EQ(undetected->UTI(), interpret ? QStringLiteral("public.plain-text") : QString());
    }
    // The defaults are shared by the whole process, so the key is removed to keep this value out
    // of later tests.
    defaults.removeObjectForKey(TSLInterpretUnknownFilesAsTextKey);
}

TEST_F(TSResourceTest, DirtyingPathUpdateWinsOverAPendingPlainOne)
{
    const auto resource = TSResource::makeResource(QUrl::fromLocalFile(makeFile("a.txt")), false, TSOrigin::FileOpen);
    resource->schedulePathUpdateWithoutDirtying();
    EXPECT_FALSE(resource->pathUpdateShouldDirty());
    resource->schedulePathUpdateWithoutDirtying();
    EXPECT_FALSE(resource->pathUpdateShouldDirty());
    // The update is still pending, so this request turns it into a dirtying one instead of being
    // dropped as a duplicate.
    resource->schedulePathUpdateWithDirtying();
    EXPECT_TRUE(resource->pathUpdateShouldDirty());
    EXPECT_TRUE(resource->waitingForPathUpdate());
    EXPECT_TRUE(spinUntil([&] { return !resource->waitingForPathUpdate(); }));
    // The flag falls back once the update has run, so that a later plain request does not inherit
    // it.
    EXPECT_FALSE(resource->pathUpdateShouldDirty());
}

TEST_F(TSResourceTest, RenameIsFollowedAndAnExplicitFileNameFollowsIt)
{
    const QString path = makeFile(QStringLiteral("before.txt"));
    const auto resource = TSResource::makeResource(QUrl::fromLocalFile(path), false, TSOrigin::FileOpen);
    resource->setFilename(QStringLiteral("before.txt"));
    resource->setDisplayName(QStringLiteral("Shown"));
    const QString renamed = folder.filePath(QStringLiteral("after.txt"));
    ASSERT_TRUE(QFile::rename(path, renamed));
    resource->updatePathImmediatelyWithoutDirtying();
    EXPECT_EQ(resource->dataURL(), QUrl::fromLocalFile(renamed));
    EXPECT_EQ(resource->filename(), QStringLiteral("after.txt"));
    // The name set by hand does not outlast the rename: "Shown" gives way to the new file name.
    EXPECT_EQ(resource->displayName(), QStringLiteral("after.txt"));
    EXPECT_FALSE(resource->isDeleted());
}

TEST_F(TSResourceTest, OwnSaveIsNotReportedAndClearsTheMark)
{
    const QString path = makeFile(QStringLiteral("saved.txt"));
    WatchedResource watched(path);
    const auto &resource = watched.resource;
    resource->willWriteToURL(resource->dataURL());
    writeFile(path + ".new", "saved by us\n");
    // std::rename() replaces an existing file in one step, while QFile::rename() refuses to when
    // the destination exists.
    ASSERT_TRUE(std::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0);
    resource->updatePathImmediatelyWithoutDirtying();
    // The mark must be used up by this save. Left standing, it would apply to a later rename by
    // another program.
    EXPECT_FALSE(resource->ignoreNextRenameEvent());
    // Gives a late notice time to arrive; a zero read at once would prove nothing.
    spinFor(1200);
    EXPECT_EQ(watched.dirtyNotices, 0);
}

// A large save outlasts the short window in which this process's writes are
// left out. The main thread may stay busy with the saved text before it
// reads the file's events, or, the save written off it, read them while the
// write runs: either way they are its own, and the window must not be told
// to read the file again while it compares it anew. A later change by
// another program is still told.
TEST_F(TSResourceTest, OwnSaveOutlastingTheWriteWindowIsNotReportedButALaterChangeIs)
{
    const struct
    {
        const char *name;
        // How the main thread spends the write's time.
        std::function<void(int milliseconds)> pass;
    } rows[] = {
        {"busy", [](int milliseconds) { QThread::msleep(milliseconds); }},
        {"answering", [](int milliseconds) { spinFor(milliseconds); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = makeFile(QStringLiteral("large-%1.txt").arg(QLatin1String(row.name)));
        WatchedResource watched(path);
        const auto &resource = watched.resource;
        // Goes 300 milliseconds beyond the window, so that it has surely run out when the file is
        // replaced.
        const int pastTheWindow = int(PLFileSystemWatcher::OwnWriteWindowMilliseconds) + 300;
        resource->willWriteToURL(resource->dataURL());
        writeFile(path + ".new", "saved by us\n");
        // The time passes between the announcement and the rename. The file thus changes after the
        // first window has closed, as with a save that takes long to write.
        row.pass(pastTheWindow);
        ASSERT_EQ(std::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
        row.pass(1200);
        resource->didWriteToURL(resource->dataURL());
        // Lets the time of a whole window pass again after the save is closed, so that the foreign
        // change below cannot be taken for part of it.
        row.pass(pastTheWindow);
        // In the "busy" row the event loop has not run since the save began, so its file events
        // are read only here.
        spinFor(1200);
        EXPECT_EQ(watched.dirtyNotices, 0);

        // Replaces the file in the same way as the save above but without announcing it, which is
        // the only thing that marks it as foreign.
        writeFile(path + ".swp", "saved by an editor\n");
        ASSERT_EQ(std::rename(QFile::encodeName(path + ".swp").constData(), QFile::encodeName(path).constData()), 0);
        EXPECT_TRUE(spinUntil([&] { return watched.dirtyNotices > 0; }));
    }
}

TEST_F(TSResourceTest, CopyReplacesTheDestinationOnlyWhenComplete)
{
    const auto resource
        = TSResource::makeResource(QUrl::fromLocalFile(makeFile("source.txt", "new\n")), false, TSOrigin::FileOpen);
    const QString destination = makeFile(QStringLiteral("existing.txt"), "user's file\n");
    PLError error;
    ASSERT_TRUE(resource->copyResourceToURL(QUrl::fromLocalFile(destination), &error));
    QFile copied(destination);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("new\n"));

    // A copy that fails leaves the user's file as it was.
    QFile::remove(resource->dataURL().toLocalFile());
    // The source is gone, so the copy cannot be completed. The destination must keep what the
    // first, successful copy put there.
    EXPECT_FALSE(resource->copyResourceToURL(QUrl::fromLocalFile(destination), &error));
    QFile kept(destination);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("new\n"));
    // Only existing.txt may remain, as the source was deleted. Hidden files are listed too, so
    // that a partial copy left behind would raise the count to 2.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
