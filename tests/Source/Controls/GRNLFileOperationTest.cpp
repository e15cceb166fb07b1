#include "GRNLFileManager.h"
#include "GRNLFileManagerErrors.h"
#include "GRNLTrash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class GRNLFileOperationTest : public testing::Test
{
protected:
    QByteArray path(const QString &relative) const { return QFile::encodeName(m_folder.filePath(relative)); }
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
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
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
        struct stat status;
        return ::lstat(path(relative).constData(), &status) == 0;
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(GRNLFileOperationTest, CopyNeverReplacesAndMakesMissingFoldersWithTheSourceModes)
{
    write(QStringLiteral("src/deep/file"), "new");
    ::chmod(path(QStringLiteral("src/deep")).constData(), 0750);
    write(QStringLiteral("dst/file"), "old");

    const PLError taken = run(GRNLFileOperation::Copy, QStringLiteral("src/deep/file"), QStringLiteral("dst/file"));
    EXPECT_EQ(taken.domain(), GRNLFileManagerErrorDomain);
    EXPECT_EQ(taken.code(), EEXIST);
    EXPECT_EQ(read(QStringLiteral("dst/file")), "old");

    EXPECT_TRUE(run(GRNLFileOperation::Copy, QStringLiteral("src/deep/file"), QStringLiteral("made/deep/file")).isNull());
    EXPECT_EQ(read(QStringLiteral("made/deep/file")), "new");
    struct stat status;
    ASSERT_EQ(::stat(path(QStringLiteral("made/deep")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0750u);
}

TEST_F(GRNLFileOperationTest, FailedOrCancelledCopyLeavesNothingBehind)
{
    write(QStringLiteral("src/file"), "new");
    write(QStringLiteral("blocker"), "a file where a folder should be");
    const PLError blocked = run(GRNLFileOperation::Copy, QStringLiteral("src/file"), QStringLiteral("blocker/inner/file"));
    EXPECT_EQ(blocked.code(), ENOTDIR);
    EXPECT_EQ(read(QStringLiteral("blocker")), "a file where a folder should be");

    const PLError cancelled = run(GRNLFileOperation::Copy, QStringLiteral("src"), QStringLiteral("a/b/copy"), true);
    EXPECT_EQ(cancelled.domain(), PLError::CocoaDomain);
    EXPECT_EQ(cancelled.code(), GRNLUserCancelledErrorCode);
    EXPECT_FALSE(exists(QStringLiteral("a")));
}

TEST_F(GRNLFileOperationTest, LinksAreCopiedAndTrashedAsLinks)
{
    write(QStringLiteral("folder/file"), "x");
    ASSERT_EQ(::symlink("/nonexistent/target", path(QStringLiteral("folder/dangling")).constData()), 0);
    ASSERT_EQ(::symlink("file", path(QStringLiteral("folder/relative")).constData()), 0);
    EXPECT_TRUE(run(GRNLFileOperation::Copy, QStringLiteral("folder"), QStringLiteral("copy")).isNull());
    char target[256] = {};
    EXPECT_GT(::readlink(path(QStringLiteral("copy/dangling")).constData(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/nonexistent/target");
    EXPECT_EQ(read(QStringLiteral("copy/relative")), "x");

    QTemporaryDir dataHome;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    EXPECT_TRUE(GRNLMoveItemToTrash(path(QStringLiteral("copy/dangling"))).isNull());
    EXPECT_TRUE(GRNLMoveItemToTrash(path(QStringLiteral("folder/dangling"))).isNull());
    qputenv("XDG_DATA_HOME", savedDataHome);
    EXPECT_FALSE(exists(QStringLiteral("copy/dangling")));
    // Two items of one name get two places in the Trash.
    const QDir trash(dataHome.filePath(QStringLiteral("Trash/files")));
    EXPECT_EQ(trash.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 2);
    QFile info(dataHome.filePath(QStringLiteral("Trash/info/dangling.trashinfo")));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_TRUE(info.readAll().contains("Path=" + path(QStringLiteral("copy/dangling")).toPercentEncoding("/")));
}

TEST_F(GRNLFileOperationTest, MoveNeverReplacesAndTrashOfAMissingItemSaysSo)
{
    write(QStringLiteral("one"), "1");
    write(QStringLiteral("two"), "2");
    EXPECT_EQ(run(GRNLFileOperation::Move, QStringLiteral("one"), QStringLiteral("two")).code(), EEXIST);
    EXPECT_EQ(read(QStringLiteral("two")), "2");
    const PLError missing = run(GRNLFileOperation::Trash, QStringLiteral("none"), QString());
    EXPECT_EQ(missing.domain(), GRNLFileManagerErrorDomain);
    EXPECT_EQ(missing.code(), GRNLFileManagerItemNotFoundCode);
}
