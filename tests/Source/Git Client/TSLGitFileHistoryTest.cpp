#include "TSLGitFileHistory.h"
#include "TGIGitFixture.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// What a file history tells its delegate, in order: "will copy", "did copy",
// "will items", "found N" and "did N" (N the list's length, 0 when absent).
class RecordingFileHistoryDelegate : public TSLGitFileHistoryDelegate
{
public:
    void fileHistoryWillUpdateWorkingCopy(TSLGitFileHistory *) override { calls.append("will copy"); }
    void fileHistoryDidUpdateWorkingCopy(TSLGitFileHistory *) override { calls.append("did copy"); }
    void fileHistoryWillUpdateItems(TSLGitFileHistory *) override { calls.append("will items"); }
    void fileHistoryFoundItems(TSLGitFileHistory *, const std::optional<QList<TSLGitHistoryItem>> &items) override
    {
        calls.append(QStringLiteral("found %1").arg(items ? items->size() : 0));
    }
    void fileHistoryDidUpdateItems(TSLGitFileHistory *, const std::optional<QList<TSLGitHistoryItem>> &items) override
    {
        calls.append(QStringLiteral("did %1").arg(items ? items->size() : 0));
        finalLists.append(items);
    }

    QStringList calls;
    QList<std::optional<QList<TSLGitHistoryItem>>> finalLists;
};

bool spinUntil(const std::function<bool()> &condition, int milliseconds = 30000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

QStringList commitHashes(const QList<TSLGitHistoryItem> &items)
{
    QStringList hashes;
    for (const TSLGitHistoryItem &item : items)
        hashes.append(item.commit() ? item.commit()->commitHash() : QStringLiteral("working copy"));
    return hashes;
}

// A repository whose f.txt changed in three commits on main (one commit
// between them leaves it alone) and once more on the branch "side".
class TSLGitFileHistoryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        git.initialise("r");
        for (int change = 1; change <= 3; ++change) {
            git.write("r/f.txt", QByteArray("f ") + QByteArray::number(change) + "\n");
            git.commitAll("r", QStringLiteral("f %1").arg(change));
            git.write("r/g.txt", QByteArray("g ") + QByteArray::number(change) + "\n");
            git.commitAll("r", QStringLiteral("g %1").arg(change));
        }
        git.git("r", {"checkout", "-q", "-b", "side", "HEAD~2"});
        git.write("r/f.txt", "side\n");
        git.commitAll("r", "side f");
        git.git("r", {"checkout", "-q", "main"});
    }

    QStringList gitLog(const QString &revision)
    {
        return git.gitLine("r", {"log", "--format=%H", revision, "--", "f.txt"}).split('\n');
    }

    std::unique_ptr<TSLGitFileHistory> historyOf(const QString &relative, TSLGitFileHistory::Clock clock = {})
    {
        return std::make_unique<TSLGitFileHistory>(QUrl::fromLocalFile(git.path(relative)), "refs/heads/main",
                                                   &delegate, std::move(clock));
    }

    bool waitForFinalLists(qsizetype count)
    {
        return spinUntil([&] { return delegate.finalLists.size() >= count; });
    }

    // Versions 4 to LAST of f.txt on main, one commit each, written at once.
    void writeVersionsUpTo(int last)
    {
        QByteArray stream;
        for (int change = 4; change <= last; ++change) {
            const QByteArray data = "f " + QByteArray::number(change) + "\n";
            stream += "commit refs/heads/main\ncommitter T <t@e> " + QByteArray::number(1800000000 + change)
                + " +0000\ndata 2\nc\n" + (change == 4 ? "from refs/heads/main^0\n" : "") + "M 644 inline f.txt\ndata "
                + QByteArray::number(data.size()) + "\n" + data + "\n";
        }
        git.write("stream", stream);
        QProcess fastImport;
        fastImport.setWorkingDirectory(git.path("r"));
        fastImport.setStandardInputFile(git.path("stream"));
        fastImport.start("git", {"fast-import", "--quiet"});
        ASSERT_TRUE(fastImport.waitForFinished(60000));
        ASSERT_EQ(fastImport.exitCode(), 0);
        git.git("r", {"reset", "-q", "--hard", "main"});
    }

    QTemporaryDir folder;
    TGIGitFixture git{folder.path()};
    RecordingFileHistoryDelegate delegate;
};

