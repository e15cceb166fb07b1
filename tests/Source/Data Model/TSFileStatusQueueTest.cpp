/*
 * Real changes to files in a temporary folder are played against the shared status queue, and the
 * notices it emits are compared with what happened. The fixture turns each fileStatusChanged
 * signal into a record; a test watches a path, changes it on disk, runs the event loop until a
 * record for its token turns up, and looks at the latest one. Tests for silence run the loop for a
 * fixed time instead. The queue outlives each fixture, so monitor counts are taken relative to an
 * earlier value and TearDown takes back the watches. Flag decoding, path matching and process
 * teardown are tested apart from the fixture.
 */
#include "TSFileStatusQueue.h"
#include "PLFileSystemWatcher.h"
#include "PLInotifyCenter.h"
#include "TSFileSystemEventsMonitor.h"

#include "DataModelTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Keeps the token's number rather than the shared pointer, so a stored record does not prolong the
// life of a token.
struct Notice
{
    quint64 token;
    int type;
    bool isSubdirectoryEvent;
};

class TSFileStatusQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The connection has no context object and its lambda holds the fixture's address, while
        // the queue lives on, so the handle is kept for TearDown to cut it.
        connection
            = QObject::connect(&queue, &TSFileStatusQueue::fileStatusChanged,
                               [this](const std::shared_ptr<TSFileStatusID> &token, int type, bool isSubdirectory) {
                                   notices.append({token->ID(), type, isSubdirectory});
                               });
    }
    void TearDown() override
    {
        // Disconnecting comes first, so that nothing the removals below might emit can reach the
        // notices of a fixture on its way out.
        QObject::disconnect(connection);
        for (const auto &token : tokens)
            queue.removeItemFromQueueForID(token);
    }

    // Registers the token for removal in TearDown; a path added to the queue directly has to be
    // removed by the test itself.
    std::shared_ptr<TSFileStatusID> watch(const QString &path, bool ignoreSelf, bool isDirectory)
    {
        auto token = queue.addPathToQueue(path, ignoreSelf, isDirectory);
        tokens.append(token);
        return token;
    }

    // Keeps the order of arrival, so last() on the result is the latest notice for that token;
    // tokens are told apart by ID, not by pointer.
    QList<Notice> noticesFor(const std::shared_ptr<TSFileStatusID> &token) const
    {
        QList<Notice> found;
        for (const Notice &notice : notices) {
            if (notice.token == token->ID())
                found.append(notice);
        }
        return found;
    }

    TSFileStatusQueue &queue = TSFileStatusQueue::sharedQueue();
    QTemporaryDir folder;
    QList<Notice> notices;
    QList<std::shared_ptr<TSFileStatusID>> tokens;
    QMetaObject::Connection connection;
};

// The inotify watches the process holds, over all its inotify instances.
int inotifyWatchCount()
{
    // The kernel lists one "inotify wd:" line for each watch in the fdinfo entry of an inotify
    // descriptor. An entry that is gone by the time it is opened, as the descriptor used for the
    // listing may be, adds nothing.
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fdinfo"));
    for (const QString &name : descriptors.entryList(QDir::Files)) {
        QFile info(descriptors.filePath(name));
        if (info.open(QIODevice::ReadOnly))
            count += int(info.readAll().count("inotify wd:"));
    }
    return count;
}

} // namespace

