/*
 * Exercises copy, move and trash at two levels. Some tests build a GRNLFileOperation and call
 * run() on the calling thread, so its error and the disk can be checked as soon as it returns.
 * Others go through GRNLFileManager and process events until a completion counter moves. All of
 * them work in the fixture's temporary folder, and those that put items in the Trash point
 * XDG_DATA_HOME at a second temporary folder meanwhile.
 */
#include "GRNLFileManager.h"
#include "GRNLFileManagerErrors.h"
#include "GRNLTrash.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class GRNLFileOperationTest : public testing::Test
{
protected:
    // Gives the encoded bytes that the POSIX calls and GRNLFileOperation take. An empty name gives
    // the test folder itself, which the file system comparison in the last test relies on.
    QByteArray path(const QString &relative) const { return QFile::encodeName(m_folder.filePath(relative)); }
    // Makes the parent folders first, since QFile::open creates none. A failed ASSERT leaves only
    // this helper: the test is marked as failed but goes on.
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QDir(m_folder.path()).mkpath(QFileInfo(m_folder.filePath(relative)).path());
        QFile file(m_folder.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString &relative) const
    {
        QFile file(m_folder.filePath(relative));
        // The marker lets a comparison tell a file that can't be opened from an empty one. Links
        // are followed here, unlike in exists().
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Runs the operation to its end on this thread and returns its error, null on success. With
    // cancelFirst the cancel comes before run(), so the outcome does not hang on timing. An empty
    // "to" is passed on as an empty array, because path() would turn it into the test folder.
    PLError run(GRNLFileOperation::Type type, const QString &from, const QString &to, bool cancelFirst = false) const
    {
        GRNLFileOperation operation(type, path(from), to.isEmpty() ? QByteArray() : path(to));
        if (cancelFirst)
            operation.cancel();
        operation.run({});
        EXPECT_TRUE(operation.isFinished());
        return operation.error();
    }
    bool exists(const QString &relative) const
    {
        // lstat looks at the link itself, so a dangling link counts as existing; stat would follow
        // it and find nothing.
        struct stat status;
        return ::lstat(path(relative).constData(), &status) == 0;
    }

    // Deleted with its contents along with the fixture. gtest makes a new fixture for each test,
    // so no files carry over.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(GRNLFileOperationTest, CopyNeverReplacesAndMakesMissingFoldersWithTheSourceModes)
{
    // The mode set next, 0750, differs from the common 0755, so finding it on made/deep later
    // shows that it came from src/deep.
    write(QStringLiteral("src/deep/file"), "new");
    ::chmod(path(QStringLiteral("src/deep")).constData(), 0750);
    write(QStringLiteral("dst/file"), "old");

    const PLError taken = run(GRNLFileOperation::Copy, QStringLiteral("src/deep/file"), QStringLiteral("dst/file"));
    // The collision is reported twice: as the manager's own duplicate-name code and, beneath it,
    // as the POSIX EEXIST that explains it.
    EXPECT_EQ(taken.domain(), GRNLFileManagerErrorDomain);
    EXPECT_EQ(taken.code(), GRNLFileManagerDuplicateNameCode);
    ASSERT_EQ(taken.underlyingErrors().size(), 1);
    EXPECT_EQ(taken.underlyingErrors().first(), PLError(PLError::POSIXDomain, EEXIST));
    EXPECT_EQ(taken.userInfo().value(GRNLFileManagerFailureReasonKey).toString(), QStringLiteral("File exists."));
    EXPECT_EQ(read(QStringLiteral("dst/file")), "old");

    EXPECT_TRUE(
        run(GRNLFileOperation::Copy, QStringLiteral("src/deep/file"), QStringLiteral("made/deep/file")).isNull());
    EXPECT_EQ(read(QStringLiteral("made/deep/file")), "new");
    struct stat status;
    ASSERT_EQ(::stat(path(QStringLiteral("made/deep")).constData(), &status), 0);
    // The mask drops the file type bits of st_mode, which would otherwise make the comparison fail
    // for a folder.
    EXPECT_EQ(status.st_mode & 07777, 0750u);
}

TEST_F(GRNLFileOperationTest, FailedOrCancelledCopyLeavesNothingBehind)
{
    write(QStringLiteral("src/file"), "new");
    write(QStringLiteral("blocker"), "a file where a folder should be");
    // blocker is a regular file, so blocker/inner cannot be made. The expected -120 is what the
    // status table further down gives for ENOTDIR.
    const PLError blocked
        = run(GRNLFileOperation::Copy, QStringLiteral("src/file"), QStringLiteral("blocker/inner/file"));
    EXPECT_EQ(blocked.code(), -120) << "the status of a folder that is not one";
    EXPECT_EQ(read(QStringLiteral("blocker")), "a file where a folder should be");

    // The copy would need the new folders a and a/b. Neither may remain after the cancel, and
    // looking for the topmost one covers both.
    const PLError cancelled = run(GRNLFileOperation::Copy, QStringLiteral("src"), QStringLiteral("a/b/copy"), true);
    EXPECT_EQ(cancelled.domain(), PLError::CocoaDomain);
    EXPECT_EQ(cancelled.code(), GRNLUserCancelledErrorCode);
    EXPECT_FALSE(exists(QStringLiteral("a")));
}

TEST_F(GRNLFileOperationTest, LinksAreCopiedAndTrashedAsLinks)
{
    write(QStringLiteral("folder/file"), "x");
    // The first link has no target to follow, so a copy that opened it would fail. The second is
    // relative and must resolve again in its new folder.
    ASSERT_EQ(::symlink("/nonexistent/target", path(QStringLiteral("folder/dangling")).constData()), 0);
    ASSERT_EQ(::symlink("file", path(QStringLiteral("folder/relative")).constData()), 0);
    EXPECT_TRUE(run(GRNLFileOperation::Copy, QStringLiteral("folder"), QStringLiteral("copy")).isNull());
    // readlink writes no terminating zero. The zeroed buffer and the byte held back from its size
    // make the result a proper string for the comparison.
    char target[256] = {};
    EXPECT_GT(::readlink(path(QStringLiteral("copy/dangling")).constData(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/nonexistent/target");
    EXPECT_EQ(read(QStringLiteral("copy/relative")), "x");

    QTemporaryDir dataHome;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    // Sends the Trash to a temporary folder, so the user's own is left alone and the two entries
    // can be counted.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    EXPECT_TRUE(GRNLMoveItemToTrash(path(QStringLiteral("copy/dangling"))).isNull());
    EXPECT_TRUE(GRNLMoveItemToTrash(path(QStringLiteral("folder/dangling"))).isNull());
    qputenv("XDG_DATA_HOME", savedDataHome);
    EXPECT_FALSE(exists(QStringLiteral("copy/dangling")));
    // Two items of one name get two places in the Trash.
    const QDir trash(dataHome.filePath(QStringLiteral("Trash/files")));
    // Without QDir::System, Qt leaves dangling links out of a listing, and both trashed items are
    // such links.
    EXPECT_EQ(trash.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 2);
    QFile info(dataHome.filePath(QStringLiteral("Trash/info/dangling.trashinfo")));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // The slash is exempt from percent encoding, so the separators stay readable in the Path
    // entry. The item trashed first keeps the plain name, so dangling.trashinfo belongs to
    // copy/dangling.
    EXPECT_TRUE(info.readAll().contains("Path=" + path(QStringLiteral("copy/dangling")).toPercentEncoding("/")));
}

TEST_F(GRNLFileOperationTest, MoveNeverReplacesAndTrashOfAMissingItemSaysSo)
{
    write(QStringLiteral("one"), "1");
    write(QStringLiteral("two"), "2");
    EXPECT_EQ(run(GRNLFileOperation::Move, QStringLiteral("one"), QStringLiteral("two")).code(),
              GRNLFileManagerDuplicateNameCode);
    EXPECT_EQ(read(QStringLiteral("two")), "2");
    // Trash takes no destination, hence the empty last argument. The error has to carry the
    // manager's own domain and not the POSIX one.
    const PLError missing = run(GRNLFileOperation::Trash, QStringLiteral("none"), QString());
    EXPECT_EQ(missing.domain(), GRNLFileManagerErrorDomain);
    EXPECT_EQ(missing.code(), GRNLFileManagerItemNotFoundCode);
}

TEST(GRNLFileManagerStatus, SystemErrorNumbersMapToFileSystemStatuses)
{
    // Zero stays zero, so success needs no special case. The mapping cannot be reversed: EACCES
    // and EPERM share -5000, and EIO and ELOOP share -36.
    const std::pair<int, qint64> rows[]
        = {{0, 0},          {ENOENT, -43}, {EEXIST, -48},    {ENOSPC, -34}, {EACCES, -5000}, {EPERM, -5000},
           {ENOTDIR, -120}, {EROFS, -61},  {ENOTEMPTY, -47}, {EIO, -36},    {ELOOP, -36}};
    for (const auto &[errorNumber, status] : rows)
        EXPECT_EQ(GRNLFileManagerStatusForErrno(errorNumber), status) << errorNumber;
    // This is the system's English message for ENOENT with a full stop added.
    EXPECT_EQ(GRNLFileManagerFailureReason(ENOENT), QStringLiteral("No such file or directory."));
}

namespace {

class GRNLFileManagerTest : public GRNLFileOperationTest
{
protected:
    // The hook is static and would otherwise act on operations of later tests. gtest calls
    // TearDown after a failed assertion too, so it is cleared in that case as well.
    void TearDown() override { GRNLFileManager::setOperationStartHook({}); }

    static void waitFor(const std::function<bool()> &condition)
    {
        // Gives up after 30 s without failing by itself; the caller's next expectations reveal the
        // missing completion. The condition is tested first, so one already met returns without
        // handling events.
        QDeadlineTimer deadline(30000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static bool filesAreEqual(const QString &a, const QString &b)
    {
        // cmp -s exits with 0 only for identical contents. If cmp cannot be started, execute()
        // returns a negative number, which counts as different.
        return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
    }
};

} // namespace

TEST_F(GRNLFileManagerTest, CopyReportsPreflightThenOnlyByteCountsAndWritesAnEqualTree)
{
    // Three chunks and a piece of one, so that the bytes come in several steps.
    QByteArray large(25 * 1024 * 1024 + 17, Qt::Uninitialized);
    // index * 7 alone repeats every 256 bytes; the second term moves the values on by one per 4096
    // bytes. Byte 0 is 0 and byte 4096 is 1, so neighbouring pages differ.
    for (qsizetype index = 0; index < large.size(); ++index)
        large[index] = char(index * 7 + index / 4096);
    write(QStringLiteral("tree/large.bin"), large);
    write(QStringLiteral("tree/sub/small.txt"), "small\n");
    write(QStringLiteral("tree/sub/empty"), QByteArray());

    GRNLFileManager manager;
    QList<std::pair<qint64, qint64>> reports;
    int completions = 0;
    // Starts as an error, so a completion that never ran cannot pass for success.
    PLError result(QStringLiteral("unset"), 1);
    manager.copyItemAtURL(
        QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("tree"))),
        QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("out/made/tree"))),
        [&](qint64 completed, qint64 total) {
            reports.append({completed, total});
        },
        [&](const PLError &error) {
            ++completions;
            result = error;
        });
    waitFor([&] { return completions > 0; });
    EXPECT_TRUE(result.isNull()) << result.localizedDescription().toStdString();
    ASSERT_GE(reports.size(), 2);
    // The preflight report is 0 of 0, before a total is known. From the second report on, both
    // numbers must be above zero.
    EXPECT_EQ(reports.first(), std::make_pair(qint64(0), qint64(0)));
    for (qsizetype index = 1; index < reports.size(); ++index) {
        EXPECT_GT(reports.at(index).first, 0);
        EXPECT_GT(reports.at(index).second, 0);
    }
    // The text "small\n" adds 6 bytes and the empty file none: 26214417 + 6 = 26214423. The last
    // report must show this as both completed and total.
    const qint64 total = large.size() + 6;
    EXPECT_EQ(reports.last(), std::make_pair(total, total));
    for (const char *name : {"large.bin", "sub/small.txt", "sub/empty"}) {
        EXPECT_TRUE(filesAreEqual(m_folder.filePath(QStringLiteral("tree/") + QLatin1String(name)),
                                  m_folder.filePath(QStringLiteral("out/made/tree/") + QLatin1String(name))))
            << name;
    }
    // Another round of events gives a second completion the chance to arrive before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1);
}

TEST_F(GRNLFileManagerTest, CancellingTwiceFromTheWorkThreadCompletesOnceAsCancelled)
{
    write(QStringLiteral("file"), "contents");
    // Cancelling from the start hook fixes the moment of the cancel; from the test's own thread it
    // would race with a very short copy.
    GRNLFileManager::setOperationStartHook([](GRNLFileOperation &operation) {
        operation.cancel();
        operation.cancel();
    });
    GRNLFileManager manager;
    int completions = 0;
    PLError result;
    const GRNLFileManagerOperationToken token = manager.copyItemAtURL(
        QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("file"))),
        QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("copy"))), {}, [&](const PLError &error) {
            ++completions;
            result = error;
        });
    waitFor([&] { return completions > 0; });
    // The operation has already completed here. Waiting and processing events once more would let
    // a second completion from this late cancel show up in the count.
    token.cancel();
    manager.waitForOperations();
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(result, PLError(PLError::CocoaDomain, GRNLUserCancelledErrorCode));
    EXPECT_FALSE(exists(QStringLiteral("copy")));
}

