/*
 * Versions of a file are taken from a real repository and presented as resources, and the tests
 * check their content, names and lifetimes. A working-copy resource is the parent; a Git resource
 * is made from it and a history item, and writes the commit's content to a file of its own, found
 * through dataURL(). The shared manager tracks which Git resources hold a parent, so parents are
 * made through it where ownership matters. The last test adds such resources to a file list and
 * counts the versions that belong to each file.
 */
#include "TSGitResource.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSResourceManager.h"

#include "DataModelTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A throwaway repository with two commits of one file, made with the real git.
class TSGitResourceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        git({"init", "-q", "."});
        // The mode is set before the file is added, so that the commit records it as executable.
        // Afterwards HEAD~1 holds "echo one" and HEAD holds "echo two".
        writeFile(folder.filePath("tool.sh"), "echo one\n");
        ::chmod(QFile::encodeName(folder.filePath("tool.sh")).constData(), 0755);
        git({"add", "tool.sh"});
        git({"commit", "-q", "-m", "first"});
        writeFile(folder.filePath("tool.sh"), "echo two\n");
        git({"commit", "-q", "-am", "second"});
    }

    // A failing command is reported with git's own error output but does not stop the test, which
    // goes on with whatever was printed.
    QByteArray git(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Shuts out the settings of whoever runs the tests, such as commit signing. With no
        // configured user left, the identity has to come from the four variables below, or git
        // would refuse to commit.
        environment.insert("GIT_CONFIG_GLOBAL", "/dev/null");
        environment.insert("GIT_AUTHOR_NAME", "Tester");
        environment.insert("GIT_AUTHOR_EMAIL", "tester@example.org");
        environment.insert("GIT_COMMITTER_NAME", "Tester");
        environment.insert("GIT_COMMITTER_EMAIL", "tester@example.org");
        process.setProcessEnvironment(environment);
        process.start("git", arguments);
        process.waitForFinished();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    }

    // Goes through the shared repository cache and gives null for a revision that names no commit,
    // so callers assert on the result before using it.
    std::shared_ptr<TSLGitCommit> commit(const QString &revision)
    {
        auto repository
            = TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(folder.path()), false, false);
        return TSLGitCommit::commitForRevision(repository, revision);
    }

    QTemporaryDir folder;
};