TEST(TSFileStatusQueueFlagsTest, ChangeKindPrecedence)
{
    struct Row
    {
        quint32 flags;
        int kind;
        bool invalidates;
    };
    // Several flags can arrive in one event, and one kind must win: 0x200 beats 0x1000, giving 2,
    // and 0x1000 beats 0x800, giving 3, though 0x800 alone gives 1. In these rows the cached
    // representations are invalidated exactly where the kind is not 0.
    for (const Row &row : {Row{0x200 | 0x1000, 2, true}, Row{0x1000 | 0x800, 3, true}, Row{0x800, 1, true},
                           Row{0x100, 3, true}, Row{0x20, 1, true}, Row{0x400, 0, false}, Row{0, 0, false}}) {
        SCOPED_TRACE(row.flags);
        EXPECT_EQ(TSFileStatusQueue::eventTypeForFSEventFlags(row.flags), row.kind);
        EXPECT_EQ(TSFileStatusQueue::shouldInvalidateCachedFileRepsForFlags(row.flags), row.invalidates);
    }
    // Names are joined from the lowest bit up: 0x201 is 0x1 and 0x200, hence two names with a bar
    // between them, while no bits at all read "None".
    EXPECT_EQ(TSFileSystemEvent::descriptionOfFlags(0), QStringLiteral("None"));
    EXPECT_EQ(TSFileSystemEvent::descriptionOfFlags(0x201),
              QStringLiteral("kFSEventStreamEventFlagMustScanSubDirs|kFSEventStreamEventFlagItemRemoved"));
}

TEST(TSFileSystemEventsMonitorTest, PathsMatchByWholeComponents)
{
    const QStringList watched = {QStringLiteral("/a/b"), QStringLiteral("/c")};
    struct Row
    {
        const char *eventPath;
        bool matches;
        const char *watchedPath;
        bool isSubdirectory;
    };
    // "/a/bc/x" begins with the characters of "/a/b" but not with its components, so it must not
    // match. An event on the watched path itself matches without counting as a subdirectory event.
    for (const Row &row :
         {Row{"/a/b", true, "/a/b", false}, Row{"/a/b/x", true, "/a/b", true}, Row{"/a/bc/x", false, "", false},
          Row{"/a/bc", false, "", false}, Row{"/c/d/e", true, "/c", true}, Row{"/d", false, "", false}}) {
        SCOPED_TRACE(row.eventPath);
        const auto match = TSFileSystemEventsMonitor::matchEventPath(QString::fromLatin1(row.eventPath), watched);
        // A wrong answer ends the test here, before match is dereferenced; rows that expect no
        // match leave the loop body just below, so their empty watchedPath is never compared.
        ASSERT_EQ(match.has_value(), row.matches);
        if (!match)
            continue;
        EXPECT_EQ(match->watchedPath, QString::fromLatin1(row.watchedPath));
        EXPECT_EQ(match->isSubdirectory, row.isSubdirectory);
    }
}

