/*
 * Exercises file and process watching through the one shared VLKQueue, with real files in a
 * temporary folder and a real child process. The fixture gathers each posted notice in a list, and
 * the tests spin the event loop until the list holds what they wait for. Because the queue
 * outlives each test, file watches are removed by hand and watch numbers are compared relative to
 * one another.
 */
#include "VLKQueue.h"

#include "DataModelTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct Posted
{
    QString name;
    QVariantMap userInfo;
};

class VLKQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        connection = QObject::connect(&queue, &VLKQueue::notificationPosted, &receiver,
                                      [this](const QString &name, const QVariantMap &userInfo) {
                                          posted.append({name, userInfo});
                                      });
    }
    // The queue lives on after the fixture, and the connected lambda writes into this fixture's
    // list, so the connection has to end here.
    void TearDown() override { QObject::disconnect(connection); }

    QList<Posted> postedFor(qint64 watchID, const QString &name) const
    {
        QList<Posted> found;
        for (const Posted &notice : posted) {
            // PathKey carries the watch number, not a path, which keeps notices of other watches
            // out.
            if (notice.name == name && notice.userInfo.value(VLKQueue::PathKey).toLongLong() == watchID)
                found.append(notice);
        }
        return found;
    }

    VLKQueue &queue = VLKQueue::sharedKQueue();
    QObject receiver;
    QMetaObject::Connection connection;
    QList<Posted> posted;
    QTemporaryDir folder;
};

} // namespace

TEST_F(VLKQueueTest, WatchNumbersGrowAlsoForPathsThatFail)
{
    writeFile(folder.filePath("a.txt"), "a");
    const qint64 first = queue.addPathToQueue(folder.filePath("a.txt"));
    const qint64 failed = queue.addPathToQueue(folder.filePath("missing.txt"));
    const qint64 third = queue.addPathToQueue(folder.filePath("a.txt"));
    EXPECT_GE(first, 0);
    EXPECT_EQ(failed, -1);
    // The failed path uses up a number although it returns -1: if first is 5, the missing file
    // takes 6 and third is 7. The same path added twice gets two separate watches.
    EXPECT_EQ(third, first + 2);
    queue.removeItemFromQueueForID(first);
    queue.removeItemFromQueueForID(third);
}

TEST_F(VLKQueueTest, SafeSaveGivesOneWriteAndTheNewFileStaysWatched)
{
    const QString path = folder.filePath("watched.txt");
    writeFile(path, "before\n");
    const qint64 watchID = queue.addPathToQueue(path);
    ASSERT_GE(watchID, 0);

    const QString temporary = folder.filePath(".watched.txt.new");
    writeFile(temporary, "after\n");
    // std::rename replaces an existing target in one step, whereas QFile::rename refuses to
    // overwrite.
    ASSERT_EQ(std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()), 0);
    ASSERT_TRUE(spinUntil([&] { return !postedFor(watchID, VLKQueue::VLKQueueWriteNotification).isEmpty(); }));
    // Spinning on after the first notice gives a second write or a late delete time to show up.
    spinFor(400);
    EXPECT_EQ(postedFor(watchID, VLKQueue::VLKQueueWriteNotification).size(), 1);
    EXPECT_TRUE(postedFor(watchID, VLKQueue::VLKQueueDeleteNotification).isEmpty());

    // With the list emptied, only the append below can satisfy the next wait, which shows that the
    // watch moved to the replacing file.
    posted.clear();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("later\n");
    file.close();
    EXPECT_TRUE(spinUntil([&] { return !postedFor(watchID, VLKQueue::VLKQueueWriteNotification).isEmpty(); }));
    queue.removeItemFromQueueForID(watchID);
}

TEST_F(VLKQueueTest, RenameCarriesTheNewPathAndDeleteIsTold)
{
    const QString path = folder.filePath("old-name.txt");
    writeFile(path, "x\n");
    const qint64 watchID = queue.addPathToQueue(path);
    ASSERT_GE(watchID, 0);
    const QString renamed = folder.filePath("new-name.txt");
    ASSERT_TRUE(QFile::rename(path, renamed));
    ASSERT_TRUE(spinUntil([&] { return !postedFor(watchID, VLKQueue::VLKQueueRenameNotification).isEmpty(); }));
    EXPECT_EQ(postedFor(watchID, VLKQueue::VLKQueueRenameNotification)
                  .first()
                  .userInfo.value(VLKQueue::NewPathKey)
                  .toString(),
              renamed);
    EXPECT_EQ(queue.pathForID(watchID), renamed);

    ASSERT_TRUE(QFile::remove(renamed));
    ASSERT_TRUE(spinUntil([&] { return !postedFor(watchID, VLKQueue::VLKQueueDeleteNotification).isEmpty(); }));
    spinFor(300);
    EXPECT_EQ(postedFor(watchID, VLKQueue::VLKQueueDeleteNotification).size(), 1);
    queue.removeItemFromQueueForID(watchID);
}

TEST_F(VLKQueueTest, ChildProcessExitGivesOneNotice)
{
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("0.3")});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 processID = child.processId();
    // The child sleeps for 0.3 seconds so that it is still alive when its process ID is
    // registered.
    ASSERT_TRUE(queue.addProcessID(processID));
    auto exits = [&] {
        int count = 0;
        for (const Posted &notice : posted) {
            // The comparison yields 0 or 1, so the sum is the number of exit notices for this
            // child.
            count += notice.name == VLKQueue::VLKQueueProcessExitNotification
                && notice.userInfo.value(VLKQueue::ProcessIDKey).toLongLong() == processID;
        }
        return count;
    };
    ASSERT_TRUE(spinUntil([&] { return exits() > 0; }));
    child.waitForFinished();
    spinFor(300);
    EXPECT_EQ(exits(), 1);
}