// A file that cannot be opened gives an empty array, as an empty file does.
QByteArray contentOf(const QUrl &url)
{
    QFile file(url.toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(TSGitResourceTest, WritesTheCommitsContentAndFollowsTheHistoryItem)
{
    TSResourceManager &manager = TSResourceManager::sharedManager();
    // Made by the manager rather than directly, since the end of the test depends on the parent
    // being registered there.
    const auto parent = manager
                            .lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(folder.filePath("tool.sh"))}, false,
                                                            TSOrigin::FileOpen)
                            .first();
    const auto first = commit(QStringLiteral("HEAD~1"));
    ASSERT_NE(first, nullptr);
    auto resource = TSGitResource::gitResourceWithResource(parent, *TSLGitHistoryItem::withCommit(first, "tool.sh"));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(contentOf(resource->dataURL()), QByteArray("echo one\n"));
    EXPECT_EQ(resource->displayName(), QStringLiteral("tool.sh (%1)").arg(first->shortHash()));
    EXPECT_EQ(resource->relativePath(), QStringLiteral("tool.sh"));
    EXPECT_EQ(resource->origin(), TSOrigin::Git);
    // The executable bit comes from the mode stored in the commit, and the modification time below
    // from its committer date, not from the moment the file was written.
    EXPECT_EQ(QFileInfo(resource->dataURL().toLocalFile()).permissions() & QFileDevice::ExeOwner,
              QFileDevice::ExeOwner);
    EXPECT_EQ(QFileInfo(resource->dataURL().toLocalFile()).lastModified(), first->committerDate());
    // The Git resource is entered as an owner of its parent, which is what keeps the parent
    // registered until the Git resources are gone.
    EXPECT_TRUE(manager.ownersOfResource(parent).contains(resource.get()));

    // A Git resource made from a Git resource has the working-copy file as parent.
    auto nested = TSGitResource::gitResourceWithResource(resource, *TSLGitHistoryItem::withCommit(first, "tool.sh"));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->parentResource(), parent);

    // Copied before the change, because setHistoryItem() moves the resource to a new file and
    // removes the old one; the old path could not be asked for afterwards.
    const QUrl oldFile = resource->dataURL();
    const auto second = commit(QStringLiteral("HEAD"));
    resource->setHistoryItem(*TSLGitHistoryItem::withCommit(second, "tool.sh"));
    EXPECT_EQ(contentOf(resource->dataURL()), QByteArray("echo two\n"));
    EXPECT_NE(resource->dataURL(), oldFile);
    EXPECT_FALSE(QFileInfo::exists(oldFile.toLocalFile()));

    // A path the commit lacks gives an empty file.
    auto missing = TSGitResource::gitResourceWithResource(parent, *TSLGitHistoryItem::withCommit(first, "absent.txt"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(contentOf(missing->dataURL()).isEmpty());

    // Unregistering the last Git resource releases its hold on the parent.
    const QUrl written = resource->dataURL();
    // All three Git resources hold the same parent, the nested one too, so the parent may leave
    // the manager only after the third call.
    manager.unregisterResource(nested, this);
    manager.unregisterResource(missing, this);
    manager.unregisterResource(resource, this);
    EXPECT_FALSE(manager.containsResource(parent.get()));
    // Drops the test's own reference, the last one once the manager has let go. The written file
    // must vanish with the object, hence the path copied earlier.
    resource.reset();
    EXPECT_FALSE(QFileInfo::exists(written.toLocalFile()));
}

TEST_F(TSGitResourceTest, RevisionsAreNeverTakenAsOptions)
{
    // Handed to git as it stands, this text would be read as an option naming an output file. It
    // must come back as no commit, just like the unknown branch below.
    EXPECT_EQ(commit(QStringLiteral("--output=/tmp/x")), nullptr);
    EXPECT_EQ(commit(QStringLiteral("no-such-branch")), nullptr);
}

TEST_F(TSGitResourceTest, HistoryItemOfAnotherKindGivesNoResource)
{
    const auto parent
        = TSResource::makeResource(QUrl::fromLocalFile(folder.filePath("tool.sh")), false, TSOrigin::FileOpen);
    // Only an item that stands for a commit has content to write out; a working-copy item gives
    // null instead of a resource.
    EXPECT_EQ(TSGitResource::gitResourceWithResource(parent, {TSLGitHistoryItem::WorkingCopy, QUrl(), "tool.sh"}),
              nullptr);
}

TEST_F(TSGitResourceTest, DependentFilesAreTheListedGitVersionsOfTheVeryResource)
{
    TSResourceManager &manager = TSResourceManager::sharedManager();
    writeFile(folder.filePath("other.txt"), "other\n");
    const auto resources = manager.lookupOrCreateResourcesForURLs(
        {QUrl::fromLocalFile(folder.filePath("tool.sh")), QUrl::fromLocalFile(folder.filePath("other.txt"))}, false,
        TSOrigin::FileOpen);
    // The results are used by position from here on, with "tool.sh" at 0 and "other.txt" at 1, as
    // in the request.
    ASSERT_EQ(resources.size(), 2);
    const auto first = commit(QStringLiteral("HEAD~1"));
    const auto second = commit(QStringLiteral("HEAD"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto older
        = TSGitResource::gitResourceWithResource(resources[0], *TSLGitHistoryItem::withCommit(first, "tool.sh"));
    const auto newer
        = TSGitResource::gitResourceWithResource(resources[0], *TSLGitHistoryItem::withCommit(second, "tool.sh"));
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);

    TSFileArrayController list;
    list.addObjects({resources[0], resources[1], older, newer});
    ASSERT_EQ(list.arrangedObjects().size(), 4);
    // The arranged list keeps the order of insertion: the two files at 0 and 1, the older version
    // at 2 and the newer at 3.
    const auto tool = list.arrangedObjects().at(0);
    const auto other = list.arrangedObjects().at(1);
    EXPECT_EQ(list.numberOfDependentFilesFor(tool.get()), 2);
    EXPECT_EQ(list.numberOfDependentFilesFor(other.get()), 0);
    // A Git version has no versions of its own in the list.
    EXPECT_EQ(list.numberOfDependentFilesFor(list.arrangedObjects().at(2).get()), 0);
    EXPECT_EQ(list.numberOfDependentFilesFor(nullptr), 0);
    // Takes out the newer version, so the count for "tool.sh" falls from 2 to 1: it follows what
    // is listed now, not which Git resources exist, as newer itself is still alive.
    list.removeObject(list.arrangedObjects().at(3));
    EXPECT_EQ(list.numberOfDependentFilesFor(tool.get()), 1);
}