TEST_F(GRNLFileManagerTest, TrashedItemIsListedWithItsOriginalPath)
{
    write(QStringLiteral("doomed.txt"), "bye");
    QTemporaryDir dataHome;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    // Stays set until trash-list has finished, because the child process inherits the environment
    // and must look in the same Trash.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    GRNLFileManager manager;
    int completions = 0;
    PLError result(QStringLiteral("unset"), 1);
    manager.deleteItemAtURL(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("doomed.txt"))), {},
                            [&](const PLError &error) {
                                ++completions;
                                result = error;
                            });
    waitFor([&] { return completions > 0; });
    EXPECT_TRUE(result.isNull());
    EXPECT_FALSE(exists(QStringLiteral("doomed.txt")));
    QProcess list;
    // A separate program reads the entry, so the test does not depend on the manager's own view of
    // the Trash. If it cannot be started, waitForFinished() returns false and the test fails.
    list.start(QStringLiteral("trash-list"), {});
    ASSERT_TRUE(list.waitForFinished(30000));
    qputenv("XDG_DATA_HOME", savedDataHome);
    EXPECT_TRUE(
        QString::fromUtf8(list.readAllStandardOutput()).contains(m_folder.filePath(QStringLiteral("doomed.txt"))));
}

TEST_F(GRNLFileManagerTest, MoveToAnotherFileSystemCopiesThenRemovesTheOriginal)
{
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/grnl-move-XXXXXX"));
    // Differing st_dev values show that there are two file systems. On a single one a plain rename
    // would do, and the copy and removal would go untested, so the test is skipped.
    struct stat here;
    struct stat there;
    if (!otherFileSystem.isValid() || ::stat(path(QString()).constData(), &here) != 0
        || ::stat(QFile::encodeName(otherFileSystem.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "needs a second file system at /dev/shm";
    write(QStringLiteral("moving/file.txt"), "travelling");
    // Does not exist yet, so the folder "moving" becomes "arrived" itself and its file is found
    // directly inside.
    const QString destination = otherFileSystem.filePath(QStringLiteral("arrived"));
    GRNLFileOperation operation(GRNLFileOperation::Move, path(QStringLiteral("moving")),
                                QFile::encodeName(destination));
    operation.run({});
    EXPECT_TRUE(operation.error().isNull()) << operation.error().localizedDescription().toStdString();
    EXPECT_FALSE(exists(QStringLiteral("moving")));
    QFile moved(destination + QStringLiteral("/file.txt"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "travelling");
}