// A monitor whose last owner is a call still queued when the application
// ends lets the process end: its teardown posts nothing to the queue that
// the application's destructor holds locked while it drops those calls.
TEST(TSFileSystemEventsMonitorTest, AMonitorDroppedWithTheApplicationLetsTheProcessEnd)
{
    // The probe is a process of its own because the failure looked for is a hang at exit, which
    // would otherwise stall the test program itself.
    QProcess probe;
    probe.start(QStringLiteral(TS_MONITOR_TEARDOWN_PROBE), {});
    ASSERT_TRUE(probe.waitForStarted());
    // A hang becomes a test failure after 30 seconds; the probe is then killed and waited for, so
    // it does not outlast the test.
    const bool ended = probe.waitForFinished(30000);
    if (!ended) {
        probe.kill();
        probe.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the probe did not end once its application was gone";
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
}

TEST_F(TSFileStatusQueueTest, SamePathSharesOneWatch)
{
    const QString path = folder.filePath(QStringLiteral("shared.txt"));
    writeFile(path, "x");
    // Taken before the first watch because the queue is shared and may already hold monitors; only
    // the difference counts.
    const qsizetype before = queue.monitorCount();
    const auto first = watch(path, true, false);
    // Differs from the first call in ignoreSelf, yet must give an equal token and no further
    // monitor. It bypasses watch(), since the first token already stands for the path.
    const auto second = queue.addPathToQueue(path, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(TSFileStatusIDEqual(first, second));
    EXPECT_EQ(queue.monitorCount(), before + 1);
    // Two additions are undone by one removal: registrations of a path are not counted.
    queue.removeItemFromQueueForID(first);
    EXPECT_EQ(queue.monitorCount(), before);
    // Removing a token that is already gone must be harmless, and the list is then emptied so
    // TearDown does not remove it once more.
    queue.removeItemFromQueueForID(first);
    tokens.clear();
}

TEST_F(TSFileStatusQueueTest, ModifyRenameAndDeleteOfAWatchedFile)
{
    const QString path = folder.filePath(QStringLiteral("file.txt"));
    writeFile(path, "one\n");
    const auto token = watch(path, false, false);
    ASSERT_NE(token, nullptr);

    // Appending changes the watched file in place, so neither a rename nor a replacement takes
    // part in this first step.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("two\n");
    file.close();
    ASSERT_TRUE(spinUntil([&] { return !noticesFor(token).isEmpty(); }));
    EXPECT_EQ(noticesFor(token).last().type, TSFileStatusQueue::Modify);

    notices.clear();
    ASSERT_TRUE(QFile::rename(path, folder.filePath(QStringLiteral("moved.txt"))));
    ASSERT_TRUE(spinUntil([&] { return !noticesFor(token).isEmpty(); }));
    EXPECT_EQ(noticesFor(token).last().type, TSFileStatusQueue::Rename);

    notices.clear();
    // The path needs a file again before it can be deleted. The notices of its return are given
    // 600 ms to arrive and are then dropped; otherwise one of them would satisfy the wait below
    // before the deletion was told.
    writeFile(path, "again\n");
    spinFor(600);
    notices.clear();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(spinUntil([&] { return !noticesFor(token).isEmpty(); }));
    EXPECT_EQ(noticesFor(token).last().type, TSFileStatusQueue::Delete);
}

// A file written just before it is watched, in a folder already watched for
// another file: the write's event, still waiting in the kernel when the
// watch is added, is not news for the new watch (a document opened on the
// file would otherwise take it for a change on disk after the open). A
// later write is.
TEST_F(TSFileStatusQueueTest, AWriteBeforeTheWatchIsNotToldToIt)
{
    const QString first = folder.filePath(QStringLiteral("a0.txt"));
    const QString second = folder.filePath(QStringLiteral("a2.txt"));
    writeFile(first, "zero\n");
    const auto firstToken = watch(first, false, false);
    ASSERT_NE(firstToken, nullptr);
    spinFor(100);

    writeFile(second, "two\n");
    const auto secondToken = watch(second, false, false);
    ASSERT_NE(secondToken, nullptr);
    // Silence can only be shown by waiting longer than a late notice would take: twice the
    // latency, turned from seconds into milliseconds, plus 300. A latency of 0.5 would make that
    // 1300 ms.
    spinFor(2 * int(TSFileSystemEventsMonitor::DefaultNotificationLatency * 1000) + 300);
    EXPECT_TRUE(noticesFor(secondToken).isEmpty())
        << noticesFor(secondToken).size() << " notices of a write made before the watch";

    writeFile(second, "two again\n");
    EXPECT_TRUE(spinUntil([&] { return !noticesFor(secondToken).isEmpty(); }))
        << "a write after the watch was not told";
}

TEST_F(TSFileStatusQueueTest, EventBelowAWatchedFolderButNotInItsSibling)
{
    QDir(folder.path()).mkpath(QStringLiteral("a/b/deep"));
    QDir(folder.path()).mkpath(QStringLiteral("a/bc"));
    const auto token = watch(folder.filePath(QStringLiteral("a/b")), false, true);
    ASSERT_NE(token, nullptr);
    // Watches on the folders below may still be waiting to be added; without this the write in
    // "deep" could come before its folder is watched and go unheard.
    PLInotifyCenter::sharedCenter().finishWaitingSubscriptions();

    // The sibling is written first, while the token has no notices, so an empty list after the
    // full wait proves that "a/bc" was not taken for part of "a/b".
    writeFile(folder.filePath(QStringLiteral("a/bc/x.txt")), "sibling\n");
    spinFor(900);
    EXPECT_TRUE(noticesFor(token).isEmpty());

    writeFile(folder.filePath(QStringLiteral("a/b/deep/y.txt")), "below\n");
    ASSERT_TRUE(spinUntil([&] { return !noticesFor(token).isEmpty(); }));
    EXPECT_TRUE(noticesFor(token).last().isSubdirectoryEvent);
    EXPECT_EQ(noticesFor(token).last().type, TSFileStatusQueue::Modify);
}

TEST_F(TSFileStatusQueueTest, AFolderTreeWatchedInTheBackgroundTellsChangesDeepBelowAndGoesWholeWhenDroppedEarly)
{
    // Enough folders that the walk is still adding watches when the first watcher goes.
    constexpr int Folders = 300;
    const QString tree = folder.filePath(QStringLiteral("tree"));
    for (int index = 0; index < Folders; ++index)
        ASSERT_TRUE(QDir(tree).mkpath(QStringLiteral("f%1/g").arg(index)));
    // Counted before any watch on the tree, as the base for both comparisons below.
    const int before = inotifyWatchCount();
    {
        // Lives only for this block: its destructor runs while the background walk may still be
        // under way, and must take back the watches added so far.
        PLFileSystemWatcher early(tree, false, true, 50);
        early.setWatchesFoldersInBackground(true);
        ASSERT_TRUE(early.start());
    }
    EXPECT_EQ(inotifyWatchCount(), before) << "the walk's watches went with their watcher";
    writeFile(tree + QStringLiteral("/f%1/g/unheard.txt").arg(Folders - 1), "x\n");
    spinFor(300);

    const auto token = watch(tree, false, true);
    ASSERT_NE(token, nullptr);
    PLInotifyCenter::sharedCenter().finishWaitingSubscriptions();
    // The tree's root, 300 folders and one subfolder in each make 1 + 2 * 300 = 601 watches, a
    // number that is exact only once the waiting subscriptions are finished.
    EXPECT_EQ(inotifyWatchCount(), before + 1 + 2 * Folders);
    writeFile(tree + QStringLiteral("/f%1/g/heard.txt").arg(Folders / 2), "y\n");
    ASSERT_TRUE(spinUntil([&] { return !noticesFor(token).isEmpty(); }));
    EXPECT_TRUE(noticesFor(token).last().isSubdirectoryEvent);
}

TEST_F(TSFileStatusQueueTest, OwnAtomicSaveIsNotReportedButAnotherProgramsIs)
{
    const QString path = folder.filePath(QStringLiteral("document.txt"));
    writeFile(path, "original\n");
    const auto token = watch(path, true, false);
    ASSERT_NE(token, nullptr);

    // The two notes must enclose the whole save: QSaveFile writes a temporary file and moves it
    // over the target in commit(), which on disk looks just like another program's safe save.
    PLFileSystemWatcher::noteWriteByThisProcess(path);
    QSaveFile ours(path);
    ASSERT_TRUE(ours.open(QIODevice::WriteOnly));
    ours.write("saved by us\n");
    ASSERT_TRUE(ours.commit());
    PLFileSystemWatcher::noteWriteByThisProcessFinished(path);
    spinFor(1000);
    EXPECT_TRUE(noticesFor(token).isEmpty());

    // Another program's safe save: a new file moved over the watched one.
    spinFor(700);
    const QString other = folder.filePath(QStringLiteral(".document.txt.swp"));
    writeFile(other, "saved by an editor\n");
    // std::rename replaces an existing target in one step, while QFile::rename refuses to. The
    // path never lacks a file, so the expected kind is Modify and not Rename or Delete.
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    ASSERT_TRUE(spinUntil([&] { return !noticesFor(token).isEmpty(); }));
    EXPECT_EQ(noticesFor(token).last().type, TSFileStatusQueue::Modify);

    // The new file is watched in turn.
    notices.clear();
    // Late notices of the replacement must be in before they are cleared, or they would pass for
    // the append that follows.
    spinFor(500);
    notices.clear();
    // The append goes to the file that took the old one's place, so it is heard only if the watch
    // has moved on to it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("more\n");
    file.close();
    ASSERT_TRUE(spinUntil([&] { return !noticesFor(token).isEmpty(); }));
    EXPECT_EQ(noticesFor(token).last().type, TSFileStatusQueue::Modify);
}
