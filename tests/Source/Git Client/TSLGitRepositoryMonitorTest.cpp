/*
 * Checks the monitor in three steps: the flag filter, the choice of paths to watch, and real
 * watches on a temporary repository. The first two are static functions tested from tables. The
 * real tests start one kind of watch, change files, let settle run the event loop and then read
 * the names a recording delegate has collected. Starting a watch, changing files and settling have
 * to come in that order, because changes reach the delegate only while events are processed.
 */
#include "TSLGitRepositoryMonitor.h"
#include "TGIGitFixture.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryMonitorDelegate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class RecordingDelegate : public TSLGitRepositoryMonitorDelegate
{
public:
    void repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *, const QUrl &url) override
    {
        // Keeps only the last part of the path, so expected values need not name the temporary
        // folder.
        changes.append(QFileInfo(url.toLocalFile()).fileName());
    }
    QStringList changes;
};

// Runs the main thread's events until the watchers' latency has passed.
void settle(int milliseconds = 900)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents returns as soon as nothing is pending, so the pause keeps the loop from
        // spinning at full load.
        QThread::msleep(10);
    }
}

TEST(TSLGitRepositoryMonitorFilters, AnEventPassesWhenItSharesAFlagWithTheFilter)
{
    // A filter of 0 lets an event with any flags through. Otherwise one common bit is enough: 2560
    // is 0x800 + 0x200, so 0x200 passes and 0x1000 does not, while 6400 is 0x1000 + 0x800 + 0x100,
    // so 0x100 passes and 0x200 does not.
    const struct
    {
        quint32 filter;
        quint32 flags;
        bool passes;
    } cases[] = {
        {0, 0x1000, true},    {2560, 0x200, true},   {2560, 0x800, true},
        {2560, 0x100, false}, {2560, 0x1000, false}, {2560, 0x1000 | 0x10000, false},
        {6400, 0x100, true},  {6400, 0x1000, true},  {6400, 0x200, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(TSLGitRepositoryMonitor::passes(row.filter, row.flags), row.passes) << row.filter << " " << row.flags;
}

TEST(TSLGitRepositoryMonitorPaths, GitDirectoriesInsideAWatchedPathAreNotWatchedTwice)
{
    // A directory is left out when it lies inside one already in the list. The linked worktree's
    // own Git directory is inside /x/repo/.git, so two paths remain of three. /x/repo2/.git begins
    // with the text "/x/repo" but is not inside that folder, so a plain prefix comparison would
    // wrongly drop it. An empty working copy adds no path.
    const struct
    {
        const char *name;
        const char *workingCopy;
        const char *common;
        const char *gitDirectory;
        QStringList expected;
    } cases[] = {
        {"main worktree", "/x/repo", "/x/repo/.git", "/x/repo/.git", {"/x/repo"}},
        {"linked worktree", "/x/wt", "/x/repo/.git", "/x/repo/.git/worktrees/wt", {"/x/wt", "/x/repo/.git"}},
        {"a sibling whose name begins alike",
         "/x/repo",
         "/x/repo2/.git",
         "/x/repo2/.git/worktrees/w",
         {"/x/repo", "/x/repo2/.git"}},
        {"a separate Git directory", "/x/repo", "/y/repo.git", "/y/repo.git", {"/x/repo", "/y/repo.git"}},
        {"no working copy", "", "/y/bare.git", "/y/bare.git", {"/y/bare.git"}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(TSLGitRepositoryMonitor::workingCopyPathsToWatch(row.workingCopy, row.common, row.gitDirectory),
                  row.expected)
            << row.name;
}

class TSLGitRepositoryMonitorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        git = std::make_unique<TGIGitFixture>(folder.path());
        git->initialise("repo");
        git->write("repo/f.txt", "f\n");
        git->commitAll("repo", "first");
        // The repository is opened only after the first commit, so these setup changes come before
        // any watch starts.
        repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(git->path("repo")), false);
        ASSERT_TRUE(repository);
        monitor = std::make_unique<TSLGitRepositoryMonitor>(repository);
        monitor->setDelegate(&delegate);
    }

    // Declared first and so destroyed last, after the repository and the monitor that work on the
    // files in it.
    QTemporaryDir folder;
    std::unique_ptr<TGIGitFixture> git;
    std::shared_ptr<TSLGitRepository> repository;
    std::unique_ptr<TSLGitRepositoryMonitor> monitor;
    RecordingDelegate delegate;
};

TEST_F(TSLGitRepositoryMonitorTest, StateSwitchesReportTheRemovalOfALockAndNotItsCreation)
{
    monitor->startMonitoringGitStateSwitches();
    ASSERT_TRUE(monitor->fileSystemMonitor());
    EXPECT_EQ(monitor->filteredEventFlags(), 2560u);
    EXPECT_EQ(monitor->fileSystemMonitor()->creationFlags(), 16u);
    git->write("repo/.git/index.lock", "");
    // Settling between creation and removal keeps the two events apart, so the check that follows
    // concerns the creation alone.
    settle();
    EXPECT_TRUE(delegate.changes.isEmpty());
    QFile::remove(git->path("repo/.git/index.lock"));
    git->write("repo/.git/other.lock", "");
    QFile::remove(git->path("repo/.git/other.lock"));
    settle();
    // Equality with a one-element list also shows that other.lock was ignored and that index.lock
    // was reported once.
    EXPECT_EQ(delegate.changes, QStringList{"index.lock"});
}

TEST_F(TSLGitRepositoryMonitorTest, ReferencesReportNewBranchesAndNotPlainWrites)
{
    monitor->startMonitoringReferences();
    ASSERT_TRUE(monitor->fileSystemMonitor());
    git->git("repo", {"branch", "topic"});
    settle();
    // Looks for the name among the changes instead of comparing the whole list, since git may
    // touch other files while it creates a branch.
    EXPECT_TRUE(delegate.changes.contains("topic")) << delegate.changes.join(", ").toStdString();
    delegate.changes.clear();
    // Rewrites the branch file in place with the hash it already holds, so nothing is created,
    // renamed or removed. ReadWrite does not truncate the file.
    QFile branch(git->path("repo/.git/refs/heads/topic"));
    ASSERT_TRUE(branch.open(QIODevice::ReadWrite));
    const QByteArray hash = branch.readAll();
    // readAll left the position at the end; without going back the hash would be appended a second
    // time.
    branch.seek(0);
    branch.write(hash);
    branch.close();
    settle();
    EXPECT_TRUE(delegate.changes.isEmpty()) << delegate.changes.join(", ").toStdString();
}

TEST_F(TSLGitRepositoryMonitorTest, ARepositoryWithoutARefsFolderStartsNoReferencesWatch)
{
    // Removed only now, because the repository had to be opened in SetUp while its refs folder was
    // still there.
    QDir(git->path("repo/.git/refs")).removeRecursively();
    monitor->startMonitoringReferences();
    EXPECT_FALSE(monitor->fileSystemMonitor());
}

TEST_F(TSLGitRepositoryMonitorTest, TheWorkingCopyReportsNewFiles)
{
    monitor->startMonitoringWorkingCopy();
    ASSERT_TRUE(monitor->fileSystemMonitor());
    // The temporary folder may be reached through a symbolic link, so the expected path is the one
    // with links resolved.
    EXPECT_EQ(monitor->fileSystemMonitor()->watchedPaths(),
              QStringList{QFileInfo(git->path("repo")).canonicalFilePath()});
    git->write("repo/new.txt", "n\n");
    settle();
    EXPECT_TRUE(delegate.changes.contains("new.txt"));
    monitor->stopMonitoring();
    EXPECT_FALSE(monitor->fileSystemMonitor());
}

} // namespace