TEST_F(TSLGitFileHistoryTest, AChangedFileListsItsWorkingCopyBeforeTheCommits)
{
    const struct
    {
        const char *name;
        bool edited;
    } rows[] = {{"unchanged", false}, {"edited", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        delegate = RecordingFileHistoryDelegate();
        git.write("r/f.txt", row.edited ? "edited\n" : "f 3\n");
        const auto history = historyOf("r/f.txt");
        ASSERT_TRUE(waitForFinalLists(1));
        EXPECT_EQ(history->relativeFilePath(), "f.txt");
        EXPECT_EQ(delegate.calls,
                  QStringList({"will copy", "did copy", "will items", "did " + QString::number(3 + row.edited)}));
        QStringList expected = gitLog("main");
        if (row.edited)
            expected.prepend("working copy");
        ASSERT_TRUE(history->historyItems());
        EXPECT_EQ(commitHashes(*history->historyItems()), expected);
        EXPECT_EQ(history->workingCopyIsModified(), row.edited);
        const std::optional<TSLGitHistoryItem> &workingCopy = history->workingCopyHistoryItem();
        ASSERT_TRUE(workingCopy);
        if (row.edited) {
            EXPECT_EQ(workingCopy->type(), TSLGitHistoryItem::WorkingCopy);
            EXPECT_EQ(workingCopy->fileURL(), QUrl::fromLocalFile(git.path("r/f.txt")));
            EXPECT_FALSE(history->unmodifiedWorkingCopyCommitItem());
        } else {
            EXPECT_EQ(workingCopy->type(), TSLGitHistoryItem::Commit);
            EXPECT_EQ(workingCopy->commit()->commitHash(), expected.first()) << "the file's latest commit";
            EXPECT_EQ(workingCopy->commitDeltaType(), -1);
            EXPECT_FALSE(history->modifiedWorkingCopyHistoryItem());
        }
    }
}

TEST_F(TSLGitFileHistoryTest, AFileInNoRepositoryLeavesTheHistoryIdle)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile file(outside.filePath("loose.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("loose\n");
    file.close();
    TSLGitFileHistory history(QUrl::fromLocalFile(file.fileName()), "refs/heads/main", &delegate);
    history.setSelectedReference("refs/heads/side");
    spinUntil([] { return false; }, 500);
    EXPECT_FALSE(history.repository());
    EXPECT_FALSE(history.fileMonitor());
    EXPECT_TRUE(delegate.calls.isEmpty());
}

// The service hands a long history over in batches: the first hundred
// versions, then four hundred, then the rest with its reply. The clock moves
// STEP seconds at every reading: the request starts at one reading and each
// batch is another. The first hundred go out at once; a later batch only
// once a second has passed since the last list; the whole list at the end.
TEST_F(TSLGitFileHistoryTest, PartialListsComeAtOnceForTheFirstScreenfulThenAtMostOnceASecond)
{
    // 607 more versions of f.txt on main: 610 in all.
    writeVersionsUpTo(610);
    const struct
    {
        const char *name;
        double step;
        QStringList found;
    } rows[] = {
        {"a stream within the second", 0.0, {"found 100"}},
        {"batches 0.6 s apart", 0.6, {"found 100"}},
        {"batches 1.2 s apart", 1.2, {"found 100", "found 500"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        delegate = RecordingFileHistoryDelegate();
        double now = 0;
        const auto history = historyOf("r/f.txt", [&now, step = row.step] { return now += step; });
        ASSERT_TRUE(waitForFinalLists(1));
        EXPECT_EQ(delegate.calls.filter("found"), row.found);
        EXPECT_EQ(delegate.calls.last(), "did 610") << "the whole list at the end";
        EXPECT_EQ(commitHashes(*delegate.finalLists.last()), gitLog("main"));
    }
}

// A history no longer than a screenful comes whole, without a partial list.
TEST_F(TSLGitFileHistoryTest, AShortHistoryComesWholeAtOnce)
{
    const auto history = historyOf("r/f.txt", [] { return 0.0; });
    ASSERT_TRUE(waitForFinalLists(1));
    EXPECT_TRUE(delegate.calls.filter("found").isEmpty());
    EXPECT_EQ(delegate.calls.last(), "did 3");
}

// A change of the file refreshes its working-copy state and then the
// history, without asking again for commits that did not move.
TEST_F(TSLGitFileHistoryTest, AnEditOnDiskRefreshesWithoutAskingForUnchangedCommits)
{
    const auto history = historyOf("r/f.txt");
    ASSERT_TRUE(waitForFinalLists(1));
    const QStringList before = history->repository()->gitService()->callLog();
    git.write("r/f.txt", "edited on disk\n");
    ASSERT_TRUE(waitForFinalLists(2));
    EXPECT_TRUE(history->workingCopyIsModified());
    QStringList expected = gitLog("main");
    expected.prepend("working copy");
    EXPECT_EQ(commitHashes(*delegate.finalLists.last()), expected) << "the commits held are used again";
    const QStringList after = history->repository()->gitService()->callLog();
    for (const QString &request :
         {QStringLiteral("requestMostRecentChangeCommitOfFileAtRelativePath:reply:"),
          QStringLiteral("requestHistoryOfFileWithRelativePath:referenceName:requestHandler:reply:")})
        EXPECT_EQ(after.count(request), before.count(request)) << request.toStdString();
    EXPECT_GT(after.count("requestIsModifiedFileAtRelativePath:reply:"),
              before.count("requestIsModifiedFileAtRelativePath:reply:"));
}

// Unlike the commit history's wait, which each change starts again, a
// change that comes while a refresh waits joins it.
TEST_F(TSLGitFileHistoryTest, AChangeWhileARefreshWaitsJoinsIt)
{
    const auto history = historyOf("r/f.txt");
    ASSERT_TRUE(waitForFinalLists(1));
    history->repositoryMonitorDidDetectChange(history->repositoryMonitor(), QUrl());
    ASSERT_TRUE(history->updateTimer().isActive());
    QThread::msleep(60);
    history->fileSystemEventsMonitorDidReceiveEvent(history->fileMonitor(), TSFileSystemEvent());
    EXPECT_LE(history->updateTimer().remainingTime(), 45) << "the first change's wait goes on";
    ASSERT_TRUE(waitForFinalLists(2));
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(delegate.calls.count("will copy"), 2) << "both changes in one refresh";
    EXPECT_EQ(delegate.finalLists.size(), 2);
}

TEST_F(TSLGitFileHistoryTest, AnotherReferenceIsAskedForAtOnce)
{
    const auto history = historyOf("r/f.txt");
    ASSERT_TRUE(waitForFinalLists(1));
    history->setSelectedReference("refs/heads/side");
    EXPECT_FALSE(history->updateTimer().isActive());
    EXPECT_EQ(delegate.calls.last(), "will items") << "asked without waiting";
    ASSERT_TRUE(waitForFinalLists(2));
    EXPECT_EQ(commitHashes(*delegate.finalLists.last()), gitLog("side"));
    // Back to main before side's answer: only main's commits make the list.
    history->setSelectedReference("refs/heads/main");
    history->setSelectedReference("refs/heads/side");
    history->setSelectedReference("refs/heads/main");
    ASSERT_TRUE(
        spinUntil([&] { return history->historyItems() && commitHashes(*history->historyItems()) == gitLog("main"); }));
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(commitHashes(*history->historyItems()), gitLog("main"));
}

} // namespace
